/*
 * Keeps one status line on a terminal's standard error, rewritten in place. StartProgress decides
 * whether updates do anything; each update then passes two time gates before printing, and
 * EndProgress erases what was printed. They share one per-thread state, so these calls belong on
 * the same thread.
 */
#include "driver/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "driver/run.h"
#include "pgn/char_source.h"

namespace {

constexpr double FIRST_SHOWN_AFTER = 1.0;  // seconds
constexpr double SHOWN_EVERY = 0.25;

struct ProgressState {
    bool Enabled;
    bool Shown;
    double Start;
    double LastShown;
    unsigned long long TotalBytes;  // 0 when unknown
};

constinit thread_local ProgressState Progress{};

double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void StartProgress(int inputDescriptor) {
    Progress = ProgressState{};
    Progress.Enabled = isatty(STDERR_FILENO) == 1;
    if (!Progress.Enabled) return;
    struct stat info;
    if (fstat(inputDescriptor, &info) == 0 && S_ISREG(info.st_mode))
        Progress.TotalBytes = static_cast<unsigned long long>(info.st_size);
    Progress.Start = Now();
    Progress.LastShown = Progress.Start;
}

void UpdateProgress() {
    if (Progress.Enabled) UpdateProgressAt(InputBytesRead());
}

void UpdateProgressAt(unsigned long long bytesRead) {
    if (!Progress.Enabled) return;
    const double now = Now();
    const double elapsed = now - Progress.Start;
    // Updates at 0.9, 1.0, 1.1 and 1.3 s print at 1.0 and 1.3 only. The first test also keeps
    // elapsed above zero for the games/s division below.
    if (elapsed < FIRST_SHOWN_AFTER || now - Progress.LastShown < SHOWN_EVERY) return;
    Progress.LastShown = now;
    Progress.Shown = true;
    const double megabytes = static_cast<double>(bytesRead) / 1e6;
    char size[96] = "";
    // An empty or non-regular input leaves the total at 0, which must not reach the division.
    if (Progress.TotalBytes > 0)
        std::snprintf(size, sizeof size, " of %.1f MB (%.0f%%)", static_cast<double>(Progress.TotalBytes) / 1e6,
                      100.0 * static_cast<double>(bytesRead) / static_cast<double>(Progress.TotalBytes));
    // The closing escape erases the tail of a longer earlier line.
    std::fprintf(stderr, "\rtarnwick: %.1f MB%s read, %lld games, %lld reported, %.0f games/s\033[K", megabytes, size,
                 static_cast<long long>(GameNumber), static_cast<long long>(ReportedCount),
                 static_cast<double>(GameNumber) / elapsed);
    std::fflush(stderr);
}

void EndProgress() {
    if (!Progress.Shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    // A repeated call then writes nothing.
    Progress.Shown = false;
}
