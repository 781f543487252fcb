/*
 * Keeps one status line that overwrites itself, with all its state in the caller's Progress.
 * StartProgress must come first: it resets that state and decides whether UpdateProgress draws at
 * all. EndProgress acts only after a draw.
 */
#include "run/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr double FIRST_SHOWN_AFTER = 1.0;  // seconds
constexpr double SHOWN_EVERY = 0.25;

// Monotonic, so setting the system clock during a run cannot distort the intervals.
double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void StartProgress(Progress& progress, int inputDescriptor) {
    progress = Progress{};
    progress.Enabled = isatty(STDERR_FILENO) == 1;
    if (!progress.Enabled) return;
    struct stat info;
    if (fstat(inputDescriptor, &info) == 0 && S_ISREG(info.st_mode))
        progress.TotalBytes = static_cast<unsigned long long>(info.st_size);
    progress.Start = Now();
    progress.LastShown = progress.Start;
}

void UpdateProgress(Progress& progress, unsigned long long bytesRead, std::int64_t games, std::int64_t reported) {
    if (!progress.Enabled) return;
    const double now = Now();
    const double elapsed = now - progress.Start;
    // Past this test elapsed is at least 1, so the games/s division never meets zero.
    if (elapsed < FIRST_SHOWN_AFTER || now - progress.LastShown < SHOWN_EVERY) return;
    progress.LastShown = now;
    progress.Shown = true;
    const double megabytes = static_cast<double>(bytesRead) / 1e6;
    char size[96] = "";
    // With 50 MB read of 200 MB this gives " of 200.0 MB (25%)"; a pipe or empty file leaves it
    // blank.
    if (progress.TotalBytes > 0)
        std::snprintf(size, sizeof size, " of %.1f MB (%.0f%%)", static_cast<double>(progress.TotalBytes) / 1e6,
                      100.0 * static_cast<double>(bytesRead) / static_cast<double>(progress.TotalBytes));
    // The carriage return restarts the line, and the closing escape erases what a longer earlier
    // one left.
    std::fprintf(stderr, "\rtarnwick: %.1f MB%s read, %lld games, %lld reported, %.0f games/s\033[K", megabytes, size,
                 static_cast<long long>(games), static_cast<long long>(reported),
                 static_cast<double>(games) / elapsed);
    std::fflush(stderr);
}

void EndProgress(Progress& progress) {
    if (!progress.Shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progress.Shown = false;
}
