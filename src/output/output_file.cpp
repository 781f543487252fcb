#include "output/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "output/stop_signals.h"

bool FlushFile(OutputFile& file) {
    if (file.Pending.empty()) return !file.WriteFailed;
    if (file.Held != nullptr) {
        *file.Held += file.Pending;
        file.Pending.clear();
        return true;
    }
    std::size_t done = 0;
    BeginOutputWrite();
    while (!file.WriteFailed && done < file.Pending.size()) {
        const ssize_t count = write(file.Descriptor, file.Pending.data() + done, file.Pending.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            file.WriteFailed = true;
            file.WriteError = count < 0 ? errno : ENOSPC;
        }
    }
    EndOutputWrite();
    file.Pending.clear();
    return !file.WriteFailed;
}

bool CloseFile(OutputFile& file, int& error) {
    const bool written = FlushFile(file);
    error = file.WriteError;
    if (file.Descriptor == STDOUT_FILENO || file.Descriptor < 0) return written;
    const bool closed = close(file.Descriptor) == 0;
    if (written && !closed) error = errno;
    file.Descriptor = -1;
    return written && closed;
}
