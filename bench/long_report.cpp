// crendox-bench-long: the program's sound over a long run on a sound server of the bench's own,
// as a player hears it: keys at the menu for ten minutes, and the whole demo, each figure against
// its goal. `make bench-long` runs it; with --soak it plays the demo round and round instead.
//
//   crendox-bench-long [--servers pulseaudio,pipewire] [--minutes M] [--crendox BINARY]
//   crendox-bench-long --soak MINUTES [--servers pulseaudio] [--crendox BINARY]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "long_figures.h"
#include "report_table.h"
#include "sound_server.h"

namespace crendox::bench {

namespace {

// Both limits are themselves inside the range, since fill_click_rows counts a click only when it
// is strictly below this or strictly above the next. The lengths row spells the same two numbers
// in its goal text, so change them together.
constexpr double kShortestClickMs = 9.5;
constexpr double kLongestClickMs = 10.5;
constexpr int kSettleMs = 5000;

// The defaults hold for whatever the command line leaves out. A soak_minutes of 0 selects the
// ordinary report, and a soak does not read `minutes`.
struct Options {
    std::vector<SoundServerKind> servers{SoundServerKind::pulseaudio, SoundServerKind::pipewire};
    double minutes = 10;
    double soak_minutes = 0;
    std::string binary = CRENDOX_BINARY;
};

// Arguments are taken two at a time, a name and then its value. std::stod throws on a value with
// no number in it, and that exception, like the one for an unknown name, ends in main with exit
// code 2.
Options options_of(int argc, char** argv) {
    Options options;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string_view name = argv[index];
        const std::string value = argv[index + 1];
        if (name == "--servers") {
            // The defaults must go first, or a server that was not asked for would stay in the
            // list. The order comes from the loop below and not from the value, so
            // "pipewire,pulseaudio" still measures pulseaudio first. A value that names neither
            // leaves the list empty.
            options.servers.clear();
            for (const auto kind : {SoundServerKind::pulseaudio, SoundServerKind::pipewire}) {
                if (value.find(name_of(kind)) != std::string::npos) {
                    options.servers.push_back(kind);
                }
            }
        } else if (name == "--minutes") {
            options.minutes = std::stod(value);
        } else if (name == "--soak") {
            options.soak_minutes = std::stod(value);
        } else if (name == "--crendox") {
            options.binary = value;
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    return options;
}

// The rows of one sound server.
struct ServerRows {
    ServerRows(SoundServerKind kind, double minutes)
        : server(kind),
          worst{at(format("key to click over %g min at gaps of 0.2-6 s, worst", minutes)), "at most 20 ms"},
          spread{at("the same, worst minus best"), "at most 2 ms"},
          trend{at("the same, trend of the delay (least squares)"), "at most 0.1 ms per minute"},
          heard{at("the same, clicks heard"), "one for every key"},
          lengths{at("the same, click lengths"), "all 9.5-10.5 ms, none in pieces"},
          demo{at("picture to sound over the whole demo, worst"), "at most 20 ms"} {}

    [[nodiscard]] std::string at(const std::string& figure) const {
        return std::string(name_of(server)) + ", " + figure;
    }
    // The order here is the order of the printed rows. The pointers lead into this object, so it
    // must stay in place for as long as they are used.
    [[nodiscard]] std::vector<Row*> all() { return {&worst, &spread, &trend, &heard, &lengths, &demo}; }

    // This must stay declared before the rows: members are initialised in the order of
    // declaration, and each row's text comes from at(), which reads it.
    SoundServerKind server;
    Row worst;
    Row spread;
    Row trend;
    Row heard;
    Row lengths;
    Row demo;
};

// The delays minute by minute, so that a trend shows where it comes from.
void note_minutes(const std::vector<KeyClick>& clicks) {
    std::map<int, std::vector<const KeyClick*>> by_minute;
    for (const KeyClick& click : clicks) {
        // The cast drops the fraction, so a key at 3.7 minutes is listed under minute 3. The map
        // holds pointers into `clicks`, which outlives it.
        by_minute[static_cast<int>(click.minutes)].push_back(&click);
    }
    for (const auto& [minute, in_it] : by_minute) {
        std::vector<double> delays;
        std::vector<double> lengths;
        for (const KeyClick* click : in_it) {
            delays.push_back(click->delay_ms);
            lengths.push_back(click->length_ms);
        }
        note(format(
            "minute %2d: %2zu keys, delay median %6.2f ms, best %6.2f, worst %6.2f; longest click %.2f ms",
            minute, in_it.size(), median_of(delays), best_of(delays), worst_of(delays), worst_of(lengths)));
    }
}

// A failed run throws its reason before a row is touched, so no row gets a figure from a partial
// run. Otherwise one pass over the clicks collects what all five rows need.
void fill_click_rows(const LongClicks& clicks, ServerRows& rows) {
    if (!clicks.why_not.empty()) {
        throw std::runtime_error(clicks.why_not);
    }
    note_minutes(clicks.heard);
    std::vector<double> delays;
    std::vector<double> lengths;
    int outside = 0;
    int in_pieces = 0;
    for (const KeyClick& click : clicks.heard) {
        delays.push_back(click.delay_ms);
        lengths.push_back(click.length_ms);
        // The whole condition is the test of the ?: operator, so a click adds one at most: 10.6 ms
        // counts, 10.5 ms does not.
        outside += click.length_ms < kShortestClickMs || click.length_ms > kLongestClickMs ? 1 : 0;
        // This counts clicks and not gaps, so a click with two gaps in it still adds one.
        in_pieces += click.gaps > 0 ? 1 : 0;
    }
    rows.worst.measured =
        format("worst %.2f ms (median %.2f, %zu keys)", worst_of(delays), median_of(delays), delays.size());
    rows.worst.verdict = verdict_of(worst_of(delays) <= 20.0);
    // A delay that is the same for every key cancels out here: a best of 12.0 ms and a worst of
    // 13.5 ms give 1.5 ms, which passes.
    const double spread = worst_of(delays) - best_of(delays);
    rows.spread.measured = format("%.2f ms (best %.2f)", spread, best_of(delays));
    rows.spread.verdict = verdict_of(spread <= 2.0);
    const double trend = trend_ms_per_minute(clicks.heard);
    rows.trend.measured = format("%+.3f ms per minute", trend);
    // The sign is dropped for the verdict only, so a delay that shrinks by 0.2 ms per minute
    // misses the goal just as a growing one does.
    rows.trend.verdict = verdict_of(std::abs(trend) <= 0.1);
    rows.heard.measured = format("%zu of %d", clicks.heard.size(), clicks.keys);
    rows.heard.verdict = verdict_of(static_cast<int>(clicks.heard.size()) == clicks.keys);
    rows.lengths.measured = format("longest %.2f ms, shortest %.2f; %d outside, %d in pieces",
                                   worst_of(lengths), best_of(lengths), outside, in_pieces);
    rows.lengths.verdict = verdict_of(outside == 0 && in_pieces == 0);
}

// The offsets in stretches of `bin_s`, so that a drift shows.
void note_offsets(const std::vector<PictureToSound>& offsets, double bin_s) {
    std::map<int, std::vector<double>> by_bin;
    std::map<int, const PictureToSound*> worst;
    for (const PictureToSound& offset : offsets) {
        // With stretches of 30 s, a sound at 95 s gives 95 / 30 = 3.17, cut to 3, and is listed
        // under 90-120 s.
        const int bin = static_cast<int>(offset.seconds / bin_s);
        by_bin[bin].push_back(offset.offset_ms);
        // The first look at a stretch creates a null pointer in the map, so the null test has to
        // come before the comparison. Each stretch in by_bin therefore has an entry in `worst`
        // when the lines are printed. Of equal offsets the earliest stays.
        if (worst[bin] == nullptr || offset.offset_ms > worst[bin]->offset_ms) {
            worst[bin] = &offset;
        }
    }
    for (const auto& [bin, in_it] : by_bin) {
        note(format(
            "%5.0f-%5.0f s: %4zu sounds, picture to sound median %6.2f ms, best %6.2f, worst %6.2f (at "
            "%.3f s)",
            bin * bin_s, (bin + 1) * bin_s, in_it.size(), median_of(in_it), best_of(in_it), worst_of(in_it),
            worst[bin]->seconds));
    }
}

std::vector<double> offsets_ms(const std::vector<PictureToSound>& offsets) {
    std::vector<double> values;
    values.reserve(offsets.size());
    for (const PictureToSound& offset : offsets) {
        values.push_back(offset.offset_ms);
    }
    return values;
}

void measure_server(ServerRows& rows, const Options& options) {
    std::printf("A private sound server, %s with a null sink, in a temporary folder:\n",
                name_of(rows.server));
    // Declared before the monitor that is built on it, so that it is destroyed after it. Both last
    // until the function returns, which covers the two measurements.
    const PrivateSoundServer server(rows.server);
    if (!server.why_not().empty()) {
        note(server.why_not());
        // Every row gets the reason in place of a figure, so the report still shows this server
        // and run goes on to the next one.
        for (Row* row : rows.all()) {
            row->measured = "none: " + server.why_not();
        }
        return;
    }
    SinkMonitor monitor(server);
    const std::vector<int> gaps = mixed_gaps_ms(options.minutes);
    measure(format("crendox at the menu, sound on, %zu keys it ignores at gaps of 0.2-6 s (seed fixed), each "
                   "click found at the sink's monitor:",
                   gaps.size())
                .c_str(),
            {&rows.worst, &rows.spread, &rows.trend, &rows.heard, &rows.lengths}, [&] {
                // The rows filled here are the five listed above for this step. A sixth filled by
                // fill_click_rows would have to join that list.
                fill_click_rows(time_clicks_at_mixed_gaps(
                                    options.binary, {server.environment(), "SS ", kSettleMs}, monitor, gaps),
                                rows);
            });
    measure(
        "crendox --demo, each sound's onset at the monitor against its moment, as its frame reaches the "
        "terminal:",
        {&rows.demo}, [&] {
            const DemoRun demo = play_the_demo(options.binary, server.environment(), monitor);
            if (!demo.why_not.empty()) {
                throw std::runtime_error(demo.why_not);
            }
            note_offsets(demo.offsets, 30);
            const std::vector<double> offsets = offsets_ms(demo.offsets);
            // Strictly over 20, to agree with the verdict, which accepts 20.0 itself. The count is
            // a signed difference type, hence %td in the format.
            const auto over =
                std::count_if(offsets.begin(), offsets.end(), [](double offset) { return offset > 20.0; });
            rows.demo.measured = format(
                "worst %.2f ms (median %.2f, %td over 20 ms; %zu of %d sounds, %.0f s)", worst_of(offsets),
                median_of(offsets), over, offsets.size(), demo.sounds, demo.seconds);
            rows.demo.verdict = verdict_of(worst_of(offsets) <= 20.0);
        });
}

// A sound the program makes that was not heard whole.
void note_fault(const RoundFault& fault) {
    // The two optionals give three cases: both set is a sound heard but not as meant, only `meant`
    // is a missing one, and only `heard` is one astray. Pieces are gaps plus one, so two gaps
    // print as 3 pieces.
    std::string meant = "astray";
    if (fault.meant) {
        meant = format("%d Hz, %.2f ms in %d piece(s)", fault.meant->hz, fault.meant->length_ms,
                       fault.meant->gaps + 1);
    }
    std::string heard = "missing";
    if (fault.heard) {
        heard = format("heard %.2f ms in %d piece(s)", fault.heard->length_ms, fault.heard->gaps + 1);
        // A sound astray has no place in the round to be late against, so the lateness is printed
        // only when both are set.
        if (fault.meant) {
            heard += format(", %+.1f ms from its place", fault.late_ms);
        }
    }
    note(format("    at %7.3f s: %s: %s", fault.at_s, meant.c_str(), heard.c_str()));
}

// Every round's sounds against the program's own.
void note_rounds(const SoakRun& soak) {
    constexpr std::size_t kFaultsShown = 20;
    std::printf(
        "Rounds of the demo, %d sounds each as the program makes them, each matched by its time in "
        "the round%s:\n",
        soak.meant, soak.rounds.empty() ? " (none whole: its first page was not found again)" : "");
    // Only the four fault counts are summed. Lateness stays with its round, because it is measured
    // against that round's own lag.
    RoundFigures all;
    for (const SoakRun::Round& round : soak.rounds) {
        const RoundFigures& figures = round.figures;
        note(
            format("from %5.1f min: %d heard, %d missing, %d cut short, %d in pieces, %d astray; latest "
                   "%.1f ms behind the round's lag (at %.1f s)",
                   round.minutes, figures.heard, figures.missing, figures.cut, figures.broken, figures.astray,
                   figures.worst_late_ms, figures.worst_late_at_s));
        // The limit shortens the list and not the counts: a round with 50 faults prints 20 of
        // them, and the totals below still include all 50. std::min needs both arguments of one
        // type, which is why the limit is a std::size_t.
        for (std::size_t index = 0; index < std::min(kFaultsShown, figures.faults.size()); ++index) {
            note_fault(figures.faults[index]);
        }
        all.missing += figures.missing;
        all.cut += figures.cut;
        all.broken += figures.broken;
        all.astray += figures.astray;
    }
    note(format("%zu whole rounds: %d sounds missing, %d cut short, %d in pieces, %d astray",
                soak.rounds.size(), all.missing, all.cut, all.broken, all.astray));
}

void note_soak(const SoakRun& soak) {
    std::printf("Resident memory:\n");
    // One sample in ten is printed, from the first on: 25 samples give those at 0, 10 and 20.
    for (std::size_t index = 0; index < soak.memory.size(); index += 10) {
        const SoakRun::Memory& sample = soak.memory[index];
        note(format("%5.1f min: RSS %.2f MB, of which %.2f MB private", sample.minutes,
                    static_cast<double>(sample.resident.total_kb) / 1024.0,
                    static_cast<double>(sample.resident.anonymous_kb) / 1024.0));
    }
    // front() and back() need at least one sample. The peak is taken over all the samples, so it
    // can be higher than any line printed above.
    if (!soak.memory.empty()) {
        std::int64_t most = 0;
        for (const SoakRun::Memory& sample : soak.memory) {
            most = std::max(most, sample.resident.total_kb);
        }
        note(format("first %.2f MB, last %.2f MB, most %.2f MB (%zu samples)",
                    static_cast<double>(soak.memory.front().resident.total_kb) / 1024.0,
                    static_cast<double>(soak.memory.back().resident.total_kb) / 1024.0,
                    static_cast<double>(most) / 1024.0, soak.memory.size()));
    }
    std::printf("Picture to sound:\n");
    // Stretches of five minutes here, against 30 s for the single demo.
    note_offsets(soak.offsets, 300);
    const std::vector<double> offsets = offsets_ms(soak.offsets);
    note(format("all: median %.2f ms, best %.2f, worst %.2f (%zu sounds)", median_of(offsets),
                best_of(offsets), worst_of(offsets), offsets.size()));
    note_rounds(soak);
}

// A soak uses one server, the first chosen, or pulseaudio when the list is empty. With no server
// there is nothing to report, so it returns 1, whereas the ordinary report prints its rows and
// returns 0.
int soak(const Options& options) {
    const SoundServerKind kind =
        options.servers.empty() ? SoundServerKind::pulseaudio : options.servers.front();
    std::printf("crendox --demo --loop for %.0f minutes on a private %s with a null sink:\n",
                options.soak_minutes, name_of(kind));
    const PrivateSoundServer server(kind);
    if (!server.why_not().empty()) {
        note(server.why_not());
        return 1;
    }
    SinkMonitor monitor(server);
    note_soak(soak_the_demo(options.binary, server.environment(), monitor, options.soak_minutes));
    return 0;
}

int run(const Options& options) {
    if (options.soak_minutes > 0) {
        return soak(options);
    }
    // Each ServerRows has its own allocation, so it stays put when the vector grows, and the row
    // pointers gathered below remain good until the report is printed.
    std::vector<std::unique_ptr<ServerRows>> servers;
    for (const SoundServerKind kind : options.servers) {
        servers.push_back(std::make_unique<ServerRows>(kind, options.minutes));
        measure_server(*servers.back(), options);
    }
    std::vector<const Row*> rows;
    for (const auto& server : servers) {
        for (const Row* row : server->all()) {
            rows.push_back(row);
        }
    }
    Report report;
    report.explain(
        "A click is timed from the key to its first sample read back from the sink's monitor (parec, 1 ms of "
        "latency asked), so the figure includes the recording's own delay; a sound ends where 5 ms of quiet "
        "follow, and a quiet quarter millisecond inside it breaks it in pieces. Picture to sound: each sound "
        "after 5 ms of quiet against its moment, the program time of the last sound due before it in the "
        "demo as the scripted platform plays it, placed on the terminal's clock by the moment the opening "
        "page's first word reached the terminal (a frame reaches it a fraction of a millisecond after its "
        "moment).");
    report.print(rows);
    return 0;
}

}  // namespace

}  // namespace crendox::bench

// The exit code is 0 once a report or soak is done, whatever the verdicts, 1 when a soak has no
// server, and 2 when an exception gets this far.
int main(int argc, char** argv) {
    using namespace crendox::bench;
    try {
        return run(options_of(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "crendox-bench-long: %s\n", error.what());
        return 2;
    }
}
