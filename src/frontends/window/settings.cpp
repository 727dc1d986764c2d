/*
 * Reads and writes the window's settings as a small ini file. Reading goes in stages: the bytes
 * are fetched with a size cap, checked as text, then handed to the ini library, which calls back
 * for the settings it finds. A reason found at one of these stages ends up in one complaint, and
 * the settings gathered so far are then dropped for the defaults. Writing builds the whole text
 * first and swaps it in by a rename. The reader accepts only names and words it knows, so it and
 * the writer must change together.
 */
#include "frontends/window/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

namespace crendox {

namespace {

constexpr const char* kSection = "window";
// A settings file is about a hundred bytes; far more is not one, and is not read to its end.
constexpr std::size_t kLargestFile = 4096;
// The library reads at most this much of a line at once, and would take the rest for a line of its own.
constexpr std::size_t kLongestLine = INI_MAX_LINE - 2;

struct Switch {
    std::string_view word;
    bool on;
};
constexpr std::array<Switch, 8> kSwitchWords{{
    {"yes", true},
    {"no", false},
    {"on", true},
    {"off", false},
    {"true", true},
    {"false", false},
    {"1", true},
    {"0", false},
}};

// The match is exact and minds case: "yes" gives true, while "Yes" or an empty word gives nothing
// and so becomes a fault in take_setting.
std::optional<bool> switch_value(std::string_view word) {
    for (const Switch& known : kSwitchWords) {
        if (known.word == word) {
            return known.on;
        }
    }
    return std::nullopt;
}

std::optional<Scaling> scaling_value(std::string_view word) {
    if (word == "aspect") {
        return Scaling::aspect;
    }
    if (word == "integer") {
        return Scaling::integer;
    }
    return std::nullopt;
}

// One setting's line: false when the name or the value is not one the window knows.
bool take_setting(WindowSettings& settings, std::string_view section, std::string_view name,
                  std::string_view value) {
    if (section != kSection) {
        return false;
    }
    if (name == "scaling") {
        const auto scaling = scaling_value(value);
        // An unknown word leaves the setting as it was; the return value alone reports it.
        settings.scaling = scaling.value_or(settings.scaling);
        return scaling.has_value();
    }
    if (name == "language") {
        const auto codes = language_codes();
        const bool known = std::ranges::find(codes, value) != codes.end();
        settings.language = known ? std::string(value) : settings.language;
        return known;
    }
    if (name == "volume") {
        // The range is checked before the assignment, so settings.volume stays within 0 to
        // kFullVolume whatever the file says.
        const auto volume = whole_number(value);
        const bool in_range = volume && *volume >= 0 && *volume <= kFullVolume;
        settings.volume = in_range ? *volume : settings.volume;
        return in_range;
    }
    bool* flag = name == "full-screen" ? &settings.full_screen
                 : name == "crt"       ? &settings.crt
                 : name == "mute"      ? &settings.muted
                                       : nullptr;
    // An unknown name leaves `flag` null, so the line is refused even when its value is a good
    // switch word.
    const auto on = switch_value(value);
    if (flag != nullptr && on) {
        *flag = *on;
    }
    return flag != nullptr && on;
}

// Handed through the library's untyped user pointer to take_line. An empty `fault` means that no
// setting has been refused so far; once it is filled, `settings` may be only partly read.
struct Reading {
    WindowSettings settings;
    std::string fault;
};

// Returns 1 even for a refused setting, because the library takes 0 for a bad line: its own result
// then stands for syntax alone, and the refusal travels in `fault`. Only the first refusal is
// kept, and later lines are skipped.
int take_line(void* user, const char* section, const char* name, const char* value) {
    auto& reading = *static_cast<Reading*>(user);
    if (!reading.fault.empty()) {
        return 1;
    }
    if (name == nullptr || value == nullptr || !take_setting(reading.settings, section, name, value)) {
        reading.fault = std::string("[") + section + "] " + (name != nullptr ? name : "") + " = " +
                        (value != nullptr ? value : "") + " is not a setting of the window";
    }
    return 1;
}

// Why the text cannot be a settings file before the library reads it, or nothing.
std::optional<std::string> unfit_text(std::string_view text) {
    if (text.size() > kLargestFile) {
        return "larger than a settings file";
    }
    const auto unprintable = [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below the space;
        // the cast lets UTF-8 through.
        return static_cast<unsigned char>(c) < ' ' && c != '\n' && c != '\t' && c != '\r';
    };
    if (std::any_of(text.begin(), text.end(), unprintable)) {
        return "not text";
    }
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        // A last line without a newline ends at the text's size. For "a\nbc", `start` goes 0, 2,
        // 5, and 5 ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > kLongestLine) {
            return "line " + std::to_string(line) + " is too long";
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The file's text, up to one byte past the largest a settings file may be. Opened without
// waiting, so that a pipe or a device in its place is refused instead of read from.
std::optional<std::string> file_text(const std::filesystem::path& file, std::string& complaint) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // No file yet is the normal first run, so it gives no text and no complaint.
        if (errno != ENOENT && errno != ENOTDIR) {
            complaint = std::error_code(errno, std::generic_category()).message();
        }
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        complaint = "not a regular file";
    } else {
        // The extra byte lets unfit_text tell a full file from an oversized one: a 5000-byte file
        // arrives as 4097 bytes and is refused.
        text.resize(kLargestFile + 1);
        const ssize_t got = read(descriptor, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (got < 0) {
            complaint = std::error_code(errno, std::generic_category()).message();
        }
    }
    close(descriptor);
    // An empty `complaint` is what marks success here, so the caller must pass it in empty.
    return complaint.empty() ? std::optional(std::move(text)) : std::nullopt;
}

// Why the text is not a settings file, or nothing; the settings it holds go to `reading`.
std::string fault_in(const std::string& text, Reading& reading) {
    // Must come before the parse: c_str() would end at a zero byte and hide the rest, and
    // unfit_text refuses such bytes.
    if (const auto unfit = unfit_text(text)) {
        return *unfit;
    }
    if (const int bad_line = ini_parse_string(text.c_str(), take_line, &reading); bad_line != 0) {
        return "line " + std::to_string(bad_line) + " is not \"name = value\"";
    }
    return reading.fault;
}

}  // namespace

std::filesystem::path settings_file(std::string_view config_home, std::string_view home) {
    const std::filesystem::path folder = config_home.starts_with('/') ? std::filesystem::path(config_home)
                                         : home.starts_with('/') ? std::filesystem::path(home) / ".config"
                                                                 : std::filesystem::path();
    return folder.empty() ? folder : folder / "crendox" / "window.ini";
}

WindowSettings read_settings(const std::filesystem::path& file, std::string& complaint) {
    Reading reading;
    std::string why;
    if (const std::optional<std::string> text = file_text(file, why)) {
        why = fault_in(*text, reading);
    }
    complaint = why.empty() ? "" : file.string() + ": " + why + "; the defaults are used";
    // Settings taken before a fault are dropped too, so a half-read file is never applied.
    return why.empty() ? reading.settings : WindowSettings{};
}

// Each name and word written here must be one take_setting accepts, or the next run refuses the
// whole file.
std::string settings_text(const WindowSettings& settings) {
    const auto yes_no = [](bool on) { return on ? "yes" : "no"; };
    return std::string("# crendox-window writes this file when a setting is changed in the window.\n[") +
           kSection + "]\nscaling = " + (settings.scaling == Scaling::integer ? "integer" : "aspect") +
           "\nfull-screen = " + yes_no(settings.full_screen) + "\ncrt = " + yes_no(settings.crt) +
           "\nvolume = " + std::to_string(settings.volume) + "\nmute = " + yes_no(settings.muted) +
           "\nlanguage = " + settings.language + "\n";
}

bool write_settings(const std::filesystem::path& file, const WindowSettings& settings) {
    std::error_code error;
    // The error is not looked at, since a folder that is still missing makes mkostemp fail just
    // below.
    std::filesystem::create_directories(file.parent_path(), error);
    std::string temporary = file.string() + ".XXXXXX";
    // Replaces the X's in `temporary` itself, which from then on holds the real name for the
    // rename and the unlink.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const std::string text = settings_text(settings);
    const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Closed whether or not the write succeeded, and checked because some write errors only show
    // at the close. The rename runs only after both succeed, so a failure leaves the old file in
    // place.
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// `complaint_` is declared before `settings_` and so is already constructed when read_settings
// fills it; swapping the two members would break that. An empty path skips the read.
RememberedSettings::RememberedSettings(std::filesystem::path file)
    : file_(std::move(file)),
      settings_(file_.empty() ? WindowSettings{} : read_settings(file_, complaint_)) {}

}  // namespace crendox
