#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace crendox::bench {

// What the kernel says of a running process, from /proc.
struct ProcessCost {
    std::int64_t cpu_ns = 0;               // all its threads, from each thread's schedstat
    std::int64_t main_thread_wakeups = 0;  // voluntary context switches of the main thread
    std::int64_t other_thread_wakeups = 0;
    int threads = 0;
};
[[nodiscard]] ProcessCost process_cost(pid_t pid);

// The resident set, VmRSS, in kB; RssFile is the part that is shared libraries and other files,
// of which the largest few are named, by their file names.
struct Resident {
    std::int64_t total_kb = 0;
    std::int64_t anonymous_kb = 0;
    std::int64_t file_kb = 0;
    std::vector<std::pair<std::string, std::int64_t>> largest_files;
};
[[nodiscard]] Resident resident_memory(pid_t pid);

}  // namespace crendox::bench
