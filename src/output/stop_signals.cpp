#include "output/stop_signals.h"

#include <atomic>
#include <csignal>

namespace {

// Shared by every thread and the handler, whichever thread it runs on:
// process-wide, not per thread. Lock-free, so safe in a handler.
std::atomic<int> WritesInProgress{0};
std::atomic<int> HeldSignal{0};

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

// The handler holds the signal first and then looks for a write; the end
// of a write is counted first and then looks for a held signal. Either
// side sees the other, so a signal is never lost between them.
extern "C" void OnStopSignal(int signal) {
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

void BeginOutputWrite() {
    WritesInProgress.fetch_add(1);
}

void EndOutputWrite() {
    WritesInProgress.fetch_sub(1);
    if (const int signal = HeldSignal.load(); signal != 0) StopBySignal(signal);
}
