// crendox-record: plays a key script on the scripted platform and writes what the speaker
// played to a WAV file, the final screen as text and, if asked, the whole run as an asciicast.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "audio/render_log.h"
#include "cast.h"
#include "console/language.h"
#include "frontends/common/command_line.h"
#include "key_script.h"
#include "png_screen.h"
#include "record.h"
#include "screen_text.h"
#include "wav.h"

namespace {

// The help text is cut in two so that usage() can put the --language line between the halves.
constexpr std::string_view kOptions = R"(usage: crendox-record [options] OUT.wav
  --keys TEXT         the key script
  --keys-file FILE    the key script from a file (its line ends are skipped)
  --victory-tune      play the victory tune alone instead of the program
  --rate HZ           the WAV's sample rate (default 48000)
  --screen FILE       write the final screen there as UTF-8 text (default: standard output)
  --png FILE          write the final screen there as the window shows it, a 720 x 400 PNG
  --crt               draw that PNG with the CRT look, 1440 x 800
  --cast FILE         write the run there as an asciicast v2 recording, on the virtual clock
)";
constexpr std::string_view kHelpAndScripts = R"(  --help              list these options, then end
In a key script every character is a key, except \n Enter, \e ESC, \t Tab, \b Backspace,
\xHH the byte HH, \\ and \{ for themselves, and {up} {down} {left} {right} {home} {end}
{pgup} {pgdn} {ins} {del} {f1}...{f10} for the extended keys.
)";

// The options, with --language as every program lists it.
std::string usage() {
    // The option is built just for its help line; nothing looks at this variable afterwards.
    std::optional<std::string_view> unread;
    return std::string(kOptions) +
           crendox::help_line(crendox::language_option(unread, crendox::language_codes())) +
           std::string(kHelpAndScripts);
}

// An empty path means the option was not given: no PNG or cast is written then, and the screen
// text goes to standard output. An empty language leaves the choice of language untouched.
struct Options {
    std::optional<std::string_view> language;
    std::string keys;
    bool victory_tune = false;
    int rate = 48000;
    std::string screen_path;
    std::string png_path;
    bool crt = false;
    std::string cast_path;
    std::string wav_path;
    bool help = false;
};

// Joins the lines with nothing between them, so a long script can be wrapped freely and Enter has
// to be spelled \n. A place named in a parse error therefore counts characters of the joined text,
// not of the file.
std::string read_script_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::invalid_argument("cannot read " + path);
    }
    std::string script;
    for (std::string line; std::getline(in, line);) {
        // getline() takes off the line feed but leaves the carriage return of a CR LF ending,
        // which would otherwise be played as Enter.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        script += line;
    }
    return script;
}

// Goes through the arguments once, then checks what can only be judged at the end: that a WAV file
// is named and that the rate is in range. When an option is repeated, the last value stands, and
// --keys and --keys-file replace each other in the same way. Bad input throws, and main() prints
// the message with the usage.
Options parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the argument after the current option and moves the loop's index onto it, so the
        // loop does not read it again as an option. For --rate 8000 at indices 0 and 1, i becomes
        // 1 here and the loop goes on at 2.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--help") {
            // Returns before the checks below, so --help works without a WAV file.
            options.help = true;
            return options;
        }
        if (arg == "--keys") {
            options.keys = crendox::parse_key_script(value());
        } else if (arg == "--keys-file") {
            options.keys = crendox::parse_key_script(read_script_file(value()));
        } else if (arg == "--victory-tune") {
            options.victory_tune = true;
        } else if (arg == "--rate") {
            // Text with no leading number, or a number too large for int, makes stoi() throw;
            // main() catches that like the other errors.
            options.rate = std::stoi(value());
        } else if (arg == "--screen") {
            options.screen_path = value();
        } else if (arg == "--png") {
            options.png_path = value();
        } else if (arg == "--crt") {
            options.crt = true;
        } else if (arg == "--language") {
            options.language = value();
        } else if (arg == "--cast") {
            options.cast_path = value();
        } else if (!arg.starts_with("-") && options.wav_path.empty()) {
            // The first argument without a dash is the output; a second one falls through to the
            // error below, as unknown options do.
            options.wav_path = arg;
        } else {
            throw std::invalid_argument("unexpected argument " + arg);
        }
    }
    if (options.wav_path.empty()) {
        throw std::invalid_argument("no WAV file named");
    }
    // Both limits are themselves allowed.
    if (options.rate < 8000 || options.rate > 192000) {
        throw std::invalid_argument("the rate must lie between 8000 and 192000 Hz");
    }
    return options;
}

void write_file(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are, which the WAV data needs. If the open fails, the
    // write does nothing and the check below still sees the failed stream.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Plays the options' run, writing its frames to the cast file when one is named.
crendox::Recording record(const Options& options) {
    // The recording is gathered in memory and reaches the file after the run. Without a cast path
    // the observer stays empty, and the header the constructor wrote here is dropped.
    std::ostringstream cast_text;
    crendox::Cast cast(cast_text);
    crendox::BlockObserver observer;
    if (!options.cast_path.empty()) {
        // Holds cast by reference, which works because the run is over before this function
        // returns.
        observer = [&cast](const crendox::ScreenBuffer& screen, std::int64_t now_ms) {
            cast.capture(screen, now_ms);
        };
    }
    crendox::Recording recording = options.victory_tune ? crendox::record_victory_tune(observer)
                                                        : crendox::record_program(options.keys, observer);
    if (!options.cast_path.empty()) {
        // A program that ends shows its last screen without blocking again.
        cast.capture(recording.screen, recording.end_ms);
        cast.finish();
        write_file(options.cast_path, cast_text.str());
    }
    return recording;
}

}  // namespace

// Chooses the language, makes the run, then writes the WAV, the PNG if asked, and the screen text,
// in that order. A failure part way leaves the files already written in place. The exit code is 0
// on success and for --help, and 2 for a bad argument or a failed run or write.
int main(int argc, char** argv) {
    try {
        // Leaves out argv[0], the program's name.
        const std::vector<std::string> args(argv + 1, argv + argc);
        const Options options = parse_options(args);
        if (options.help) {
            std::cout << usage();
            return EXIT_SUCCESS;
        }
        // A bad language is told in one line, as the other programs tell it.
        if (options.language && !crendox::choose_language(*options.language)) {
            std::cerr << "crendox-record: "
                      << crendox::bad_choice("--language", crendox::language_codes(), options.language)
                      << "\n";
            return 2;
        }
        const crendox::Recording recording = record(options);
        // The same rate goes to the renderer and into the WAV header; if they differed, the file
        // would play at the wrong speed and pitch.
        const auto samples = crendox::render_speaker_log(recording.log, options.rate, recording.end_ms);
        std::ostringstream wav;
        crendox::write_wav(wav, samples, options.rate);
        write_file(options.wav_path, wav.str());
        if (!options.png_path.empty()) {
            crendox::write_screen_png(recording.screen, options.png_path, options.crt);
        }
        const std::string screen = crendox::screen_as_utf8(recording.screen);
        if (options.screen_path.empty()) {
            std::cout << screen;
        } else {
            write_file(options.screen_path, screen);
        }
        // The summary goes to standard error, so standard output holds nothing but the screen text
        // and can be piped.
        std::cerr << recording.ending << "; " << recording.end_ms << " ms, " << samples.size()
                  << " samples at " << options.rate << " Hz in " << options.wav_path << "\n";
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "crendox-record: " << error.what() << "\n" << usage();
        return 2;
    }
}
