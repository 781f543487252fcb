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

OldFileLetGo::~OldFileLetGo() {
    if (Worker.joinable()) Worker.join();
}

void LetGoOfOldFile(OldFileLetGo& old, int descriptor) {
    try {
        old.Worker = std::thread([descriptor] { close(descriptor); });
    } catch (const std::system_error&) {
        close(descriptor);
    }
}

WritingOut::~WritingOut() {
    if (!Worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    Asked.notify_one();
    Worker.join();
}

namespace {

// The file's bytes written so far asked to go out to the disk, on the
// writing out's thread (made the first time; none when no thread can be
// had: the close writes it all out, as before).
void AskWritingOut(OutputFile& file) {
    file.WriteOutAskedTo = file.WrittenBytes;
    if (file.WriteOut == nullptr) {
        file.WriteOut = std::make_unique<WritingOut>();
        WritingOut& out = *file.WriteOut;
        const int descriptor = file.Descriptor;
        try {
            // Only begun: the close does the rest, and waits for none of it.
            out.Worker = std::thread([&out, descriptor] {
                std::int64_t done = 0;
                std::unique_lock<std::mutex> hold(out.Lock);
                for (;;) {
                    out.Asked.wait(hold, [&] { return out.Ending || out.AskedTo > done; });
                    if (out.AskedTo <= done) return;
                    const std::int64_t to = out.AskedTo;
                    hold.unlock();
                    sync_file_range(descriptor, done, to - done, SYNC_FILE_RANGE_WRITE);
                    done = to;
                    hold.lock();
                }
            });
        } catch (const std::system_error&) {
            return;
        }
    }
    if (!file.WriteOut->Worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(file.WriteOut->Lock);
        file.WriteOut->AskedTo = file.WrittenBytes;
    }
    file.WriteOut->Asked.notify_one();
}

bool MayWriteOut(const OutputFile& file) {
    return file.Emptied && file.Held == nullptr && file.Emptying == nullptr;
}

// After a write: a step's more bytes go out, where the file writes out as written.
void WriteOutAsWritten(OutputFile& file) {
    if (file.WritesOutAsWritten && MayWriteOut(file) && file.WrittenBytes - file.WriteOutAskedTo >= WRITTEN_OUT_STEP)
        AskWritingOut(file);
}

}  // namespace

void StartWritingOut(OutputFile& file) {
    if (file.WrittenOutNearTheEnd || !MayWriteOut(file) || file.WrittenBytes < WRITTEN_OUT_AHEAD_FROM) return;
    file.WrittenOutNearTheEnd = true;
    AskWritingOut(file);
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
    WriteOutAsWritten(file);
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
    WriteOutAsWritten(file);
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
    // A file written whole or not at all is not written when not whole;
    // any other fails its close when a write of it failed.
    const bool wanted = file.TemporaryPath.empty() || file.Whole;
    const bool written = wanted && FlushFile(file);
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
    file.OldFile.reset();
    return (written || !wanted) && closed && placed;
}
