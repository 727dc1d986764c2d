// Pieces of the program timed on the real clock in a pseudo-terminal, for the bench's timeline
// figures.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace crendox::bench {

// A piece of the program timed on the terminal front end in a pseudo-terminal (see in_terminal.cpp).
struct TimedPiece {
    std::string piece;
    std::int64_t program_ms = 0;
    int waits = 0;
    double drift_ms = 0;  // the waits' lateness at the close against the opening
    double last_wait_late_ms = 0;
    double worst_overshoot_ms = 0;
    std::size_t sound_changes = 0;
    std::int64_t worst_placement_samples = 0;
    int waits_over_1ms = 0;
    // The latest wait: its place in the run, its length, how late the program came to it, and
    // how long within it the program's thread ran and waited for a processor.
    int worst_wait_index = 0;
    int worst_wait_ms = 0;
    double worst_wait_entry_late_ms = 0;
    double worst_wait_ran_ms = 0;
    double worst_wait_queued_ms = 0;
};
// `piece` is "victory" or "title"; each run is a program of its own, at a real-time priority
// when `realtime` is set.
[[nodiscard]] std::vector<TimedPiece> time_piece(const std::string& harness, const std::string& piece,
                                                 int runs, bool realtime = false);

// The machine's own lateness: a bare thread of this program sleeping to absolute deadlines 1 ms
// apart, from its start to its finish, alongside whatever else is measured meanwhile; at a
// real-time priority when `realtime` is set and permitted.
struct BareSleeps {
    bool realtime = false;
    int waits = 0;
    double worst_ms = 0;
    int over_1ms = 0;
    int over_2ms = 0;
};
class BareSleeper {
public:
    explicit BareSleeper(bool realtime = false);
    ~BareSleeper();
    BareSleeper(const BareSleeper&) = delete;
    BareSleeper& operator=(const BareSleeper&) = delete;
    BareSleeper(BareSleeper&&) = delete;
    BareSleeper& operator=(BareSleeper&&) = delete;

    BareSleeps finish();

private:
    std::atomic<bool> done_{false};
    BareSleeps sleeps_;
    std::thread thread_;
};

// Key arrival at the terminal to the first sample of its click, for each key typed.
struct KeyToClick {
    std::vector<double> left_synthesiser_ms;  // the buffer holding it left the synthesiser
    std::vector<double> due_at_device_ms;     // the device is to take it
    double device_latency_ms = 0;
    int device_frames = 0;
    int device_rate = 0;
};
[[nodiscard]] KeyToClick time_key_clicks(const std::string& harness, int keys, bool realtime = false);

}  // namespace crendox::bench
