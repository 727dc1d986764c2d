// What the window remembers between runs in window.ini, for the window's main and platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/language.h"
#include "frontends/common/command_line.h"
#include "frontends/vga/layout.h"

namespace crendox {

// What the window remembers between runs.
struct WindowSettings {
    Scaling scaling = Scaling::aspect;
    bool full_screen = false;
    bool crt = false;
    int volume = kFullVolume;
    bool muted = false;
    std::string language{kOriginalLanguage};
    bool operator==(const WindowSettings&) const = default;
};

// The settings file: `crendox/window.ini` in XDG_CONFIG_HOME when that is an absolute path, else
// in HOME's .config; empty when neither is set, and then nothing is remembered.
[[nodiscard]] std::filesystem::path settings_file(std::string_view config_home, std::string_view home);

// The settings a file holds. A missing file gives the defaults quietly; one that cannot be read,
// or is not a settings file in every line (too large, not text, an unknown setting, a value out of
// range), gives the defaults and says why in one line in `complaint`.
[[nodiscard]] WindowSettings read_settings(const std::filesystem::path& file, std::string& complaint);

// The settings as the file holds them.
[[nodiscard]] std::string settings_text(const WindowSettings& settings);

// Writes a temporary file beside `file` and renames it into place, so that the file is always
// whole; false when that cannot be done, which costs only the memory of the change.
bool write_settings(const std::filesystem::path& file, const WindowSettings& settings);

// The settings file as the player's changes update it: read once, written again on each change.
class RememberedSettings {
public:
    explicit RememberedSettings(std::filesystem::path file);

    [[nodiscard]] const WindowSettings& settings() const { return settings_; }
    [[nodiscard]] const std::string& complaint() const { return complaint_; }

    // The player set one setting in the window; the others stay as the file had them, so that a
    // command-line option, which counts for one run, is remembered only once changed by hand. A
    // setting the file already holds leaves the file alone.
    template <typename Value>
    void remember(Value WindowSettings::*setting, Value value) {
        if (settings_.*setting == value) {
            return;
        }
        settings_.*setting = value;
        if (!file_.empty()) {
            write_settings(file_, settings_);
        }
    }

private:
    std::filesystem::path file_;
    std::string complaint_;
    WindowSettings settings_;
};

}  // namespace crendox
