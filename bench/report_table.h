// A table of figures against their goals and the measurements that fill it, for both bench reports.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace crendox::bench {

enum class Verdict { pass, miss, not_measured, no_goal };

// One figure of a report's table, against its goal.
struct Row {
    std::string figure;
    std::string goal;
    std::string measured = "failed, see above";
    Verdict verdict = Verdict::not_measured;
};

std::string format(const char* pattern, auto... values) {
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), pattern, values...);
    return text.data();
}

[[nodiscard]] inline Verdict verdict_of(bool met) { return met ? Verdict::pass : Verdict::miss; }

[[nodiscard]] double worst_of(const std::vector<double>& values);
[[nodiscard]] double best_of(const std::vector<double>& values);
[[nodiscard]] double median_of(std::vector<double> values);

// A line of what a measurement saw, under its heading.
void note(const std::string& line);

// Runs one measurement, which fills in its rows; a failure is told instead of stopping the others.
void measure(const char* what, const std::vector<Row*>& rows, const std::function<void()>& measurement);

// The table, and after it what explains the misses and what the rows leave out.
class Report {
public:
    void explain(std::string text) { explanations_.push_back(std::move(text)); }
    void print(const std::vector<const Row*>& rows) const;

private:
    std::vector<std::string> explanations_;
};

}  // namespace crendox::bench
