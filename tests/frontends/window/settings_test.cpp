/*
 * Checks reading, writing and remembering the window's settings in a small ini file. read_settings
 * gives a WindowSettings and fills a complaint, which is empty when all went well; write_settings
 * stores a whole set, and RememberedSettings holds the current set and puts single changes into
 * the file. Each fixture test works in a temporary folder of its own, so none sees the player's
 * settings or another test's file. The last test only works out the file's path from two strings.
 */
#include "frontends/window/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace crendox {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed after it.
class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and folder_
        // is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "crendox-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // The crendox folder does not exist at first, so tests can also see what happens without it.
    [[nodiscard]] fs::path file() const { return folder_ / "crendox" / "window.ini"; }
    void write_file(const std::string& text) const {
        fs::create_directories(file().parent_path());
        // The stream is a temporary, so the text is flushed and the file closed before the caller
        // reads it.
        std::ofstream(file(), std::ios::binary) << text;
    }

    fs::path folder_;
};

constexpr const char* kGood =
    "[window]\nscaling = integer\nfull-screen = yes\ncrt = on\nvolume = 35\nmute = true\n";

TEST_F(SettingsFolder, AGoodFileGivesItsSettingsAndAMissingOneTheDefaultsQuietly) {
    struct Case {
        const char* name;
        std::string text;
        WindowSettings settings;
    };
    // In order: scaling, full screen, CRT look, volume and mute, with the same values as kGood.
    const WindowSettings good{Scaling::integer, true, true, 35, true};
    for (const Case& c : std::vector<Case>{
             {"the settings", kGood, good},
             {"with comments, blanks and Windows line ends",
              "# mine\r\n\r\n[window]\r\nvolume=35 ; quiet\r\ncrt = yes\r\nfull-screen = 1\r\nmute = on\r\n"
              "scaling = integer\r\n",
              good},
             {"some settings", "[window]\ncrt = yes\n", WindowSettings{.crt = true}},
             {"empty", "", WindowSettings{}},
         }) {
        write_file(c.text);
        // Starting from a non-empty text shows that read_settings clears the complaint itself.
        std::string complaint = "left over";
        EXPECT_EQ(read_settings(file(), complaint), c.settings) << c.name;
        EXPECT_EQ(complaint, "") << c.name;
    }
    std::string complaint = "left over";
    EXPECT_EQ(read_settings(folder_ / "nowhere" / "window.ini", complaint), WindowSettings{});
    EXPECT_EQ(complaint, "");
}

TEST_F(SettingsFolder, ABadFileGivesTheDefaultsAndOneLineSayingWhy) {
    struct Case {
        const char* name;
        // Makes the bad file only when its case runs, since the cases share one path.
        std::function<void()> make;
        // A part of the expected complaint, not the whole line.
        const char* why;
    };
    // The inner lambda copies the content, because the string passed in may be gone by the time
    // the case runs.
    const auto text = [this](const std::string& content) { return [this, content] { write_file(content); }; };
    // Strings with zero bytes are given a length, or they would end at the first zero. "\x7f"
    // stands apart from "ELF" because E is a hex digit and would join the escape. In the case of
    // the volume too loud, a good volume comes first, so a later bad line must still spoil the
    // file. The huge file ends in good settings, so it has to be refused for its size.
    std::vector<Case> cases{
        {"an unknown setting", text("[window]\ncrt = yes\ncolour = green\n"),
         "[window] colour = green is not a setting of the window"},
        {"a setting outside its section", text("crt = yes\n"), "[] crt = yes is not a setting of the window"},
        {"another section", text("[sound]\nvolume = 5\n"),
         "[sound] volume = 5 is not a setting of the window"},
        {"a volume too loud", text(std::string(kGood) + "volume = 101\n"), "volume = 101 is not"},
        {"a volume below silence", text("[window]\nvolume = -1\n"), "volume = -1 is not"},
        {"a volume past any number", text("[window]\nvolume = 99999999999999999999\n"), "volume = 9999"},
        {"a volume in words", text("[window]\nvolume = loud\n"), "volume = loud is not"},
        {"an unknown scaling", text("[window]\nscaling = stretch\n"), "scaling = stretch is not"},
        {"a switch neither on nor off", text("[window]\ncrt = maybe\n"), "crt = maybe is not"},
        {"a line that is not a setting", text("[window]\ncrt = yes\njust words\n"),
         "line 3 is not \"name = value\""},
        {"an unclosed section", text("[window\ncrt = yes\n"), "line 1 is not \"name = value\""},
        {"a line too long", text("[window]\n# " + std::string(300, 'x') + "\n"), "line 2 is too long"},
        {"binary",
         text(std::string("\x7f"
                          "ELF\x02\x01\x01\0\0\0",
                          10) +
              std::string(5000, '\xff')),
         "larger than a settings file"},
        {"a few bytes of binary", text(std::string("[window]\ncrt = \0yes\n", 19)), "not text"},
        {"escape codes", text("[window]\ncrt = \x1b[2Jyes\n"), "not text"},
        {"huge", text(std::string(3'000'000, '\n') + kGood), "larger than a settings file"},
        {"a folder", [this] { fs::create_directories(file()); }, "not a regular file"},
        {"a pipe",
         [this] {
             fs::create_directories(file().parent_path());
             // Opening a pipe to read normally waits for a writer, so a reader that did not check
             // the kind of file first could hang here.
             ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
         },
         "not a regular file"},
        {"an endless device",
         [this] {
             fs::create_directories(file().parent_path());
             // The link leads to a device that never reaches an end of file, so reading until the
             // end would not finish.
             fs::create_symlink("/dev/zero", file());
         },
         "not a regular file"},
    };
    // Root may read a file whatever its permission bits say, so the case would not fail for root.
    if (geteuid() != 0) {
        cases.push_back({"unreadable",
                         [this] {
                             write_file(kGood);
                             fs::permissions(file(), fs::perms::none);
                         },
                         "Permission denied"});
    }
    for (const Case& c : cases) {
        std::error_code error;
        // The last case may have left a folder, a pipe or a link here. Writing through it could
        // block or go elsewhere, and making a new one would fail. Only the link is removed, not
        // its target.
        fs::remove_all(file(), error);
        c.make();
        std::string complaint;
        // One bad line discards the whole file: in the first case even the valid crt = yes is not
        // kept.
        EXPECT_EQ(read_settings(file(), complaint), WindowSettings{}) << c.name;
        EXPECT_TRUE(complaint.starts_with(file().string() + ": ")) << c.name << ": " << complaint;
        EXPECT_NE(complaint.find(c.why), std::string::npos) << c.name << ": " << complaint;
        EXPECT_TRUE(complaint.ends_with("; the defaults are used")) << c.name << ": " << complaint;
        EXPECT_EQ(complaint.find('\n'), std::string::npos) << c.name << ": " << complaint;
    }
}

// A language of the build is kept as its code; another code is no setting of the window.
TEST_F(SettingsFolder, KeepsTheLanguageAsOneOfTheBuildsCodes) {
    std::string complaint;
    write_file("[window]\nlanguage = en\n");
    EXPECT_EQ(read_settings(file(), complaint), WindowSettings{.language = "en"});
    EXPECT_EQ(complaint, "");
    // These settings equal the defaults, so the empty complaint is what tells an accepted code
    // from a refused one such as fr.
    write_file("[window]\nlanguage = pt\n");
    EXPECT_EQ(read_settings(file(), complaint), WindowSettings{});
    EXPECT_EQ(complaint, "");
    write_file("[window]\nlanguage = fr\n");
    EXPECT_EQ(read_settings(file(), complaint), WindowSettings{});
    EXPECT_NE(complaint.find("[window] language = fr is not a setting of the window"), std::string::npos)
        << complaint;

    // Neither this folder nor the file exists yet, so remembering a setting must create both.
    RememberedSettings remembered(folder_ / "kept" / "window.ini");
    remembered.remember(&WindowSettings::language, std::string("en"));
    EXPECT_EQ(read_settings(folder_ / "kept" / "window.ini", complaint), WindowSettings{.language = "en"});
    EXPECT_EQ(complaint, "");
}

TEST_F(SettingsFolder, WrittenSettingsReadBackAndLeaveNothingElseBehind) {
    const WindowSettings settings{Scaling::integer, false, true, 0, true};
    ASSERT_TRUE(write_settings(file(), settings));
    // The second write has to replace a file that is already there.
    ASSERT_TRUE(write_settings(file(), settings));
    std::string complaint;
    EXPECT_EQ(read_settings(file(), complaint), settings);
    EXPECT_EQ(complaint, "");
    // A single entry in the folder means that no temporary file was left beside the settings.
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
}

// A folder that cannot be made costs only the memory of the change.
TEST_F(SettingsFolder, AFileThatCannotBeWrittenIsNoError) {
    // A plain file with the folder's name makes creating the folder fail, even for root.
    std::ofstream(folder_ / "crendox") << "a file where the folder would be";
    EXPECT_FALSE(write_settings(file(), WindowSettings{.crt = true}));
    RememberedSettings remembered(file());
    remembered.remember(&WindowSettings::crt, true);
    // The change still counts in memory although it could not be saved.
    EXPECT_TRUE(remembered.settings().crt);
}

TEST_F(SettingsFolder, TheFileKeepsWhatThePlayerChangedAndTheRestAsItWas) {
    write_file("[window]\nvolume = 40\nscaling = integer\n");
    RememberedSettings remembered(file());
    EXPECT_EQ(remembered.settings(), (WindowSettings{.scaling = Scaling::integer, .volume = 40}));
    remembered.remember(&WindowSettings::muted, true);
    remembered.remember(&WindowSettings::scaling, Scaling::aspect);
    std::string complaint;
    // Scaling went back to aspect, the default, so it is not named here; the volume of 40 was
    // never touched and must survive both writes.
    EXPECT_EQ(read_settings(file(), complaint), (WindowSettings{.volume = 40, .muted = true}));
}

// A volume key also ends the mute: when the sound was not muted, only the volume is written.
TEST_F(SettingsFolder, ASettingSetToWhatTheFileHoldsLeavesTheFileAlone) {
    const std::string text = "[window]\nvolume = 40\n";
    write_file(text);
    RememberedSettings remembered(file());
    remembered.remember(&WindowSettings::volume, 40);
    // The file has no mute line, so false matches the default and is no change either.
    remembered.remember(&WindowSettings::muted, false);
    std::ifstream kept(file(), std::ios::binary);
    // Compared byte for byte, because a rewrite with the same values could still add lines for the
    // other settings.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
}

TEST(SettingsFile, LivesInTheConfigFolderTheEnvironmentNames) {
    EXPECT_EQ(settings_file("/home/ana/cfg", "/home/ana"), fs::path("/home/ana/cfg/crendox/window.ini"));
    EXPECT_EQ(settings_file("", "/home/ana"), fs::path("/home/ana/.config/crendox/window.ini"));
    // A relative config folder is passed over like an empty one, and with no home folder either
    // the path is empty.
    EXPECT_EQ(settings_file("relative/cfg", "/home/ana"), fs::path("/home/ana/.config/crendox/window.ini"));
    EXPECT_EQ(settings_file("", ""), fs::path());
}

}  // namespace
}  // namespace crendox
