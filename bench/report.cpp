// crendox-bench-report: measures the figures the program is held to and prints them as one table,
// each against its goal, with what explains a miss after it. `make bench` runs it after the
// hot-path benchmarks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "program_figures.h"
#include "report_table.h"
#include "sound_figures.h"
#include "sound_server.h"
#include "timeline_figures.h"

namespace crendox::bench {

namespace {

constexpr int kPieceRuns = 3;
constexpr int kKeys = 40;
constexpr int kStartUpRuns = 20;
// The names of several rows say "10 s" in plain words, so a change here has to be carried into
// them.
constexpr double kIdleSeconds = 10.0;
constexpr double kKbPerMb = 1024.0;

// Uses the same 1024 as the goals below, which are compared in kB: 8 MB is 8 * 1024 = 8192 kB, and
// that prints as 8.00.
double megabytes(std::int64_t kilobytes) { return static_cast<double>(kilobytes) / kKbPerMb; }

void note_runs(const std::vector<TimedPiece>& runs) {
    for (const TimedPiece& run : runs) {
        // The casts to long long match %lld, since std::int64_t may be a plain long.
        note(format(
            "%lld ms of program time in %d waits: drift %+.3f ms (the last wait ended %.3f ms late), "
            "worst overshoot %.3f ms; %zu speaker changes, placed within %lld samples",
            static_cast<long long>(run.program_ms), run.waits, run.drift_ms, run.last_wait_late_ms,
            run.worst_overshoot_ms, run.sound_changes, static_cast<long long>(run.worst_placement_samples)));
        note(
            format("    %d waits ended over 1 ms late; the latest, wait %d (%d ms), began %.3f ms after its "
                   "start, ran %.3f ms and waited %.3f ms for a processor",
                   run.waits_over_1ms, run.worst_wait_index, run.worst_wait_ms, run.worst_wait_entry_late_ms,
                   run.worst_wait_ran_ms, run.worst_wait_queued_ms));
    }
}

// The pointer leads into `runs`, so it holds only while that vector lives and does not grow. No
// runs give null, and of equal overshoots the first run is taken.
const TimedPiece* latest_of(const std::vector<TimedPiece>& runs) {
    const auto latest = std::max_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return a.worst_overshoot_ms < b.worst_overshoot_ms;
    });
    return latest == runs.end() ? nullptr : &*latest;
}

void time_piece_into(const char* piece, const char* what, Row& drift, std::vector<TimedPiece>& all) {
    measure(what, {&drift}, [&] {
        const std::vector<TimedPiece> runs = time_piece(CRENDOX_IN_TERMINAL, piece, kPieceRuns);
        note_runs(runs);
        // Keeps the sign of the drift furthest from 0: +0.2, -0.7 and +0.5 leave -0.7, which is
        // shown as such and judged by its size, 0.7, against 1.0.
        double worst = 0;
        for (const TimedPiece& run : runs) {
            worst = std::abs(run.drift_ms) > std::abs(worst) ? run.drift_ms : worst;
        }
        drift.measured = format("%+.3f ms (worst of %d runs)", worst, kPieceRuns);
        drift.verdict = verdict_of(std::abs(worst) <= 1.0);
        // The runs are handed on last, so a piece whose timing throws adds none to the overshoot
        // figure of both pieces.
        all.insert(all.end(), runs.begin(), runs.end());
    });
}

// The goal in a row is text for the table. The limit itself is a number in the code that fills the
// row, so the two have to be changed together.
struct TimelineRows {
    Row victory_drift{"timeline drift over the victory tune", "at most 1 ms"};
    Row title_drift{"timeline drift over the title sequence", "at most 1 ms"};
    Row overshoot{"worst single wait overshoot in those runs", "at most 2 ms"};
    Row realtime_overshoot{"the same at a real-time priority (root only)", "at most 2 ms"};
};

// Prints its own heading instead of going through measure(), because the sleeper's time spans the
// measurements of both pieces.
void note_bare_sleeps(const BareSleeps& bare) {
    std::printf(
        "The machine meanwhile: a bare thread of the report%s sleeping to absolute deadlines 1 ms apart:\n",
        bare.realtime ? ", at a real-time priority," : "");
    note(format("%d waits: worst %.3f ms late; %d over 1 ms, %d over 2 ms", bare.waits, bare.worst_ms,
                bare.over_1ms, bare.over_2ms));
}

// Where the latest wait's time went: the program's own work, a processor to run on, or the sleep.
std::string account_of(const TimedPiece& latest) {
    const double late = latest.worst_overshoot_ms;
    // What the lateness leaves after running and queueing falls to the sleep, at least 0, as those
    // two count over the whole wait and can exceed the lateness. A wait 3.0 ms late that ran 0.5
    // ms and queued 2.0 ms leaves 0.5 ms.
    const double slept_late = std::max(0.0, late - latest.worst_wait_ran_ms - latest.worst_wait_queued_ms);
    // A part is named as the cause when it is more than half of the lateness, the program's own
    // work being tested first. In the example of 3.0 ms, half is 1.5, the 0.5 ms of work is below
    // it and the 2.0 ms of queueing above, so other work is named.
    const char* cause = latest.worst_wait_ran_ms > late / 2
                            ? "Most of the lateness is the program's own work."
                        : latest.worst_wait_queued_ms > late / 2
                            ? "The program's own work is not what made it late: other work on the machine "
                              "kept it from a processor."
                            : "The program's own work is not what made it late: the kernel woke it late.";
    return format(
        "the latest wait (%s, wait %d, of %d ms) ended %.3f ms late. Within it the program's thread ran "
        "%.3f ms (presenting the frame and the calls of the sleep) and was ready to run but waiting for a "
        "processor %.3f ms, which leaves at least %.3f ms to the sleep itself. %s",
        latest.piece.c_str(), latest.worst_wait_index, latest.worst_wait_ms, late, latest.worst_wait_ran_ms,
        latest.worst_wait_queued_ms, slept_late, cause);
}

// Times both pieces twice, first at the normal priority and then at a real-time one, each time
// with a bare sleeping thread beside them. That thread meets the same load on the machine, so its
// lateness shows how much of a miss the machine would cause by itself. The explanations come last,
// as they draw on both rounds.
void measure_timeline(Report& report, TimelineRows& rows) {
    // The optional lets one variable hold two sleepers in turn: emplace below destroys the first
    // before it makes the second.
    std::optional<BareSleeper> sleeper(std::in_place);
    std::vector<TimedPiece> runs;
    time_piece_into("victory", "The victory tune on the terminal front end in a pseudo-terminal, real clock:",
                    rows.victory_drift, runs);
    time_piece_into("title", "The title sequence on the terminal front end in a pseudo-terminal, real clock:",
                    rows.title_drift, runs);
    // The overshoot is taken over both pieces, up to three runs of each. When neither could be
    // timed there is no run to look at, and the row is left as it is.
    if (!runs.empty()) {
        const double worst = latest_of(runs)->worst_overshoot_ms;
        rows.overshoot.measured = format("%.3f ms", worst);
        rows.overshoot.verdict = verdict_of(worst <= 2.0);
    }
    const BareSleeps bare = sleeper->finish();
    note_bare_sleeps(bare);
    sleeper.emplace(true);
    // Declared outside the lambda because the last explanation needs the worst of these runs after
    // the measurement is over.
    std::vector<TimedPiece> realtime;
    measure("Both pieces again at a real-time priority, where other work on the machine cannot delay them:",
            {&rows.realtime_overshoot}, [&] {
                realtime = time_piece(CRENDOX_IN_TERMINAL, "victory", 1, true);
                const std::vector<TimedPiece> title = time_piece(CRENDOX_IN_TERMINAL, "title", 1, true);
                realtime.insert(realtime.end(), title.begin(), title.end());
                note_runs(realtime);
                const double worst = latest_of(realtime)->worst_overshoot_ms;
                rows.realtime_overshoot.measured = format("%.3f ms", worst);
                rows.realtime_overshoot.verdict = verdict_of(worst <= 2.0);
            });
    const BareSleeps bare_realtime = sleeper->finish();
    note_bare_sleeps(bare_realtime);
    // This and the next measurement get no rows, so they print their note for comparison and put
    // nothing in the table.
    measure("For comparison, the victory tune's waits as plain relative sleeps:", {},
            [] { note(format("drift %+.3f ms", plain_sleeps_drift_ms())); });
    measure("The real clock alone, 1,000 waits of 1 ms:", {},
            [] { note(format("drift %+.3f ms", real_clock_drift_ms(1000))); });
    if (rows.overshoot.verdict == Verdict::miss) {
        // Describes the one worst wait of both pieces and sets the bare thread of the same round
        // beside it. If that thread was about as late, the machine is the likelier cause; if it
        // was punctual, the program is.
        std::string text = "Wait overshoot: " + account_of(*latest_of(runs)) +
                           format(
                               " Meanwhile a bare thread of the report, doing nothing but sleep to "
                               "deadlines 1 ms apart, woke up to %.3f ms late (%d of %d waits over 2 ms).",
                               bare.worst_ms, bare.over_2ms, bare.waits);
        // The real-time figures are added only when that round gave a verdict. The closing words
        // tell whether the bare thread really had the priority, without which its figure is no
        // fair comparison.
        if (rows.realtime_overshoot.verdict != Verdict::not_measured) {
            text += format(
                " At a real-time priority the pieces' worst was %s, and the bare thread's %.3f ms "
                "(%d of %d over 2 ms)%s.",
                rows.realtime_overshoot.measured.c_str(), bare_realtime.worst_ms, bare_realtime.over_2ms,
                bare_realtime.waits,
                bare_realtime.realtime ? "" : ", though it was not given that priority here");
        }
        report.explain(text);
    }
    if (rows.realtime_overshoot.verdict == Verdict::miss) {
        report.explain("Wait overshoot at a real-time priority: " + account_of(*latest_of(realtime)));
    }
}

void time_key_clicks_into(const char* what, bool realtime, Row& row, KeyToClick& clicks) {
    measure(what, {&row}, [&] {
        // The whole result goes to the caller's variable before the row is filled, because
        // measure_key_clicks explains a miss from it afterwards. `left` refers into that variable,
        // so it has to follow the assignment.
        clicks = time_key_clicks(CRENDOX_IN_TERMINAL, kKeys, realtime);
        const std::vector<double>& left = clicks.left_synthesiser_ms;
        note(format("device: %d frames at %d Hz on exact deadlines, fixed latency %.2f ms",
                    clicks.device_frames, clicks.device_rate, clicks.device_latency_ms));
        note(format("left the synthesiser: median %.2f ms, worst %.2f ms, best %.2f ms", median_of(left),
                    worst_of(left), best_of(left)));
        note(format("due at the device: median %.2f ms, worst %.2f ms", median_of(clicks.due_at_device_ms),
                    worst_of(clicks.due_at_device_ms)));
        row.measured =
            format("worst %.2f ms (median %.2f, %zu keys)", worst_of(left), median_of(left), left.size());
        // The worst key decides, not the median, which is shown beside it: one key at 16 ms among
        // forty at 12 ms is a miss.
        row.verdict = verdict_of(worst_of(left) <= 15.0);
    });
}

// Both rounds are run before the first is explained, since the explanation quotes the real-time
// row.
void measure_key_clicks(Report& report, Row& row, Row& realtime_row) {
    KeyToClick clicks;
    KeyToClick realtime_clicks;
    time_key_clicks_into(
        "Keys typed into the pseudo-terminal, read as the menu reads them, clicks on a stand-in device:",
        false, row, clicks);
    time_key_clicks_into("The same at a real-time priority:", true, realtime_row, realtime_clicks);
    if (row.verdict == Verdict::miss) {
        // Starting from 1000.0 keeps the division from being one of integers, and the 1 keeps an
        // unset rate from dividing by 0. 512 frames at 48,000 Hz, for example, would be 10.67 ms.
        const double buffer_ms = 1000.0 * clicks.device_frames / std::max(1, clicks.device_rate);
        // The range follows from the buffer: its first sample leaves at its own time, its last
        // nearly a whole buffer before. With a fixed latency of 20 ms and a buffer of 10.67 ms, a
        // click would leave between 9.33 ms and 20 ms after the key is read.
        report.explain(format(
            "Key to click: a click is heard the audio output's fixed latency, %.2f ms, after the key is "
            "read, "
            "and leaves the synthesiser with the device buffer that holds it, from %.2f ms to %.2f ms after "
            "the read (%d frames at %d Hz are %.2f ms). What the key takes to be read and the device thread "
            "to wake comes on top: the worst click left %.2f ms after its key, the worst click due at the "
            "device %.2f ms after it. At a real-time priority: %s.",
            clicks.device_latency_ms, clicks.device_latency_ms - buffer_ms, clicks.device_latency_ms,
            clicks.device_frames, clicks.device_rate, buffer_ms, worst_of(clicks.left_synthesiser_ms),
            worst_of(clicks.due_at_device_ms), realtime_row.measured.c_str()));
    }
}

void note_idling(const AtTheMenu& menu) {
    note(format(
        "%.1f s: %.4f %% of one core, %d thread(s) (%d ended meanwhile); voluntary context switches: main "
        "thread %lld, others %lld",
        menu.idle_seconds, menu.cpu_percent, menu.threads, menu.ended_threads,
        static_cast<long long>(menu.main_thread_wakeups), static_cast<long long>(menu.other_thread_wakeups)));
    note(format(
        "resident: %.2f MB (PSS %.2f MB), of which %.2f MB private and %.2f MB files (shared libraries)",
        megabytes(menu.resident.total_kb), megabytes(menu.resident.proportional_kb),
        megabytes(menu.resident.anonymous_kb), megabytes(menu.resident.file_kb)));
    std::string largest;
    for (const auto& [file, kilobytes] : menu.resident.largest_files) {
        // Each entry begins with a space and all but the first with a comma before it, so two
        // files come out as " a 1.50, b 0.75" and join the label without more care.
        largest += format("%s %s %.2f", largest.empty() ? "" : ",", file.c_str(), megabytes(kilobytes));
    }
    note("the largest files resident (MB):" + largest);
}

// The rows for a machine without sound: no sound server, even where one would start on demand.
const std::vector<std::string> kNoSoundServer{"PULSE_SERVER=unix:/nonexistent/crendox-bench-no-server"};

// The default braces fill the first member of ToTheMenu, the environment; the keys and the
// settling time keep their own defaults, "SS " and 0.
AtTheMenu at_the_menu(const ToTheMenu& way = {kNoSoundServer}) {
    AtTheMenu menu = measure_at_the_menu(CRENDOX_BINARY, kIdleSeconds, way);
    // A menu that was not reached comes back with zeros in its figures, and those would meet every
    // "at most" goal, so it is turned into an exception before a row can be filled from it.
    if (!menu.reached) {
        throw std::runtime_error("crendox did not reach the menu");
    }
    note_idling(menu);
    return menu;
}

struct MenuRows {
    Row cpu{"CPU waiting for a key at the menu, 10 s", "at most 0.1 % of a core"};
    Row wakeups{"wake-ups of the terminal front end meanwhile", "none"};
    Row terminal_memory{"resident memory at the menu, terminal", "at most 8 MB"};
    Row terminal_proportional{"proportional set size at the menu, terminal (PSS)", "at most 3 MB"};
    Row window_memory{"resident memory at the menu, window", "at most 40 MB"};
    Row crt_cpu{"CPU at the menu, window 1280 x 960 with --crt, 10 s", "at most the plain window's + 0.5 %"};
    Row crt_memory{"resident memory at the menu, window with --crt", "at most 40 MB"};
};

// On a 1920 x 1080 screen the window opens at 1280 x 960, where the CRT look draws its scan lines
// at three rows a line; the plain window there is the measure it is held to.
void measure_crt_window(MenuRows& rows) {
    // The plain window's CPU is carried into the second measurement as its base: 0.30 % plain
    // allows 0.80 % with --crt. It stays 0 when the plain window could not be run, and the limit
    // is then 0.5 % alone.
    double plain_cpu = 0;
    measure("crendox-window on a 1920 x 1080 virtual screen, plain, left at the menu:", {}, [&] {
        // The braces fill WindowSetUp by position: options, screen, way. Reordering its members
        // would change what these calls mean.
        const WindowAtTheMenu plain = measure_window_at_the_menu(CRENDOX_WINDOW_BINARY, kIdleSeconds,
                                                                 {{}, "1920x1080x24", {kNoSoundServer}});
        if (plain.why_not.empty()) {
            note_idling(plain.menu);
            plain_cpu = plain.menu.cpu_percent;
        }
    });
    measure("The same with --crt:", {&rows.crt_cpu, &rows.crt_memory}, [&] {
        const WindowAtTheMenu crt = measure_window_at_the_menu(CRENDOX_WINDOW_BINARY, kIdleSeconds,
                                                               {{"--crt"}, "1920x1080x24", {kNoSoundServer}});
        if (!crt.why_not.empty()) {
            note(crt.why_not);
            // The reason goes into the measured column and the verdict is left alone, so a window
            // that cannot be run on this machine is shown as neither met nor missed by this code.
            rows.crt_cpu.measured = rows.crt_memory.measured = "none: " + crt.why_not;
            return;
        }
        note_idling(crt.menu);
        rows.crt_cpu.measured = format("%.4f %% (plain %.4f %%)", crt.menu.cpu_percent, plain_cpu);
        rows.crt_cpu.verdict = verdict_of(crt.menu.cpu_percent <= plain_cpu + 0.5);
        rows.crt_memory.measured = format("%.2f MB", megabytes(crt.menu.resident.total_kb));
        rows.crt_memory.verdict = verdict_of(crt.menu.resident.total_kb <= 40LL * 1024);
    });
}

void measure_menu(MenuRows& rows) {
    measure("crendox in a pseudo-terminal, left at the menu:",
            {&rows.cpu, &rows.wakeups, &rows.terminal_memory, &rows.terminal_proportional}, [&] {
                const AtTheMenu menu = at_the_menu();
                rows.cpu.measured = format("%.4f %%", menu.cpu_percent);
                rows.cpu.verdict = verdict_of(menu.cpu_percent <= 0.1);
                rows.wakeups.measured = format(
                    "%lld in %.0f s", static_cast<long long>(menu.main_thread_wakeups), menu.idle_seconds);
                // Only the main thread's wake-ups are judged here, and a single one is a miss.
                // Those of the other threads appear in the note that at_the_menu() prints.
                rows.wakeups.verdict = verdict_of(menu.main_thread_wakeups == 0);
                rows.terminal_memory.measured = format("%.2f MB", megabytes(menu.resident.total_kb));
                rows.terminal_memory.verdict = verdict_of(menu.resident.total_kb <= 8LL * 1024);
                rows.terminal_proportional.measured =
                    format("%.2f MB (RSS %.2f MB)", megabytes(menu.resident.proportional_kb),
                           megabytes(menu.resident.total_kb));
                // Judged by the proportional set, while the row above judges the resident set of
                // the same reading; both come from one run, so they can be compared.
                rows.terminal_proportional.verdict = verdict_of(menu.resident.proportional_kb <= 3LL * 1024);
            });
    measure("crendox-window under a virtual X server, left at the menu:", {&rows.window_memory}, [&] {
        // WindowSetUp{}.screen reads the default screen from a temporary object, so that the third
        // member can be given without writing that size again here.
        const WindowAtTheMenu window = measure_window_at_the_menu(
            CRENDOX_WINDOW_BINARY, kIdleSeconds, {{}, WindowSetUp{}.screen, {kNoSoundServer}});
        if (!window.why_not.empty()) {
            note(window.why_not);
            rows.window_memory.measured = "none: " + window.why_not;
            return;
        }
        note_idling(window.menu);
        rows.window_memory.measured = format("%.2f MB", megabytes(window.menu.resident.total_kb));
        rows.window_memory.verdict = verdict_of(window.menu.resident.total_kb <= 40LL * 1024);
    });
    measure_crt_window(rows);
}

// The rows of one front end on the bench's own sound server.
struct ServerRows {
    // The memory goal is of the resident set, or with `by_proportional_set` of the proportional
    // set (a shared library counted once across the processes that map it).
    // A front end that blinks a cursor wakes for it alone: `with_blink` allows 8 wake-ups a second
    // of its main thread and none of the others, where otherwise 1 a second of all is allowed.
    ServerRows(const std::string& front_end, int memory_goal_mb, bool goal_with_sound,
               bool by_proportional_set = false, bool with_blink = false)
        : name(front_end),
          memory_goal_kb(memory_goal_mb * 1024LL),
          memory_goal_on_kb(goal_with_sound ? std::optional(memory_goal_kb) : std::nullopt),
          proportional(by_proportional_set),
          blinks(with_blink),
          cpu_on{at("sound on: CPU at the menu after the silence, 10 s"), "at most 0.1 % of a core"},
          cpu_off{at("sound off: CPU at the menu, 10 s"), "at most 0.1 % of a core"},
          wakeups_on{at("sound on: wake-ups of all its threads meanwhile"), wakeups_goal()},
          wakeups_off{at("sound off: wake-ups of all its threads meanwhile"), wakeups_goal()},
          memory_on{at("sound on: resident memory at the menu (PSS)"),
                    goal_with_sound ? format("at most %d MB", memory_goal_mb) : "none"},
          memory_off{at("sound off: resident memory at the menu (PSS)"),
                     format("at most %d MB", memory_goal_mb)},
          click_open{at("key to the click's first sample at the sink's monitor, device open"),
                     "at most 20 ms"},
          click_after_close{at("the first click after the device closed, extra delay"), "at most 5 ms"},
          leave{at("key 0 at the menu, its click reopening the device, to the exit"), "at most 100 ms"} {}

    // Puts the front end's name into each row's title: for "terminal" and "sound off: CPU at the
    // menu, 10 s" the row reads "sound server, terminal, sound off: CPU at the menu, 10 s".
    [[nodiscard]] std::string at(const std::string& figure) const {
        return "sound server, " + name + ", " + figure;
    }
    // Words for the limits that fill_idle_rows() tests by the same `blinks`; the two have to
    // agree.
    [[nodiscard]] std::string wakeups_goal() const {
        return blinks ? "the blink's: main thread at most 8 a second, others none" : "at most 1 per second";
    }
    // The pointers lead into this object, so it must not be copied, moved or destroyed while they
    // are in use. Their order is the order in which main() adds the rows to the table.
    [[nodiscard]] std::vector<Row*> all() {
        return {&cpu_on,     &cpu_off,    &wakeups_on,        &wakeups_off, &memory_on,
                &memory_off, &click_open, &click_after_close, &leave};
    }

    // The order of these members is part of the code: they are initialised from the top down, and
    // the constructor calls at() and wakeups_goal() for the rows, which read `name` and `blinks`.
    // The goal with the sound on is likewise made from memory_goal_kb just above it. A row moved
    // above them would read a member not yet set.
    std::string name;
    std::int64_t memory_goal_kb;
    std::optional<std::int64_t> memory_goal_on_kb;  // none: no goal with the sound on
    bool proportional;
    bool blinks;
    Row cpu_on;
    Row cpu_off;
    Row wakeups_on;
    Row wakeups_off;
    Row memory_on;
    Row memory_off;
    Row click_open;
    Row click_after_close;
    Row leave;
};

// Fills three rows from one idle reading. `goals` tells how to judge them, by which kind of memory
// and with or without a blink, while the memory limit comes separately, because it can be absent
// with the sound on and present with it off.
void fill_idle_rows(const AtTheMenu& menu, Row& cpu, Row& wakeups, Row& memory, const ServerRows& goals,
                    std::optional<std::int64_t> goal_kb) {
    note_idling(menu);
    cpu.measured = format("%.4f %%", menu.cpu_percent);
    cpu.verdict = verdict_of(menu.cpu_percent <= 0.1);
    const std::int64_t all = menu.main_thread_wakeups + menu.other_thread_wakeups;
    const double per_second = static_cast<double>(all) / menu.idle_seconds;
    wakeups.measured = format("%.1f per second (main thread %lld, others %lld in %.0f s)", per_second,
                              static_cast<long long>(menu.main_thread_wakeups),
                              static_cast<long long>(menu.other_thread_wakeups), menu.idle_seconds);
    // Without a blink the threads are added up: 6 wake-ups of the main thread and 3 of others in
    // 10 s are 0.9 a second and meet the goal. With a blink they are judged apart: 45 of the main
    // thread are 4.5 a second and meet it, but one wake-up of another thread is a miss.
    wakeups.verdict =
        verdict_of(goals.blinks ? static_cast<double>(menu.main_thread_wakeups) / menu.idle_seconds <= 8.0 &&
                                      menu.other_thread_wakeups == 0
                                : per_second <= 1.0);
    const bool proportional = goals.proportional;
    // The figure that is judged is also the one printed first; the other follows in brackets for
    // comparison.
    const std::int64_t judged_kb = proportional ? menu.resident.proportional_kb : menu.resident.total_kb;
    memory.measured = proportional
                          ? format("PSS %.2f MB (RSS %.2f MB)", megabytes(menu.resident.proportional_kb),
                                   megabytes(menu.resident.total_kb))
                          : format("%.2f MB (PSS %.2f MB)", megabytes(menu.resident.total_kb),
                                   megabytes(menu.resident.proportional_kb));
    // No limit gives the verdict "no goal" and still shows the memory measured.
    memory.verdict = goal_kb ? verdict_of(judged_kb <= *goal_kb) : Verdict::no_goal;
}

void fill_click_rows(const ClicksAtTheSink& clicks, Row& open, Row& after_close) {
    // Thrown before a figure is taken: time_clicks() sets the reason when either list is empty,
    // and a median or worst of no clicks would say nothing.
    if (!clicks.why_not.empty()) {
        throw std::runtime_error(clicks.why_not);
    }
    note(format("device open: median %.2f ms, worst %.2f ms, best %.2f ms (%zu keys)",
                median_of(clicks.open_ms), worst_of(clicks.open_ms), best_of(clicks.open_ms),
                clicks.open_ms.size()));
    note(format("first after a close: median %.2f ms, worst %.2f ms, best %.2f ms (%zu keys)",
                median_of(clicks.after_close_ms), worst_of(clicks.after_close_ms),
                best_of(clicks.after_close_ms), clicks.after_close_ms.size()));
    open.measured = format("worst %.2f ms (median %.2f, %zu keys)", worst_of(clicks.open_ms),
                           median_of(clicks.open_ms), clicks.open_ms.size());
    open.verdict = verdict_of(worst_of(clicks.open_ms) <= 20.0);
    // The two medians are compared, so that one slow click does not decide the cost of reopening:
    // 14.0 ms after a close and 11.5 ms open give +2.50 ms. A negative difference meets the goal
    // too.
    const double extra = median_of(clicks.after_close_ms) - median_of(clicks.open_ms);
    after_close.measured = format("%+.2f ms (median %.2f ms, worst %.2f)", extra,
                                  median_of(clicks.after_close_ms), worst_of(clicks.after_close_ms));
    after_close.verdict = verdict_of(extra <= 5.0);
}

// The single runs are printed in the order they were made, before the worst of them is judged. One
// slow exit out of the three is therefore a miss, however good the median.
void fill_leave_row(const Leaving& leaving, Row& row) {
    if (!leaving.why_not.empty()) {
        throw std::runtime_error(leaving.why_not);
    }
    std::string runs;
    for (const double run : leaving.runs_ms) {
        runs += format(" %.1f", run);
    }
    note("runs (ms):" + runs);
    row.measured = format("worst %.1f ms (median %.1f, %zu runs)", worst_of(leaving.runs_ms),
                          median_of(leaving.runs_ms), leaving.runs_ms.size());
    row.verdict = verdict_of(worst_of(leaving.runs_ms) <= 100.0);
}

// The window at rest in one size on the sound server, plain and with the CRT look.
struct RestingWindowRows {
    RestingWindowRows(std::string size_name, std::string xvfb_screen, std::vector<std::string> size_options)
        : size(std::move(size_name)),
          screen(std::move(xvfb_screen)),
          options(std::move(size_options)),
          plain_cpu{at("plain, CPU, 10 s"), "at most 0.1 % of a core"},
          crt_cpu{at("--crt, CPU, 10 s"), "at most 0.1 % of a core"},
          wakeups{at("wake-ups, plain and --crt"),
                  "the blink's: main thread at most 8 a second, others none"},
          crt_memory{at("resident memory with --crt"), "at most the plain window's + 2 MB"} {}

    [[nodiscard]] std::string at(const std::string& figure) const {
        return "sound server, window " + size + " at the menu, " + figure;
    }
    [[nodiscard]] std::vector<Row*> all() { return {&plain_cpu, &crt_cpu, &wakeups, &crt_memory}; }

    // Has to stay above the rows: it is initialised first, and at() reads it while the constructor
    // builds their titles.
    std::string size;
    std::string screen;
    std::vector<std::string> options;
    Row plain_cpu;
    Row crt_cpu;
    Row wakeups;
    Row crt_memory;
};

// Once the silence has closed the audio device, all that should run is the cursor's blink,
// which draws one cell and presents its rectangle.
void measure_resting_window(const ToTheMenu& way, RestingWindowRows& rows) {
    // Both readings are kept past the loop, because two of the rows compare them. They start with
    // `reached` false, which is how a run that threw is recognised afterwards.
    AtTheMenu plain;
    AtTheMenu crt;
    for (const bool with_crt : {false, true}) {
        std::vector<std::string> options = rows.options;
        if (with_crt) {
            options.emplace_back("--crt");
        }
        // The CPU row changes with the turn, plain first and then --crt. The wake-up and memory
        // rows are named in both turns, since they need both runs.
        Row& cpu = with_crt ? rows.crt_cpu : rows.plain_cpu;
        // The formatted title is a temporary string; it lives until the whole call of measure() is
        // over, so the pointer from c_str() holds throughout.
        measure(format("crendox-window, %s on a %s virtual screen, %s, sound on, left at the menu:",
                       rows.size.c_str(), rows.screen.c_str(), with_crt ? "--crt" : "plain")
                    .c_str(),
                {&cpu, &rows.wakeups, &rows.crt_memory}, [&] {
                    const WindowAtTheMenu window = measure_window_at_the_menu(
                        CRENDOX_WINDOW_BINARY, kIdleSeconds, {options, rows.screen, way});
                    if (!window.why_not.empty()) {
                        throw std::runtime_error(window.why_not);
                    }
                    note_idling(window.menu);
                    cpu.measured = format("%.4f %%", window.menu.cpu_percent);
                    cpu.verdict = verdict_of(window.menu.cpu_percent <= 0.1);
                    (with_crt ? crt : plain) = window.menu;
                });
    }
    // With one of the two runs missing there is nothing to compare, and this code leaves both rows
    // as they are, though the CPU row of the run that worked is filled.
    if (plain.reached && crt.reached) {
        const auto per_second = [](const AtTheMenu& menu) {
            return static_cast<double>(menu.main_thread_wakeups) / menu.idle_seconds;
        };
        rows.wakeups.measured =
            format("main thread %.1f and %.1f a second; others %lld and %lld in %.0f s", per_second(plain),
                   per_second(crt), static_cast<long long>(plain.other_thread_wakeups),
                   static_cast<long long>(crt.other_thread_wakeups), kIdleSeconds);
        // Both windows have to meet both limits. At 10 s, 45 and 52 wake-ups of the main threads
        // are 4.5 and 5.2 a second and pass, provided that no other thread of either window woke.
        rows.wakeups.verdict = verdict_of(per_second(plain) <= 8.0 && per_second(crt) <= 8.0 &&
                                          plain.other_thread_wakeups == 0 && crt.other_thread_wakeups == 0);
        rows.crt_memory.measured =
            format("%.2f MB (plain %.2f MB; PSS %.2f against %.2f MB)", megabytes(crt.resident.total_kb),
                   megabytes(plain.resident.total_kb), megabytes(crt.resident.proportional_kb),
                   megabytes(plain.resident.proportional_kb));
        // The limit moves with the plain window: with 30,720 kB resident there, --crt may hold up
        // to 32,768 kB.
        rows.crt_memory.verdict = verdict_of(crt.resident.total_kb <= plain.resident.total_kb + 2LL * 1024);
    }
}

// On the bench's own sound server with its null sink, where players are: at the menu once the
// silence has closed the audio device (sound on) and after a no to the sound, and the clicks.
void measure_on_the_sound_server(Report& report, ServerRows& terminal, ServerRows& window,
                                 std::vector<RestingWindowRows>& resting) {
    // The silence that closes the device, and the device's own play-out, with some to spare.
    constexpr int kSettleMs = 5000;
    // A round waits 2.5 s and 0.3 s before its two keys, so the rounds take at least 8 * 2.8 =
    // 22.4 s for each front end, beside the time until the clicks are heard.
    constexpr int kClickRounds = 8;
    constexpr int kLeaveRuns = 3;
    std::printf("A private sound server (pulseaudio with a null sink, in a temporary folder):\n");
    const PrivateSoundServer server;
    if (!server.why_not().empty()) {
        note(server.why_not());
        // Without a server nothing below can be run, so the reason is written into every row of
        // both front ends and of the resting windows, and the explanations are skipped as well.
        for (ServerRows* rows : {&terminal, &window}) {
            for (Row* row : rows->all()) {
                row->measured = "none: " + server.why_not();
            }
        }
        for (RestingWindowRows& rows : resting) {
            for (Row* row : rows.all()) {
                row->measured = "none: " + server.why_not();
            }
        }
        return;
    }
    // Declared after the server, and so destroyed before it: the monitor is gone by the time the
    // server it was made from is taken down.
    SinkMonitor monitor(server);
    // The two ways differ in the first key alone, the answer about the sound. Both leave the
    // program alone for 5 s, so that the device has closed before the idle time, the clicks or the
    // exit are measured.
    const ToTheMenu sound_on{server.environment(), "SS ", kSettleMs};
    const ToTheMenu sound_off{server.environment(), "NS ", kSettleMs};
    measure("crendox, sound on, left at the menu:",
            {&terminal.cpu_on, &terminal.wakeups_on, &terminal.memory_on}, [&] {
                fill_idle_rows(at_the_menu(sound_on), terminal.cpu_on, terminal.wakeups_on,
                               terminal.memory_on, terminal, terminal.memory_goal_on_kb);
            });
    // Kept outside the lambda for the explanation below, which quotes its memory figures.
    AtTheMenu terminal_off;
    measure("crendox, sound off:", {&terminal.cpu_off, &terminal.wakeups_off, &terminal.memory_off}, [&] {
        terminal_off = at_the_menu(sound_off);
        fill_idle_rows(terminal_off, terminal.cpu_off, terminal.wakeups_off, terminal.memory_off, terminal,
                       terminal.memory_goal_kb);
    });
    // The monitor is shared with the window's clicks further down, so the two front ends are timed
    // in the same way and one after the other.
    measure("crendox, keys typed at the menu, each click timed to the sink's monitor:",
            {&terminal.click_open, &terminal.click_after_close}, [&] {
                fill_click_rows(time_clicks_at_the_sink(CRENDOX_BINARY, sound_on, monitor, kClickRounds),
                                terminal.click_open, terminal.click_after_close);
            });
    // The settling time of sound_on matters here: it lets the device close first, so that the
    // click of the key 0 has to open it again, which is the case the row is about.
    measure("crendox, left by the menu's 0 after the silence:", {&terminal.leave},
            [&] { fill_leave_row(time_to_leave(CRENDOX_BINARY, sound_on, kLeaveRuns), terminal.leave); });
    // Turns a window that could not be run into an exception, so the lambdas that use it stop
    // before they fill a row from an empty reading.
    const auto window_at_the_menu = [&](const ToTheMenu& way) {
        const WindowAtTheMenu figures =
            measure_window_at_the_menu(CRENDOX_WINDOW_BINARY, kIdleSeconds, {{}, WindowSetUp{}.screen, way});
        if (!figures.why_not.empty()) {
            throw std::runtime_error(figures.why_not);
        }
        return figures.menu;
    };
    // Holds its first values, zeros, if the measurement throws; the explanation below reads it
    // either way.
    AtTheMenu window_on;
    measure("crendox-window under a virtual X server, sound on, left at the menu:",
            {&window.cpu_on, &window.wakeups_on, &window.memory_on}, [&] {
                window_on = window_at_the_menu(sound_on);
                fill_idle_rows(window_on, window.cpu_on, window.wakeups_on, window.memory_on, window,
                               window.memory_goal_on_kb);
            });
    measure("crendox-window, sound off:", {&window.cpu_off, &window.wakeups_off, &window.memory_off}, [&] {
        fill_idle_rows(window_at_the_menu(sound_off), window.cpu_off, window.wakeups_off, window.memory_off,
                       window, window.memory_goal_kb);
    });
    measure("crendox-window, keys pressed at the menu, each click timed to the sink's monitor:",
            {&window.click_open, &window.click_after_close}, [&] {
                fill_click_rows(
                    time_window_clicks_at_the_sink(CRENDOX_WINDOW_BINARY, sound_on, monitor, kClickRounds),
                    window.click_open, window.click_after_close);
            });
    measure("crendox-window, left by the menu's 0 after the silence:", {&window.leave}, [&] {
        fill_leave_row(time_window_to_leave(CRENDOX_WINDOW_BINARY, sound_on, kLeaveRuns), window.leave);
    });
    // Each size is measured plain and with --crt, which is four windows and four idle times of 10
    // s for the two sizes that main() gives.
    for (RestingWindowRows& rows : resting) {
        measure_resting_window(sound_on, rows);
    }
    if (terminal.memory_off.verdict == Verdict::miss) {
        report.explain(format(
            "Resident memory with the sound off: SDL is unloaded, but the sound server's client library "
            "(libpulse, with libpulsecommon, libdbus and libX11 that it loads) marks itself never to be "
            "unloaded and stays mapped: %.2f MB of the %.2f MB resident are files. By its share of them the "
            "program holds %.2f MB (PSS).",
            megabytes(terminal_off.resident.file_kb), megabytes(terminal_off.resident.total_kb),
            megabytes(terminal_off.resident.proportional_kb)));
    }
    if (window.cpu_on.verdict == Verdict::miss || window.wakeups_on.verdict == Verdict::miss) {
        // The lower bound of 1 s keeps a reading that was not made, with 0 s of idling, from being
        // divided by 0.
        report.explain(format(
            "The window at the menu: its own thread wakes %.1f times a second to blink the cursor, drawing "
            "the cursor's cell and presenting its rectangle, here under Xvfb (%.3f %% of a core); its audio "
            "threads woke "
            "%lld times in %.0f s.",
            static_cast<double>(window_on.main_thread_wakeups) / std::max(1.0, window_on.idle_seconds),
            window_on.cpu_percent, static_cast<long long>(window_on.other_thread_wakeups),
            window_on.idle_seconds));
    }
    // Added whether or not a goal was missed, as it tells how to read the figures, but only when
    // there was a server to measure on.
    report.explain(
        "On the sound server: the audio device closes after 1.5 s of silence and opens again with the next "
        "sound; after a no to the sound it closes for good and SDL is unloaded. A click is timed from the "
        "key "
        "to its first sample as the sink's monitor is read back (parec, 1 ms of latency asked), so the "
        "figure includes the recording's own delay.");
}

void measure_device_use(Row& row) {
    measure(
        "The audio device over one whole playthrough (all five problems to the finale), on the "
        "program's own time with a stand-in device:",
        {&row}, [&] {
            // The same playthrough is run at three paces. All three are noted, and the one at a
            // key a second goes into the table, as its row's name says.
            for (const int pace_ms : {300, 1000, 3000}) {
                const DeviceUse use = device_use_over_a_playthrough(pace_ms);
                note(format("the player taking %d ms over each key: %d openings, %d closes in %.0f s",
                            pace_ms, use.opens, use.closes, static_cast<double>(use.program_ms) / 1000.0));
                if (pace_ms == 1000) {
                    // The first opening is not a reopening: 12 openings are shown as 11
                    // reopenings.
                    row.measured = format("%d closes, %d reopenings in %.0f s", use.closes, use.opens - 1,
                                          static_cast<double>(use.program_ms) / 1000.0);
                    row.verdict = Verdict::no_goal;
                }
            }
        });
}

void measure_start(Row& row) {
    measure("crendox started in a pseudo-terminal, until its first frame has been written:", {&row}, [&] {
        // Judged by the median, so a single slow start, such as a first one from a cold disk
        // cache, does not decide. The runs are printed in their order, where such a start can be
        // seen. Of 20 runs the median is the eleventh in size.
        const StartUp start_up = measure_start_up(CRENDOX_BINARY, kStartUpRuns);
        std::string runs;
        for (const double run : start_up.runs_ms) {
            runs += format(" %.1f", run);
        }
        note("runs (ms):" + runs);
        row.measured = format("median %.1f ms (worst %.1f, %d runs)", start_up.median_ms(),
                              start_up.worst_ms(), kStartUpRuns);
        row.verdict = verdict_of(start_up.median_ms() <= 20.0);
    });
}

void measure_synthesiser(Row& row) {
    measure("The synthesiser rendering the victory tune, best of a few rounds:", {&row}, [&] {
        // All three rates are noted and 48,000 Hz is the one judged. At 500 times real time, a
        // second of sound is rendered in 2 ms.
        for (const int rate : {44100, 48000, 96000}) {
            const double speed = synthesiser_speed(rate);
            note(format("%d Hz: %.0fx real time", rate, speed));
            if (rate == 48000) {
                row.measured = format("%.0fx real time at 48 kHz", speed);
                row.verdict = verdict_of(speed >= 500.0);
            }
        }
    });
}

}  // namespace

}  // namespace crendox::bench

int main() {
    using namespace crendox::bench;
    Report report;
    // The rows are made before their measurements, so a figure that cannot be taken still has its
    // line in the table.
    TimelineRows timeline;
    Row key_click{"key arrival to first click sample leaving the synthesiser", "at most 15 ms"};
    Row realtime_key_click{"the same at a real-time priority (root only)", "at most 15 ms"};
    MenuRows menu;
    Row start_up{"start to first complete frame, terminal", "at most 20 ms"};
    Row synthesiser{"synthesiser speed", "at least 500x real time"};
    // The measurements follow one another and none runs beside the next, because each would
    // disturb the timing, CPU and wake-up figures of the others.
    measure_timeline(report, timeline);
    measure_key_clicks(report, key_click, realtime_key_click);
    measure_menu(menu);
    // The terminal is held to 3 MB of proportional set, the window to 40 MB of resident set and
    // with the allowance for a blinking cursor. Both have their memory goal with the sound on as
    // well as off.
    ServerRows terminal_on_server("terminal", 3, true, true);
    ServerRows window_on_server("window", 40, true, false, true);
    // The window opens at 1280 x 960 on a 1920 x 1080 screen; full screen it fills a 1600 x 1100 one.
    std::vector<RestingWindowRows> resting_windows{{"1280 x 960", "1920x1080x24", {}},
                                                   {"1600 x 1100", "1600x1100x24", {"--full-screen"}}};
    measure_on_the_sound_server(report, terminal_on_server, window_on_server, resting_windows);
    Row device_use{"audio device closes over a whole playthrough, a key a second", "none"};
    measure_device_use(device_use);
    measure_start(start_up);
    measure_synthesiser(synthesiser);
    // The table is printed in this order, not in that of the measurements. The vector holds plain
    // pointers, so the rows have to outlive the call of print().
    std::vector<const Row*> rows{&timeline.victory_drift,
                                 &timeline.title_drift,
                                 &timeline.overshoot,
                                 &timeline.realtime_overshoot,
                                 &key_click,
                                 &realtime_key_click,
                                 &menu.cpu,
                                 &menu.wakeups,
                                 &menu.terminal_memory,
                                 &menu.terminal_proportional,
                                 &menu.window_memory,
                                 &menu.crt_cpu,
                                 &menu.crt_memory,
                                 &start_up,
                                 &synthesiser};
    for (ServerRows* server_rows : {&terminal_on_server, &window_on_server}) {
        const std::vector<Row*> all = server_rows->all();
        rows.insert(rows.end(), all.begin(), all.end());
    }
    // By now resting_windows has to have its final size: if it grew after the pointers were taken,
    // they would lead to rows that had moved.
    for (RestingWindowRows& resting : resting_windows) {
        const std::vector<Row*> all = resting.all();
        rows.insert(rows.end(), all.begin(), all.end());
    }
    rows.push_back(&device_use);
    report.print(rows);
    // The exit status does not tell of missed goals; those stand in the table alone.
    return 0;
}
