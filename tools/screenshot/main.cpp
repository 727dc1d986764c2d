// crendox-screenshot [--no-cursor] KEYS OUTPUT.png
//
// Plays KEYS on the scripted platform until the program ends or asks for a key the script
// does not have, then writes that screen as the window shows it. In KEYS, \r is Enter, \e
// ESC, \t Tab, \b Backspace, \0 the zero that starts an extended key (\0H is the up arrow),
// \xHH any byte and \\ a backslash.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/window/renderer.h"
#include "png_file.h"
#include "testing/playthrough.h"

namespace {

constexpr std::string_view kUsage = "usage: crendox-screenshot [--no-cursor] KEYS OUTPUT.png\n";

int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> unescape(std::string_view script) {
    std::string keys;
    for (std::size_t at = 0; at < script.size(); ++at) {
        if (script[at] != '\\') {
            keys.push_back(script[at]);
            continue;
        }
        if (++at == script.size()) {
            return std::nullopt;
        }
        switch (script[at]) {
            case 'r': keys.push_back('\r'); break;
            case 'e': keys.push_back('\x1B'); break;
            case 't': keys.push_back('\t'); break;
            case 'b': keys.push_back('\b'); break;
            case '0': keys.push_back('\0'); break;
            case '\\': keys.push_back('\\'); break;
            case 'x': {
                const int high = at + 1 < script.size() ? hex_digit(script[at + 1]) : -1;
                const int low = at + 2 < script.size() ? hex_digit(script[at + 2]) : -1;
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                keys.push_back(static_cast<char>(high * 16 + low));
                at += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view args[3];
    int count = 0;
    bool cursor = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-cursor") {
            cursor = false;
        } else if (count < 2) {
            args[count++] = arg;
        } else {
            count = 3;
        }
    }
    const auto keys = count == 2 ? unescape(args[0]) : std::nullopt;
    if (!keys) {
        std::cerr << kUsage;
        return 2;
    }
    crendox::ScriptedPlatform platform(*keys);
    crendox::run_scripted(platform);
    try {
        crendox::write_png(crendox::render_screen(platform.buffer(), crendox::CursorState{cursor}),
                           std::string(args[1]));
    } catch (const crendox::PngNotWritten& failure) {
        std::cerr << "crendox-screenshot: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
