/*
 * Reads what a process has cost in processor time and wakeups, and what it holds in memory, from
 * its files under /proc. Costs are gathered thread by thread as running totals, and the figures
 * for a span are the difference of two such readings, matched by thread id. A single reading goes
 * through the same subtraction, against an empty one. Memory is a reading of the moment and needs
 * no earlier one.
 */
#include "proc_figures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace crendox::bench {

namespace {

// The number after "name:" in a /proc status file, or 0.
std::int64_t status_field(const std::filesystem::path& status, std::string_view name) {
    // A file that cannot be opened yields no lines, so a process that has gone reads as 0.
    std::ifstream file(status);
    std::string line;
    while (std::getline(file, line)) {
        // The colon must follow at once, so "Pss" does not match a line that starts "Pss_Anon:".
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
            line[name.size()] == ':') {
            return std::stoll(line.substr(name.size() + 1));
        }
    }
    return 0;
}

// The first number in schedstat is the time spent running, in nanoseconds. It stays 0 if the file
// cannot be read.
std::int64_t schedstat_run_ns(const std::filesystem::path& task) {
    std::ifstream file(task / "schedstat");
    std::int64_t run_ns = 0;
    file >> run_ns;
    return run_ns;
}

constexpr std::size_t kLargestFiles = 8;

// The files mapped into a process, by the kB of each that is resident, the largest first.
std::vector<std::pair<std::string, std::int64_t>> largest_files(const std::filesystem::path& smaps) {
    std::map<std::string, std::int64_t> resident;
    std::ifstream file(smaps);
    std::string mapping;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Rss:") {
            std::int64_t kilobytes = 0;
            fields >> kilobytes;
            if (!mapping.empty()) {
                // A library is mapped in several parts, and their sizes add up under its file
                // name.
                resident[mapping] += kilobytes;
            }
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            // A mapping's first line: range, permissions, offset, device, inode, then its path.
            std::string skipped;
            std::string path;
            fields >> skipped >> skipped >> skipped >> skipped >> path;
            // Memory with no file behind it, such as [heap], gets an empty name, and its Rss line
            // is then passed over.
            mapping =
                path.empty() || path.front() != '/' ? "" : std::filesystem::path(path).filename().string();
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> largest(resident.begin(), resident.end());
    std::sort(largest.begin(), largest.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    largest.resize(std::min(largest.size(), kLargestFiles));
    return largest;
}

}  // namespace

ProcessCost process_cost(pid_t pid) {
    ProcessCost cost;
    const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const ProcessCost::OfThread thread{schedstat_run_ns(task.path()),
                                           status_field(task.path() / "status", "voluntary_ctxt_switches")};
        cost.by_thread[task.path().filename().string()] = thread;
    }
    return cost_between({}, cost, pid);
}

// A thread absent from `before` counts from zero, and one absent from `after` adds only to
// ended_threads. If A goes from 5 to 9 ms, B ends and C appears with 2 ms, the result is 6 ms, two
// threads and one ended.
ProcessCost cost_between(const ProcessCost& before, const ProcessCost& after, pid_t pid) {
    ProcessCost cost;
    for (const auto& [id, thread] : after.by_thread) {
        const auto earlier = before.by_thread.find(id);
        const ProcessCost::OfThread from =
            earlier == before.by_thread.end() ? ProcessCost::OfThread{} : earlier->second;
        cost.cpu_ns += thread.cpu_ns - from.cpu_ns;
        (id == std::to_string(pid) ? cost.main_thread_wakeups : cost.other_thread_wakeups) +=
            thread.wakeups - from.wakeups;
        ++cost.threads;
    }
    // The totals are kept, not the differences, so that the result of process_cost can serve as
    // `before` or `after` later.
    cost.by_thread = after.by_thread;
    cost.ended_threads = static_cast<int>(
        std::count_if(before.by_thread.begin(), before.by_thread.end(),
                      [&](const auto& thread) { return !after.by_thread.contains(thread.first); }));
    return cost;
}

Resident resident_memory(pid_t pid) {
    const std::filesystem::path process = std::filesystem::path("/proc") / std::to_string(pid);
    const std::filesystem::path status = process / "status";
    return {status_field(status, "VmRSS"), status_field(process / "smaps_rollup", "Pss"),
            status_field(status, "RssAnon"), status_field(status, "RssFile"),
            largest_files(process / "smaps")};
}

}  // namespace crendox::bench
