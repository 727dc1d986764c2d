// What the kernel says of a running process (CPU time, wake-ups, memory), for the bench's idle and
// soak figures.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace crendox::bench {

// What the kernel says of a running process, from /proc.
struct ProcessCost {
    struct OfThread {
        std::int64_t cpu_ns = 0;   // from its schedstat
        std::int64_t wakeups = 0;  // voluntary context switches
    };
    std::int64_t cpu_ns = 0;  // all its threads
    std::int64_t main_thread_wakeups = 0;
    std::int64_t other_thread_wakeups = 0;
    int threads = 0;
    int ended_threads = 0;                      // since the earlier reading, in cost_between
    std::map<std::string, OfThread> by_thread;  // by thread id
};
[[nodiscard]] ProcessCost process_cost(pid_t pid);
// What the threads alive at `after` cost since `before`, one born meanwhile from its start; the
// last moments of a thread that ended meanwhile are not seen, so those are counted as ended.
[[nodiscard]] ProcessCost cost_between(const ProcessCost& before, const ProcessCost& after, pid_t pid);

// The resident set, VmRSS, in kB; RssFile is the part that is shared libraries and other files,
// of which the largest few are named, by their file names. The proportional set counts each
// shared page as the share of it that falls to this process.
struct Resident {
    std::int64_t total_kb = 0;
    std::int64_t proportional_kb = 0;
    std::int64_t anonymous_kb = 0;
    std::int64_t file_kb = 0;
    std::vector<std::pair<std::string, std::int64_t>> largest_files;
};
[[nodiscard]] Resident resident_memory(pid_t pid);

}  // namespace crendox::bench
