/*
 * Reads a front end's arguments into variables the caller owns and words the help and error texts.
 * Each CommandOption carries a pointer to where its result goes, and read_command_line() matches
 * arguments to options by name and writes through that pointer. Usage and error messages are built
 * from the same option table, so an option added there shows up in both.
 */
#include "frontends/common/command_line.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace crendox {

namespace {

constexpr int kUsageError = 2;
constexpr std::size_t kHelpColumn = 22;

const CommandOption* option_named(const CommandLine& line, std::string_view name) {
    for (const CommandOption& option : line.options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The name and value of `--name=value`, or of `--name` with the value in the next argument.
struct Argument {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Only the first '=' splits, so "--name=a=b" has the value "a=b". "--name=" has an empty value,
// which is not the same as none: the next argument is then left alone.
Argument split(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) {
        return {argument, std::nullopt};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// "pt or en", "pt, en or fr".
std::string either_of(std::span<const std::string_view> choices) {
    std::string words;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        words += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string(choices[i]);
    }
    return words;
}

// What --language takes, as every program's help says it: each of `codes`, the original first.
std::string language_help(std::span<const std::string_view> codes) {
    std::string words = either_of(codes);
    // The note goes right after the first code, giving "pt (the original Portuguese, the default)
    // or en"; `codes` must therefore not be empty.
    words.insert(codes.front().size(), " (the original Portuguese, the default)");
    return "the language of every text: " + words;
}

// What the option takes, as usage shows it: " N", " pt|en" or nothing for a switch.
std::string value_of(const CommandOption& option) {
    if (option.number != nullptr) {
        return " N";
    }
    std::string words;
    for (const std::string_view choice : option.choices) {
        words += (words.empty() ? " " : "|") + std::string(choice);
    }
    return words;
}

}  // namespace

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "50%" stops at the '%' and is refused, as are "+5", "
    // 5" and a value too large for int. "-5" is read, and left to the caller's range check.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The option keeps a pointer to `volume`, which must outlive the reading of the command line.
CommandOption volume_option(std::optional<int>& volume) {
    return {"--volume", "the speaker's loudness, from 0 (silent) to 100 (full, the default)",
            nullptr,    &volume,
            0,          kFullVolume};
}

CommandOption demo_option(DemoSwitches& switches) {
    return {"--demo", "the program plays itself to the closing page; a key hands it over to you",
            &switches.demo};
}

CommandOption loop_option(DemoSwitches& switches) {
    return {"--loop", "the demo, again after each closing page, until a key is pressed", &switches.loop};
}

// Both `language` and the array behind `codes` are only pointed to, so they must outlive the
// option.
CommandOption language_option(std::optional<std::string_view>& language,
                              std::span<const std::string_view> codes) {
    CommandOption option{"--language", language_help(codes)};
    option.choice = &language;
    option.choices = codes;
    return option;
}

std::string bad_choice(std::string_view option, std::span<const std::string_view> choices,
                       std::optional<std::string_view> value) {
    return std::string(option) + " takes " + either_of(choices) +
           (value ? ", not \"" + std::string(*value) + "\"" : "");
}

std::string help_line(const CommandOption& option) {
    std::string left = "  " + std::string(option.name) + value_of(option);
    // "  --volume N" is 12 characters and is padded to 22. A left part of 22 or more still gets
    // one space, so the help text never runs into it.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    return left + option.help + "\n";
}

std::string usage_of(const CommandLine& line) {
    std::string usage = "usage: " + std::string(line.program);
    for (const CommandOption& option : line.options) {
        usage += " [" + std::string(option.name) + value_of(option) + "]";
    }
    usage += "\n";
    for (const CommandOption& option : line.options) {
        usage += help_line(option);
    }
    usage += std::string(line.epilogue);
    return usage;
}

// Arguments are taken in order and the first problem ends the reading, so a bad option before
// --help wins over it. Options already read keep their new values even then, and an option given
// twice keeps the last one.
std::optional<int> read_command_line(const CommandLine& line, std::span<char* const> args, std::ostream& out,
                                     std::ostream& err) {
    const std::string see_help = " (see " + std::string(line.program) + " --help)\n";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view argument = args[i];
        if (argument == "--help") {
            out << usage_of(line);
            return 0;
        }
        auto [name, value] = split(argument);
        const CommandOption* option = option_named(line, name);
        // A switch takes no value, so "--demo=1" is reported as an unknown option.
        if (option == nullptr || (option->flag != nullptr && value)) {
            err << line.program << ": unknown option \"" << argument << "\"" << see_help;
            return kUsageError;
        }
        if (option->flag != nullptr) {
            *option->flag = true;
            continue;
        }
        // The next argument is taken as the value whatever it looks like: "--volume --demo"
        // complains about the value "--demo" and does not switch the demo on. Advancing `i` keeps
        // it from being read again as an option.
        if (!value && i + 1 < args.size()) {
            value = args[++i];
        }
        if (option->choice != nullptr) {
            // The stored choice is a view into the arguments themselves, so they must outlive its
            // use.
            if (!value || std::ranges::find(option->choices, *value) == option->choices.end()) {
                err << line.program << ": " << bad_choice(name, option->choices, value) << see_help;
                return kUsageError;
            }
            *option->choice = *value;
            continue;
        }
        // An option that is neither a switch nor a choice is taken to be a number, so its `number`
        // must be set. A missing value and an unreadable one both end up empty here, and only the
        // message tells them apart.
        const std::optional<int> number = value ? whole_number(*value) : std::nullopt;
        if (!number || *number < option->lowest || *number > option->highest) {
            err << line.program << ": " << name << " takes a whole number from " << option->lowest << " to "
                << option->highest << (value ? ", not \"" + std::string(*value) + "\"" : "") << see_help;
            return kUsageError;
        }
        *option->number = number;
    }
    return std::nullopt;
}

int fail(std::string_view program, std::string_view message, int status) {
    std::cerr << program << ": " << message << '\n';
    return status;
}

}  // namespace crendox
