// crendox-bench-report: measures the figures the program is held to and prints them as one table,
// each against its goal. `make bench` runs it after the hot-path benchmarks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "program_figures.h"
#include "sound_figures.h"
#include "timeline_figures.h"

namespace crendox::bench {

namespace {

constexpr int kPieceRuns = 3;
constexpr int kKeys = 40;
constexpr int kStartUpRuns = 20;
constexpr double kIdleSeconds = 10.0;

enum class Verdict { pass, miss, not_measured };

struct Row {
    std::string figure;
    std::string goal;
    std::string measured;
    Verdict verdict = Verdict::not_measured;
};

std::string format(const char* pattern, auto... values) {
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(), pattern, values...);
    return text.data();
}

Verdict verdict_of(bool met) { return met ? Verdict::pass : Verdict::miss; }

double worst_of(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double best_of(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void note(const std::string& line) {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

class Report {
public:
    // Runs one measurement; a failure is shown in its rows instead of stopping the others.
    void measure(const char* what, const std::vector<Row>& if_failed, const std::function<void()>& measurement) {
        std::printf("%s\n", what);
        std::fflush(stdout);
        try {
            measurement();
        } catch (const std::exception& error) {
            note(std::string("failed: ") + error.what());
            for (Row row : if_failed) {
                row.measured = "failed, see above";
                rows_.push_back(row);
            }
        }
    }
    void add(Row row) { rows_.push_back(std::move(row)); }
    void print() const;

private:
    std::vector<Row> rows_;
};

void Report::print() const {
    std::size_t figure_width = 6;
    std::size_t goal_width = 4;
    std::size_t measured_width = 8;
    for (const Row& row : rows_) {
        figure_width = std::max(figure_width, row.figure.size());
        goal_width = std::max(goal_width, row.goal.size());
        measured_width = std::max(measured_width, row.measured.size());
    }
    const auto line = [&](const std::string& figure, const std::string& goal, const std::string& measured,
                          const std::string& result) {
        std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(figure_width), figure.c_str(),
                    static_cast<int>(goal_width), goal.c_str(), static_cast<int>(measured_width), measured.c_str(),
                    result.c_str());
    };
    std::printf("\n");
    line("figure", "goal", "measured", "result");
    line(std::string(figure_width, '-'), std::string(goal_width, '-'), std::string(measured_width, '-'), "------");
    for (const Row& row : rows_) {
        const char* result = row.verdict == Verdict::pass ? "pass" : row.verdict == Verdict::miss ? "MISS" : "not measured";
        line(row.figure, row.goal, row.measured, result);
    }
}

void measure_piece(Report& report, const char* piece, const char* name, std::vector<double>& overshoots) {
    const std::vector<TimedPiece> runs = time_piece(CRENDOX_IN_TERMINAL, piece, kPieceRuns);
    double worst_drift = 0;
    for (const TimedPiece& run : runs) {
        note(format("%lld ms of program time in %d waits: drift %+.3f ms, worst overshoot %.3f ms; "
                    "%zu speaker changes, placed within %lld samples",
                    static_cast<long long>(run.program_ms), run.waits, run.drift_ms, run.worst_overshoot_ms,
                    run.sound_changes, static_cast<long long>(run.worst_placement_samples)));
        note(format("    %d waits ended over 1 ms late; the latest was wait %d (%d ms), come to %+.3f ms from its start",
                    run.waits_over_1ms, run.worst_wait_index, run.worst_wait_ms, run.worst_wait_entry_late_ms));
        worst_drift = std::abs(run.drift_ms) > std::abs(worst_drift) ? run.drift_ms : worst_drift;
        overshoots.push_back(run.worst_overshoot_ms);
    }
    report.add({std::string("timeline drift over ") + name, "at most 1 ms",
                format("%+.3f ms (worst of %d)", worst_drift, kPieceRuns), verdict_of(std::abs(worst_drift) <= 1.0)});
}

void measure_timeline(Report& report) {
    const Row overshoot_row{"worst single wait overshoot in those runs", "at most 2 ms", "", Verdict::not_measured};
    std::vector<double> overshoots;
    report.measure("The victory tune on the terminal front end in a pseudo-terminal, real clock:",
                   {{"timeline drift over the victory tune", "at most 1 ms", "", Verdict::not_measured}},
                   [&] { measure_piece(report, "victory", "the victory tune", overshoots); });
    report.measure("The title sequence on the terminal front end in a pseudo-terminal, real clock:",
                   {{"timeline drift over the title sequence", "at most 1 ms", "", Verdict::not_measured}},
                   [&] { measure_piece(report, "title", "the title sequence", overshoots); });
    Row row = overshoot_row;
    if (!overshoots.empty()) {
        const double worst = worst_of(overshoots);
        row.measured = format("%.3f ms", worst);
        row.verdict = verdict_of(worst <= 2.0);
    }
    report.add(row);
    report.measure("For comparison, the victory tune's waits as plain relative sleeps:", {},
                   [] { note(format("drift %+.3f ms", plain_sleeps_drift_ms())); });
}

void measure_key_clicks(Report& report) {
    const Row row{"key arrival to first click sample leaving the synthesiser", "at most 15 ms", "",
                  Verdict::not_measured};
    report.measure("Keys typed into the pseudo-terminal, read as the menu reads them, clicks on a stand-in device:",
                   {row}, [&] {
                       const KeyToClick clicks = time_key_clicks(CRENDOX_IN_TERMINAL, kKeys);
                       note(format("device: 512 frames at 48 kHz on exact deadlines, fixed latency %.2f ms",
                                   clicks.device_latency_ms));
                       note(format("left the synthesiser: median %.2f ms, worst %.2f ms, best %.2f ms",
                                   median_of(clicks.left_synthesiser_ms), worst_of(clicks.left_synthesiser_ms),
                                   best_of(clicks.left_synthesiser_ms)));
                       note(format("due at the device: median %.2f ms, worst %.2f ms",
                                   median_of(clicks.due_at_device_ms), worst_of(clicks.due_at_device_ms)));
                       const double worst = worst_of(clicks.left_synthesiser_ms);
                       report.add({row.figure, row.goal,
                                   format("worst %.2f ms (median %.2f, %zu keys)", worst,
                                          median_of(clicks.left_synthesiser_ms), clicks.left_synthesiser_ms.size()),
                                   verdict_of(worst <= 15.0)});
                   });
}

void measure_menu(Report& report) {
    const Row cpu_row{"CPU waiting for a key at the menu, 10 s", "at most 0.1 % of a core", "", Verdict::not_measured};
    const Row wake_row{"wake-ups of the terminal front end meanwhile", "none", "", Verdict::not_measured};
    const Row memory_row{"resident memory at the menu, terminal", "at most 8 MB", "", Verdict::not_measured};
    report.measure("crendox in a pseudo-terminal, left at the menu:", {cpu_row, wake_row, memory_row}, [&] {
        const AtTheMenu menu = measure_at_the_menu(CRENDOX_BINARY, kIdleSeconds);
        if (!menu.reached) {
            throw std::runtime_error("crendox did not reach the menu");
        }
        note(format("%.1f s: %.4f %% of one core, %d thread(s); voluntary context switches: main thread %lld, "
                    "others %lld",
                    menu.idle_seconds, menu.cpu_percent, menu.threads, static_cast<long long>(menu.main_thread_wakeups),
                    static_cast<long long>(menu.other_thread_wakeups)));
        note(format("resident: %.1f MB, of which %.1f MB private and %.1f MB files (shared libraries)",
                    static_cast<double>(menu.resident.total_kb) / 1024.0,
                    static_cast<double>(menu.resident.anonymous_kb) / 1024.0,
                    static_cast<double>(menu.resident.file_kb) / 1024.0));
        report.add({cpu_row.figure, cpu_row.goal, format("%.4f %%", menu.cpu_percent),
                    verdict_of(menu.cpu_percent <= 0.1)});
        report.add({wake_row.figure, wake_row.goal, format("%lld in %.0f s", static_cast<long long>(menu.main_thread_wakeups), menu.idle_seconds),
                    verdict_of(menu.main_thread_wakeups == 0)});
        const double megabytes = static_cast<double>(menu.resident.total_kb) / 1024.0;
        report.add({memory_row.figure, memory_row.goal, format("%.1f MB", megabytes), verdict_of(megabytes <= 8.0)});
    });
}

void measure_window(Report& report) {
    Row row{"resident memory at the menu, window", "at most 40 MB", "", Verdict::not_measured};
    report.measure("crendox-window under a virtual X server:", {row}, [&] {
        const WindowMemory window = measure_window_memory(CRENDOX_WINDOW_BINARY);
        note(window.where);
        if (window.resident) {
            const double megabytes = static_cast<double>(window.resident->total_kb) / 1024.0;
            row.measured = format("%.1f MB", megabytes);
            row.verdict = verdict_of(megabytes <= 40.0);
        } else {
            row.measured = "none: see above";
        }
        report.add(row);
    });
}

void measure_start(Report& report) {
    const Row row{"start to first complete frame, terminal", "at most 20 ms", "", Verdict::not_measured};
    report.measure("crendox started in a pseudo-terminal, until its first frame has been written:", {row}, [&] {
        const StartUp start_up = measure_start_up(CRENDOX_BINARY, kStartUpRuns);
        std::string runs;
        for (const double run : start_up.runs_ms) {
            runs += format(" %.1f", run);
        }
        note("runs (ms):" + runs);
        report.add({row.figure, row.goal,
                    format("median %.1f ms (worst %.1f, %d runs)", start_up.median_ms(), start_up.worst_ms(),
                           kStartUpRuns),
                    verdict_of(start_up.median_ms() <= 20.0)});
    });
}

void measure_synthesiser(Report& report) {
    const Row row{"synthesiser speed", "at least 500x real time", "", Verdict::not_measured};
    report.measure("The synthesiser rendering the victory tune:", {row}, [&] {
        double at_48k = 0;
        for (const int rate : {44100, 48000, 96000}) {
            const double speed = synthesiser_speed(rate);
            note(format("%d Hz: %.0fx real time", rate, speed));
            at_48k = rate == 48000 ? speed : at_48k;
        }
        report.add({row.figure, row.goal, format("%.0fx at 48 kHz", at_48k), verdict_of(at_48k >= 500.0)});
    });
}

}  // namespace

}  // namespace crendox::bench

int main() {
    using namespace crendox::bench;
    Report report;
    measure_timeline(report);
    measure_key_clicks(report);
    measure_menu(report);
    measure_window(report);
    measure_start(report);
    measure_synthesiser(report);
    report.print();
    return 0;
}
