/*
 * Runs measurements and prints their results as an aligned text table. The callback given to
 * measure fills the Row objects, and if it throws, those rows are put back to their unmeasured
 * state, so the table can still be printed. Report::print reads the rows through pointers, so they
 * have to outlive the call, and prints the stored explanations after them. The statistics helpers
 * reduce a list of samples to one number, 0 for an empty list.
 */
#include "report_table.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace crendox::bench {

namespace {

// Lines of at most 100 columns, broken between words.
std::string wrapped(const std::string& text) {
    constexpr std::size_t kColumns = 100;
    std::string result;
    std::size_t line_start = 0;
    std::size_t last_break = std::string::npos;
    for (const char character : text) {
        result.push_back(character);
        if (character == ' ') {
            last_break = result.size() - 1;
        }
        // The 101st character makes a line too long, and its last space then becomes the newline,
        // so the text keeps its length. A word of over 100 characters stays whole and is broken at
        // the space after it.
        if (result.size() - line_start > kColumns && last_break != std::string::npos &&
            last_break > line_start) {
            result[last_break] = '\n';
            line_start = last_break + 1;
        }
    }
    return result;
}

}  // namespace

double worst_of(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double best_of(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives index 4 / 2
    // = 2, so 3.
    return values.empty() ? 0 : values[values.size() / 2];
}

void note(const std::string& line) {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

void measure(const char* what, const std::vector<Row*>& rows, const std::function<void()>& measurement) {
    std::printf("%s\n", what);
    std::fflush(stdout);
    try {
        measurement();
    } catch (const std::exception& error) {
        note(std::string("failed: ") + error.what());
        // Drops half-filled results too: figure and goal are kept, the rest returns to the
        // defaults of Row.
        for (Row* row : rows) {
            *row = Row{row->figure, row->goal};
        }
    }
}

void Report::print(const std::vector<const Row*>& rows) const {
    // The starting widths are the lengths of the three headings, so no column gets narrower than
    // its own.
    std::size_t figure_width = 6;
    std::size_t goal_width = 4;
    std::size_t measured_width = 8;
    for (const Row* row : rows) {
        figure_width = std::max(figure_width, row->figure.size());
        goal_width = std::max(goal_width, row->goal.size());
        measured_width = std::max(measured_width, row->measured.size());
    }
    const auto line = [&](const std::string& figure, const std::string& goal, const std::string& measured,
                          const char* result) {
        std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(figure_width), figure.c_str(),
                    static_cast<int>(goal_width), goal.c_str(), static_cast<int>(measured_width),
                    measured.c_str(), result);
    };
    std::printf("\n");
    line("figure", "goal", "measured", "result");
    line(std::string(figure_width, '-'), std::string(goal_width, '-'), std::string(measured_width, '-'),
         "------");
    for (const Row* row : rows) {
        line(row->figure, row->goal, row->measured,
             row->verdict == Verdict::pass      ? "pass"
             : row->verdict == Verdict::miss    ? "MISS"
             : row->verdict == Verdict::no_goal ? "-"
                                                : "not measured");
    }
    for (const std::string& text : explanations_) {
        std::printf("\n%s\n", wrapped(text).c_str());
    }
}

}  // namespace crendox::bench
