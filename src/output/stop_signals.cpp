#include "output/stop_signals.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

// Shared by every thread and the handler, whichever thread it runs on:
// process-wide, not per thread. Lock-free, so safe in a handler.
std::atomic<int> WritesInProgress{0};
std::atomic<int> HeldSignal{0};
std::atomic<bool> FinishingRun{false};

// The temporary files a forced stop removes: fixed room, as the handler
// may not allocate.
constexpr int REMOVALS = 4;
char RemovalPaths[REMOVALS][PATH_MAX];
std::atomic<bool> RemovalUsed[REMOVALS];

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Back to the default action, and the signal again: the process ends by
// it (from the handler, once the handler returns).
void StopBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void RemoveTemporaryFiles() {
    for (int i = 0; i < REMOVALS; ++i)
        if (RemovalUsed[i].load()) unlink(RemovalPaths[i]);
}

// The handler holds the signal first and then looks for a write; the end
// of a write is counted first and then looks for a held signal. Either
// side sees the other, so a signal is never lost between them. A run that
// finishes on a signal only holds the first one.
extern "C" void OnStopSignal(int signal) {
    if (FinishingRun.load()) {
        int none = 0;
        if (HeldSignal.compare_exchange_strong(none, signal)) return;
        RemoveTemporaryFiles();
        StopBySignal(signal);
        return;
    }
    HeldSignal.store(signal);
    if (WritesInProgress.load() == 0) StopBySignal(signal);
}

}  // namespace

void HoldStopSignalsDuringWrites() {
    for (const int signal : STOP_SIGNALS) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

void FinishRunOnStopSignals() { FinishingRun.store(true); }

const std::atomic<int>& StopSignalFlag() { return HeldSignal; }

void EndByHeldStopSignal() {
    if (const int signal = HeldSignal.load(); signal != 0) StopBySignal(signal);
}

void RemoveIfForcedToStop(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (int i = 0; i < REMOVALS; ++i) {
        if (RemovalUsed[i].load()) continue;
        std::memcpy(RemovalPaths[i], path.c_str(), path.size() + 1);
        RemovalUsed[i].store(true);
        return;
    }
}

void ForgetRemoval(const std::string& path) {
    for (int i = 0; i < REMOVALS; ++i)
        if (RemovalUsed[i].load() && path == RemovalPaths[i]) RemovalUsed[i].store(false);
}

void BeginOutputWrite() {
    WritesInProgress.fetch_add(1);
}

void EndOutputWrite() {
    WritesInProgress.fetch_sub(1);
    if (FinishingRun.load()) return;
    if (const int signal = HeldSignal.load(); signal != 0) StopBySignal(signal);
}

void RemoveTemporaryFilesNow() { RemoveTemporaryFiles(); }
