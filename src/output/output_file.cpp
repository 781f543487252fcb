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

// The written batches' strings kept to be filled again.
constexpr std::size_t SPARE_BATCHES = 4;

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

namespace {

// The writing out near the end, on the thread that writes the file.
void WriteOutNearTheEnd(OutputFile& file) {
    if (file.WrittenOutNearTheEnd || !MayWriteOut(file) || file.WrittenBytes < WRITTEN_OUT_AHEAD_FROM) return;
    file.WrittenOutNearTheEnd = true;
    AskWritingOut(file);
}

// Writes the bytes whole (on from where a write ended); the count written,
// and the reason in `error` when a write failed.
std::size_t WriteWhole(int descriptor, const char* bytes, std::size_t count, int& error) {
    std::size_t done = 0;
    BeginOutputWrite();
    while (done < count) {
        const ssize_t written = write(descriptor, bytes + done, count - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            error = written < 0 ? errno : ENOSPC;
            break;
        }
    }
    EndOutputWrite();
    return done;
}

// The thread writing behind: the emptying waited for, then each batch in
// turn, until the file is closed. After a failed write the rest is let go.
void WriteBatchesBehind(OutputFile& file, WriteBehind& behind) {
    if (behind.Emptying != nullptr) {
        int error = 0;
        if (!FinishEmptying(*behind.Emptying, error)) {
            behind.Error = error;
            behind.Failed.store(true, std::memory_order_release);
        }
        behind.Emptying.reset();
    }
    std::unique_lock<std::mutex> hold(behind.Lock);
    behind.Emptied = true;
    for (;;) {
        behind.Queued.wait(hold, [&] { return behind.Ending || behind.NearTheEnd || !behind.Batches.empty(); });
        if (behind.NearTheEnd) {
            behind.NearTheEnd = false;
            hold.unlock();
            if (!behind.Failed.load(std::memory_order_relaxed)) WriteOutNearTheEnd(file);
            hold.lock();
            continue;
        }
        if (behind.Batches.empty()) return;
        std::string batch = std::move(behind.Batches.front());
        behind.Batches.pop_front();
        hold.unlock();
        if (!behind.Failed.load(std::memory_order_relaxed)) {
            int error = 0;
            file.WrittenBytes += static_cast<std::int64_t>(WriteWhole(file.Descriptor, batch.data(), batch.size(), error));
            if (error != 0) {
                behind.Error = error;
                behind.Failed.store(true, std::memory_order_release);
            } else {
                WriteOutAsWritten(file);
            }
        }
        const std::size_t size = batch.size();
        batch.clear();
        hold.lock();
        behind.QueuedBytes -= size;
        // Strings enough to go round; those past them, filled while the
        // file was emptied, are let go.
        if (behind.Spare.size() < SPARE_BATCHES) behind.Spare.push_back(std::move(batch));
        behind.Written.notify_one();
    }
}

// Hands what is pending to the thread writing behind, waiting while it
// holds enough; the next batch is filled in a written one's string.
bool HandOverPending(OutputFile& file) {
    WriteBehind& behind = *file.Behind;
    const std::size_t room = file.Pending.capacity();
    std::string next;
    {
        std::unique_lock<std::mutex> hold(behind.Lock);
        behind.Written.wait(hold, [&] {
            const std::size_t most = behind.Emptied ? behind.AtMost : behind.WhileEmptying;
            return behind.QueuedBytes < most || behind.Failed.load(std::memory_order_acquire);
        });
        if (!behind.Failed.load(std::memory_order_acquire)) {
            behind.QueuedBytes += file.Pending.size();
            behind.Batches.push_back(std::move(file.Pending));
            if (!behind.Spare.empty()) {
                next = std::move(behind.Spare.back());
                behind.Spare.pop_back();
            }
        }
    }
    behind.Queued.notify_one();
    if (behind.Failed.load(std::memory_order_acquire)) {
        file.WriteFailed = true;
        file.WriteError = behind.Error;
        file.Pending.clear();
        return false;
    }
    if (next.capacity() < room) next.reserve(room);
    file.Pending = std::move(next);
    return true;
}

}  // namespace

bool FinishWritingBehind(OutputFile& file) {
    if (file.Behind == nullptr) return !file.WriteFailed;
    WriteBehind& behind = *file.Behind;
    {
        std::lock_guard<std::mutex> hold(behind.Lock);
        behind.Ending = true;
    }
    behind.Queued.notify_one();
    behind.Worker.join();
    if (behind.Failed.load(std::memory_order_acquire) && !file.WriteFailed) {
        file.WriteFailed = true;
        file.WriteError = behind.Error;
    }
    file.Behind.reset();
    return !file.WriteFailed;
}

WriteBehind::~WriteBehind() {
    if (!Worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    Queued.notify_one();
    Worker.join();
}

void WriteBehindFromHere(OutputFile& file, std::size_t atMost, std::size_t whileEmptying) {
    if (file.Behind != nullptr || file.Held != nullptr || file.Descriptor < 0) return;
    file.Behind = std::make_unique<WriteBehind>();
    WriteBehind& behind = *file.Behind;
    behind.AtMost = atMost;
    behind.WhileEmptying = whileEmptying;
    behind.Emptying = std::move(file.Emptying);
    try {
        behind.Worker = std::thread(WriteBatchesBehind, std::ref(file), std::ref(behind));
    } catch (const std::system_error&) {
        // No thread to be had: written here, as before.
        file.Emptying = std::move(behind.Emptying);
        file.Behind.reset();
    }
}

void StartWritingOut(OutputFile& file) {
    if (file.Behind == nullptr) {
        WriteOutNearTheEnd(file);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(file.Behind->Lock);
        file.Behind->NearTheEnd = true;
    }
    file.Behind->Queued.notify_one();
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
    if (file.Behind != nullptr) return HandOverPending(file);
    if (file.WriteFailed) {
        file.Pending.clear();
        return false;
    }
    int error = 0;
    file.WrittenBytes += static_cast<std::int64_t>(WriteWhole(file.Descriptor, file.Pending.data(), file.Pending.size(), error));
    if (error != 0) {
        file.WriteFailed = true;
        file.WriteError = error;
    }
    file.Pending.clear();
    WriteOutAsWritten(file);
    return !file.WriteFailed;
}

bool WriteTexts(OutputFile& file, const std::vector<std::string_view>& texts) {
    if (!FlushFile(file)) return false;
    // A file still being emptied, or held in memory, takes them as text.
    if (file.Emptying != nullptr || file.Held != nullptr || file.Behind != nullptr || !file.Pending.empty()) {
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
    bool written = wanted && FlushFile(file);
    written = FinishWritingBehind(file) && written;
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
    return (written || !wanted) && closed && placed;
}
