// crendox-bench-hot: the paths the program runs most, on Google Benchmark: writes to the screen
// model with its scroll, the terminal front end presenting a frame into a pseudo-terminal, and
// the speaker synthesiser.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/audio_output.h"
#include "audio/render_log.h"
#include "audio/speaker_synth.h"
#include "frontends/terminal/terminal.h"
#include "platform/screen_buffer.h"
#include "pseudo_terminal.h"
#include "sound_figures.h"

namespace crendox::bench {

namespace {

constexpr std::string_view kLine = "     O que se segue  sao alguns  dos problemas  que os nossos  criadores";

// A page written from the bottom row, each line scrolling the screen up, as the menu and the
// instruction pages are.
void ScreenLinesWithScroll(benchmark::State& state) {
    ScreenBuffer screen;
    screen.move_cursor(1, kScreenRows);
    while (state.KeepRunning()) {
        screen.write(kLine);
        screen.line_break();
        benchmark::DoNotOptimize(screen.cell(kScreenRows - 2, 5));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size()));
}
BENCHMARK(ScreenLinesWithScroll);

// A glyph put at a cell, as the title's animations draw.
void ScreenGlyphsAtCells(benchmark::State& state) {
    ScreenBuffer screen;
    int cell = 0;
    while (state.KeepRunning()) {
        screen.move_cursor(cell % kScreenColumns + 1, cell / kScreenColumns % 24 + 1);
        screen.write(static_cast<std::uint8_t>('A' + cell % 26));
        ++cell;
    }
    benchmark::DoNotOptimize(screen.cell(0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScreenGlyphsAtCells);

// Standard input and output moved onto a pseudo-terminal of 80 x 25 for as long as it lives,
// its output read away as a terminal window reads it.
class InPseudoTerminal {
public:
    InPseudoTerminal() : saved_in_(dup(STDIN_FILENO)), saved_out_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        setenv("TERM", "xterm-256color", 1);  // NOLINT(concurrency-mt-unsafe): before any thread of ours
        const int slave = open(terminal_.slave_name().c_str(),
                               O_RDWR | O_NOCTTY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
    }
    ~InPseudoTerminal() {
        std::fflush(stdout);
        dup2(saved_in_, STDIN_FILENO);
        dup2(saved_out_, STDOUT_FILENO);
        close(saved_in_);
        close(saved_out_);
    }
    InPseudoTerminal(const InPseudoTerminal&) = delete;
    InPseudoTerminal& operator=(const InPseudoTerminal&) = delete;
    InPseudoTerminal(InPseudoTerminal&&) = delete;
    InPseudoTerminal& operator=(InPseudoTerminal&&) = delete;

    // All written so far, once the terminal has read it.
    [[nodiscard]] std::size_t bytes_written() {
        output_.wait_for_quiet(20, 1000);
        return output_.size();
    }

private:
    PseudoTerminal terminal_;
    TerminalOutput output_{terminal_.master()};
    int saved_in_;
    int saved_out_;
};

enum class Change { nothing, one_cell, one_row, whole_screen };

void change_screen(Terminal& terminal, Change change, int frame) {
    const auto glyph = static_cast<std::uint8_t>('A' + frame % 26);
    switch (change) {
        case Change::nothing: break;
        case Change::one_cell:
            terminal.move_cursor(frame % kScreenColumns + 1, 12);
            terminal.write(glyph);
            break;
        case Change::one_row:
            terminal.move_cursor(1, 12);
            for (int column = 0; column < kScreenColumns; ++column) {
                terminal.write(static_cast<std::uint8_t>(glyph + column % 3));
            }
            break;
        case Change::whole_screen:
            terminal.set_ink(frame % 15 + 1);
            terminal.move_cursor(1, kScreenRows);
            for (int row = 0; row < kScreenRows; ++row) {
                terminal.write(kLine.substr(static_cast<std::size_t>((frame + row) % 7)));
                terminal.line_break();
            }
            break;
    }
}

// The terminal front end presenting a frame: comparing the screen model with what is shown,
// handing the changed rows to the terminal library, and its writing them into the terminal.
void TerminalFrame(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    InPseudoTerminal pseudo_terminal;
    std::size_t written_before = 0;
    {
        Terminal terminal;
        terminal.show_last_frame();
        written_before = pseudo_terminal.bytes_written();
        int frame = 0;
        while (state.KeepRunning()) {
            change_screen(terminal, change, frame++);
            terminal.show_last_frame();
        }
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(pseudo_terminal.bytes_written() - written_before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(TerminalFrame)
    ->ArgName("change")
    ->Arg(static_cast<int>(Change::nothing))
    ->Arg(static_cast<int>(Change::one_cell))
    ->Arg(static_cast<int>(Change::one_row))
    ->Arg(static_cast<int>(Change::whole_screen))
    ->Unit(benchmark::kMicrosecond);

void count_real_time(benchmark::State& state, int rate, std::int64_t samples) {
    state.SetItemsProcessed(samples);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
}

// One buffer of the audio device, at the size and rate the audio output asks for, with a tone
// sounding or with the speaker quiet.
void SynthBuffer(benchmark::State& state) {
    constexpr int kRate = AudioOutput::kWantedRate;
    const bool sounding = state.range(0) != 0;
    SpeakerSynth synth(kRate);
    if (sounding) {
        synth.change(1000);
    }
    std::vector<float> buffer(AudioOutput::kWantedFrames);
    while (state.KeepRunning()) {
        synth.render(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    count_real_time(state, kRate, state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(SynthBuffer)->ArgName("sounding")->Arg(1)->Arg(0);

// The whole victory tune, every change placed at its own sample.
void SynthVictoryTune(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const Tune tune = victory_tune_log();
    std::int64_t samples = 0;
    while (state.KeepRunning()) {
        const std::vector<float> rendered = render_speaker_log(tune.log, rate, tune.end_ms);
        samples += static_cast<std::int64_t>(rendered.size());
        benchmark::DoNotOptimize(rendered.data());
    }
    count_real_time(state, rate, samples);
}
BENCHMARK(SynthVictoryTune)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace crendox::bench

BENCHMARK_MAIN();
