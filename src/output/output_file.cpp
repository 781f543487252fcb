#include "output/output_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>
#include <utility>

#include "output/stop_signals.h"

namespace {

// What an output holds at most while its file is emptied; past it, the
// run waits for the emptying.
constexpr std::size_t HELD_WHILE_EMPTYING = 2 << 20;

// Less than this written, and the close has little to write out.
constexpr std::int64_t WRITTEN_OUT_AHEAD_FROM = 1 << 20;

// Waits for the file's emptying and lets it go; a failed one is a failed write.
void EndEmptying(OutputFile& file) {
    int error = 0;
    if (!FinishEmptying(*file.Emptying, error)) {
        file.WriteFailed = true;
        file.WriteError = error;
    }
    file.Emptying.reset();
}

}  // namespace

FileEmptying::~FileEmptying() {
    if (Worker.joinable()) Worker.join();
}

WritingOut::~WritingOut() {
    if (Worker.joinable()) Worker.join();
}

void StartWritingOut(OutputFile& file) {
    if (!file.Emptied || file.Held != nullptr || file.Emptying != nullptr || file.WriteOut != nullptr ||
        file.WrittenBytes < WRITTEN_OUT_AHEAD_FROM)
        return;
    const int descriptor = file.Descriptor;
    const off_t length = file.WrittenBytes;
    file.WriteOut = std::make_unique<WritingOut>();
    try {
        // Only begun: the close does the rest, and waits for none of it.
        file.WriteOut->Worker =
            std::thread([descriptor, length] { sync_file_range(descriptor, 0, length, SYNC_FILE_RANGE_WRITE); });
    } catch (const std::system_error&) {
        // No thread to be had: the close writes it all out, as before.
    }
}

void StartEmptying(FileEmptying& emptying, int descriptor) {
    const auto empty = [&emptying, descriptor] {
        if (ftruncate(descriptor, 0) != 0) emptying.Error = errno;
        emptying.Done.store(true, std::memory_order_release);
    };
    try {
        emptying.Worker = std::thread(empty);
    } catch (const std::system_error&) {
        // No thread to be had: emptied here and now.
        empty();
    }
}

bool FinishEmptying(FileEmptying& emptying, int& error) {
    if (emptying.Worker.joinable()) emptying.Worker.join();
    error = emptying.Error;
    return emptying.Error == 0;
}

bool FlushFile(OutputFile& file) {
    if (file.Pending.empty()) return !file.WriteFailed;
    if (file.Emptying != nullptr) {
        if (!file.Emptying->Done.load(std::memory_order_acquire) && file.Pending.size() < HELD_WHILE_EMPTYING)
            return !file.WriteFailed;
        EndEmptying(file);
        if (file.WriteFailed) return false;
    }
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
    file.WrittenBytes += static_cast<std::int64_t>(done);
    file.Pending.clear();
    return !file.WriteFailed;
}

bool WriteTexts(OutputFile& file, const std::vector<std::string_view>& texts) {
    if (!FlushFile(file)) return false;
    // A file still being emptied, or held in memory, takes them as text.
    if (file.Emptying != nullptr || file.Held != nullptr || !file.Pending.empty()) {
        for (const std::string_view text : texts) {
            file.Pending += text;
            if (!FlushFile(file)) return false;
        }
        return FlushFile(file);
    }
    std::vector<iovec> pieces;
    pieces.reserve(std::min<std::size_t>(texts.size(), IOV_MAX));
    BeginOutputWrite();
    for (std::size_t next = 0; !file.WriteFailed && next < texts.size();) {
        pieces.clear();
        for (; next < texts.size() && pieces.size() < IOV_MAX; ++next)
            if (!texts[next].empty())
                pieces.push_back(iovec{const_cast<char*>(texts[next].data()), texts[next].size()});
        // A write may take part of them: on from where it ended.
        std::size_t first = 0;
        while (!file.WriteFailed && first < pieces.size()) {
            const ssize_t count =
                writev(file.Descriptor, pieces.data() + first, static_cast<int>(pieces.size() - first));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                file.WriteFailed = true;
                file.WriteError = count < 0 ? errno : ENOSPC;
                break;
            }
            file.WrittenBytes += count;
            auto written = static_cast<std::size_t>(count);
            while (first < pieces.size() && written >= pieces[first].iov_len) written -= pieces[first++].iov_len;
            if (written > 0) {
                pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
                pieces[first].iov_len -= written;
            }
        }
    }
    EndOutputWrite();
    return !file.WriteFailed;
}

void ReplaceAtClose(OutputFile& file, std::string temporaryPath, std::string finalPath) {
    file.TemporaryPath = std::move(temporaryPath);
    file.FinalPath = std::move(finalPath);
    RemoveIfForcedToStop(file.TemporaryPath);
}

bool CloseFile(OutputFile& file, int& error) {
    // The emptying ends first, whether or not anything is left to write.
    if (file.Emptying != nullptr) EndEmptying(file);
    const bool written = (file.TemporaryPath.empty() || file.Whole) && FlushFile(file);
    error = file.WriteError;
    // The writing out begun ahead ends before the descriptor goes.
    file.WriteOut.reset();
    if (file.Descriptor == STDOUT_FILENO || file.Descriptor < 0) return written;
    const bool closed = close(file.Descriptor) == 0;
    if (written && !closed) error = errno;
    file.Descriptor = -1;
    bool placed = true;
    if (!file.TemporaryPath.empty()) {
        if (written && closed && file.Whole) {
            placed = rename(file.TemporaryPath.c_str(), file.FinalPath.c_str()) == 0;
            if (!placed) error = errno;
        }
        if (!placed || !written || !closed || !file.Whole) unlink(file.TemporaryPath.c_str());
        ForgetRemoval(file.TemporaryPath);
        file.TemporaryPath.clear();
    }
    return (written || !file.Whole) && closed && placed;
}
