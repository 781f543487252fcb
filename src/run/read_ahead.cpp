// The reading thread of the threaded run, and the ring it reads into.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "run/pipeline.h"

bool CreateRing(ByteRing& ring, std::int64_t size, std::int64_t mirror) {
    const auto length = static_cast<std::size_t>(size + mirror);
    void* place = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ring = ByteRing{nullptr, size, mirror};
    if (place == MAP_FAILED) return false;
    ring.Bytes = static_cast<unsigned char*>(place);
    return true;
}

void DestroyRing(ByteRing& ring) {
    if (ring.Bytes != nullptr) munmap(ring.Bytes, static_cast<std::size_t>(ring.Size + ring.Mirror));
    ring.Bytes = nullptr;
}

void CopyFromRing(const ByteRing& ring, std::int64_t offset, std::int64_t count, std::vector<unsigned char>& out) {
    while (count > 0) {
        const std::int64_t at = offset % ring.Size;
        const std::int64_t piece = std::min(count, ring.Size - at);
        out.insert(out.end(), ring.Bytes + at, ring.Bytes + at + piece);
        offset += piece;
        count -= piece;
    }
}

namespace {

// Reads up to `count` bytes at the ring's offset `at`: first the bytes
// the run's character source had not read yet, then a plain regular file
// straight from its offset (and past the read, as the ordinary reads
// would be), else a block as the readers would see it. 0 at the end of
// the input or after a failed read.
std::int64_t ReadInto(Pipeline& pipeline, unsigned char* out, std::int64_t count, bool& direct) {
    CharSource& left = *pipeline.Continuing;
    if (left.ReadIndex < left.ByteCount) {
        const std::int64_t held = std::min<std::int64_t>(count, left.ByteCount - left.ReadIndex);
        std::memcpy(out, left.Window + left.ReadIndex, static_cast<std::size_t>(held));
        left.ReadIndex += static_cast<std::int32_t>(held);
        return held;
    }
    InputStream& input = *pipeline.Input;
    const std::int64_t offset = direct ? PlainFileOffset(input) : -1;
    if (offset >= 0) {
        ssize_t got;
        do got = pread(input.Descriptor, out, static_cast<std::size_t>(count), static_cast<off_t>(offset));
        while (got < 0 && errno == EINTR);
        if (got > 0) {
            SkipPlainBytes(input, got);
            // A short read (the file shrank, or is being written) leaves the
            // end, or the error, to the ordinary reads.
            if (got < count) direct = false;
            return got;
        }
        direct = false;
    }
    // Decoded straight into the ring a whole read at a time: the decoders
    // give the same bytes, up to the same failure, whatever the piece.
    return ReadBlock(input, out, static_cast<std::int32_t>(count));
}

}  // namespace

void ReadAhead(Pipeline& pipeline) {
    std::unique_lock<std::mutex> lock(pipeline.Lock);
    const std::int64_t piece = pipeline.Shape.ReadBytes;
    bool direct = true;
    for (;;) {
        // Room for a whole read past what the settled games have released.
        pipeline.ReaderWake.wait(lock, [&] {
            return pipeline.Stopping || pipeline.Written + piece <= pipeline.Released + pipeline.Ring->Size;
        });
        if (pipeline.Stopping) break;
        const std::int64_t at = pipeline.Written;
        lock.unlock();
        // Bytes past Written are no thread's but this one's. A read stops
        // at the ring's end, and what lands in its first Mirror bytes is
        // copied after the end too.
        const ByteRing& ring = *pipeline.Ring;
        const std::int64_t place = at % ring.Size;
        const std::int64_t got = ReadInto(pipeline, ring.Bytes + place, std::min(piece, ring.Size - place), direct);
        if (place < ring.Mirror)
            std::memcpy(ring.Bytes + ring.Size + place, ring.Bytes + place,
                        static_cast<std::size_t>(std::min(got, ring.Mirror - place)));
        lock.lock();
        pipeline.Written += got;
        pipeline.BytesRead = pipeline.Input->Consumed;
        if (got == 0) {
            pipeline.InputEnded = true;
            pipeline.ReadFailed = pipeline.Input->Failed;
        }
        if (got == 0) {
            // Every waiting worker has the end to see.
            lock.unlock();
            pipeline.WorkerWake.notify_all();
            break;
        }
        // One worker woken, outside the lock; it wakes the next if there is
        // more to take. Waking them all at every read (13 threads, each a
        // wake-up of an idle core) took the reading thread 45 us a read.
        const bool wake = ChunkReadable(pipeline, pipeline.NextChunk);
        lock.unlock();
        if (wake) pipeline.WorkerWake.notify_one();
        lock.lock();
    }
}
