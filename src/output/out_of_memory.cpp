#include "output/out_of_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include "output/stop_signals.h"

namespace {

std::terminate_handler EndAsBefore = nullptr;

bool EscapedForWantOfMemory() {
    const std::exception_ptr escaped = std::current_exception();
    if (escaped == nullptr) return false;
    try {
        std::rethrow_exception(escaped);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

// The unwinding is gone by now and the heap may be full: the message is
// written as it is, and the process ends without its destructors.
[[noreturn]] void OnTerminate() {
    static std::atomic<bool> ending{false};
    if (EscapedForWantOfMemory()) {
        // Two threads out of memory at once: the first ends the process.
        if (ending.exchange(true))
            for (;;) pause();
        static constexpr char MESSAGE[] = "tarnwick: out of memory: the run was stopped, its outputs cut short\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1);
        RemoveTemporaryFilesNow();
        _exit(1);
    }
    if (EndAsBefore != nullptr) EndAsBefore();
    std::abort();
}

}  // namespace

void EndRunOutOfMemoryWithAMessage() { EndAsBefore = std::set_terminate(OnTerminate); }
