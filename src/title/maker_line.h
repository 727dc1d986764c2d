// The company name's flight to the notice line, for the title's first animation and its tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crendox {

inline constexpr std::string_view kCompanyName = "Quimrax Corporation";
inline constexpr std::string_view kNotice = "Copyright (c) 1993 Quimrax Corporation";
inline constexpr std::string_view kNoticeLine = "------- Copyright (c) 1993 Quimrax Corporation -------";

static_assert(kCompanyName.size() == 19);
static_assert(kNotice.size() == 38);
static_assert(kNoticeLine.size() == 54);
static_assert(kNoticeLine.substr(0, 8) == "------- " && kNoticeLine.substr(8, 38) == kNotice &&
              kNoticeLine.substr(46) == " -------");

struct CellPosition {
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// Where each letter of the company name starts on the ellipse, where it lands on row 11 and how
// far it moves per step. Letters count from 1, as the name's characters do.
class MakerLineFlight {
public:
    static constexpr int kLetters = static_cast<int>(kCompanyName.size());
    static constexpr int kSteps = 32;
    static constexpr int kNameRow = 11;
    static constexpr int kNameColumn = 39;

    MakerLineFlight();

    [[nodiscard]] CellPosition start(int letter) const;
    [[nodiscard]] CellPosition target(int letter) const;
    // The rounded position of a letter after `step` steps of its flight (0 to kSteps).
    [[nodiscard]] CellPosition position(int letter, int step) const;

private:
    static constexpr std::size_t kWholeEntries = 30;
    static constexpr std::size_t kRealEntries = 60;

    void aim_at_targets();
    void deal_start_points();
    void set_increments();

    std::array<std::int16_t, kWholeEntries> target_row_{};
    std::array<std::int16_t, kWholeEntries> target_column_{};
    std::array<std::int16_t, kWholeEntries> start_row_{};
    std::array<std::int16_t, kWholeEntries> start_column_{};
    std::array<double, kRealEntries> start_row_real_{};
    std::array<double, kRealEntries> start_column_real_{};
    std::array<double, kRealEntries> row_step_{};
    std::array<double, kRealEntries> column_step_{};
};

}  // namespace crendox
