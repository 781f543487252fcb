// The workers of the threaded run: each takes the next chunk of the
// input, finds its first likely game start and replays its games as the
// one-thread run would from there.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "analysis/settle.h"
#include "analysis/verdict.h"
#include "pgn/movetext.h"
#include "pgn/tag_section.h"
#include "run/pipeline.h"

namespace {

// The first place in [from, to) where a line that begins with "[" follows
// a line that does not: where games usually start; -1 when there is none.
// `bytes` holds the input from offset `low`, before which no line is
// looked at.
std::int64_t LikelyGameStart(const unsigned char* bytes, std::int64_t low, std::int64_t from, std::int64_t to) {
    for (std::int64_t at = std::max(from, low + 1); at < to; ++at) {
        if (bytes[at - low] != '[' || !IsLineEndChar(bytes[at - low - 1])) continue;
        std::int64_t lineEnd = at - 1;
        while (lineEnd > low && IsLineEndChar(bytes[lineEnd - low - 1])) --lineEnd;
        std::int64_t lineStart = lineEnd;
        while (lineStart > low && !IsLineEndChar(bytes[lineStart - low - 1])) --lineStart;
        // A line that may go on before `low` is not judged.
        if (lineStart == low && low > 0 && lineEnd > low) continue;
        if (lineStart == lineEnd || bytes[lineStart - low] != '[') return at;
    }
    return -1;
}

// What the list of kept games holds beyond its games, as it grows by half
// or more at a time past the room it was given (`given` games: a settled
// chunk's, within the bound when that chunk was replayed).
std::size_t SpareSlotBytes(const std::vector<KeptGame>& games, std::size_t given) {
    return (games.capacity() - std::max(games.size(), given)) * sizeof(KeptGame);
}

// What a chunk's room takes: its list of games and its store, the spare
// room of each included.
std::size_t RoomBytes(const std::vector<KeptGame>& games, const ChunkStore& store) {
    return games.capacity() * sizeof(KeptGame) + store.Text.capacity();
}

// Whether the games kept from `replayed` bytes of a chunk take more memory
// than such bytes of real games ever make them take.
bool KeptPastBound(std::size_t kept, std::int64_t replayed) {
    return kept > std::max(KEPT_BYTES_A_CHUNK, KEPT_BYTES_AN_INPUT_BYTE * static_cast<std::size_t>(replayed));
}

// Replays the games of the input bytes [start, memoryEnd), in the way the
// one-thread loop does, until the next game's tag line lies at or past
// `end`, the input ends (`final`: it ends with these bytes, `failed`: by a
// failed read) or the bytes run out before it does.
void ReplayFrom(GameReading& reading, std::int16_t threshold, bool anyMayBeReported, const Preparing& preparing,
                const unsigned char* bytes,
                std::int64_t start,
                std::int64_t end, std::int64_t memoryEnd, bool final, bool failed, ChunkResult& out) {
    CharSource& source = reading.Source;
    out.Start = start;
    // No game starts in the bytes after the chunk: the game that runs over
    // its end runs past them too, and goes to the run's own thread. It is
    // found before it is replayed here, from its likely start on (a later
    // true start would only make it replayed here in vain).
    std::int64_t tooLongFrom = INT64_MAX;
    if (!final && end < memoryEnd && LikelyGameStart(bytes, start, end, memoryEnd) < 0) {
        for (std::int64_t at = LikelyGameStart(bytes, start, start, end); at >= 0;
             at = LikelyGameStart(bytes, start, at + 1, end))
            tooLongFrom = at;
        if (tooLongFrom == INT64_MAX) tooLongFrom = start;
    }
    OpenMemoryCharSource(source, bytes, memoryEnd - start, start);
    // The games' texts kept (--write-pgn) go into the chunk's text whole:
    // room for the chunk's bytes at once, not grown step by step (each
    // step new pages, faulted in while every worker waits).
    if (reading.Options.KeepText) out.Store.Text.reserve(static_cast<std::size_t>(end - start) + (64 << 10));
    CreatePositionHistory(reading.History);
    std::size_t keptBytes = 0;
    const std::size_t givenSlots = out.Games.capacity();
    for (;;) {
        const std::int64_t readingFrom = InputOffset(source);
        while (!source.EndOfInput && CurrentChar(source) != '[') ReadLine(source);
        if (source.EndOfInput) {
            out.Ending = final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = readingFrom;
            break;
        }
        const std::int64_t landing = InputOffset(source);
        if (landing >= end) {
            out.Ending = CHUNK_LANDED;
            out.Landing = landing;
            break;
        }
        // A chunk of very many small games goes on on the run's own
        // thread: its games held for the settling would take far more
        // memory than its bytes.
        if (landing >= tooLongFrom || KeptPastBound(keptBytes + SpareSlotBytes(out.Games, givenSlots), landing - start)) {
            out.Ending = CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        if (!ReadTagSection(reading)) {
            out.Ending = final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        ReadMovetext(reading);
        if (source.EndOfInput && !final) {
            out.Ending = CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        if (source.EndOfInput && failed) {
            // The one-thread run stops here: its read failed during this game.
            out.Ending = CHUNK_INPUT_ENDED;
            break;
        }
        Verdict verdict = AnalyseGame(reading.Game, reading.History, reading.Pos);
        SettleClaims(reading.Game, verdict);
        out.Games.push_back(KeepGame(reading, verdict, threshold, anyMayBeReported, preparing, out.Store));
        keptBytes += KeptBytes(out.Games.back());
    }
    // The bound on the chunks in flight is on the memory their rooms take.
    out.KeptBytes = RoomBytes(out.Games, out.Store);
    // The history stays for the thread's next chunk, but what a very long
    // game made it grow to is given back: otherwise every thread that once
    // replayed (a part of) such a game would keep its size.
    TrimMoveTexts(reading.Game);
    TrimPositionHistory(reading.History);
}

// Reads the file's bytes [from, to) into `bytes`; the offset it got to:
// less than `to` when the file ended sooner (it shrank) or a read failed,
// which the run's own thread then meets again with its ordinary reads.
std::int64_t ReadAtOffsets(int descriptor, std::vector<unsigned char>& bytes, std::int64_t from, std::int64_t to) {
    if (bytes.size() < static_cast<std::size_t>(to - from)) bytes.resize(static_cast<std::size_t>(to - from));
    std::int64_t at = from;
    while (at < to) {
        const ssize_t got =
            pread(descriptor, bytes.data() + (at - from), static_cast<std::size_t>(to - at), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        at += got;
    }
    return at;
}

// What a chunk's games and texts took of its room.
std::size_t RoomBytesFilled(const std::vector<KeptGame>& games, const ChunkStore& store) {
    return games.size() * sizeof(KeptGame) + store.Text.size();
}

// Whether a settled chunk's room is to be filled again: no more than a
// chunk of real games needs (the larger rooms of very short games or very
// long ones are not kept for the chunks after them), and its chunk filled
// two thirds of it at least. A room that grew (doubled) for a chunk larger
// than most would otherwise keep that size for good, and the rooms would
// grow with the run to the largest chunks it met: 6 MB more over 1.6 GB
// than over 400 MB.
bool RoomFitsAChunk(const Pipeline::SpentChunk& room) {
    const std::size_t bytes = RoomBytes(room.Games, room.Store);
    return bytes <= KEPT_BYTES_A_CHUNK && 3 * RoomBytesFilled(room.Games, room.Store) >= 2 * bytes;
}

// The next chunk's room, from the worker's own settled ones when it has
// one: their pages are already there, and the frees and faults of fresh
// ones are what the workers would wait on. One is kept for the chunks to
// come (more measured no faster and took a megabyte a worker); the rest,
// and those too large or too little filled, are freed. (A fresh room made
// an eighth larger than the worker's last chunk filled, rather than grown
// by doubling, took 4 MB more with the page over 400 MB at level -1.)
void TakeRoom(std::vector<Pipeline::SpentChunk>& rooms, ChunkResult& result) {
    std::erase_if(rooms, [](const Pipeline::SpentChunk& room) { return !RoomFitsAChunk(room); });
    if (rooms.size() > ROOMS_KEPT_BY_A_WORKER) rooms.resize(ROOMS_KEPT_BY_A_WORKER);
    if (rooms.empty()) return;
    result.Games = std::move(rooms.back().Games);
    result.Games.clear();
    result.Store = std::move(rooms.back().Store);
    result.Store.Clear();
    rooms.pop_back();
}

}  // namespace

void ReplayChunks(Pipeline& pipeline, int worker) {
    // Each worker reads with a state of its own, made here on its thread.
    GameReading reading;
    StartGameReading(reading, pipeline.Reading);
    const ByteRing* ring = pipeline.Ring;
    std::vector<unsigned char> fileBytes;  // the chunk's, when the file is read at offsets
    std::vector<Pipeline::SpentChunk> rooms;  // this worker's settled chunks, to fill again
    std::unique_lock<std::mutex> lock(pipeline.Lock);
    for (;;) {
        pipeline.WorkerWake.wait(lock, [&] { return pipeline.Stopping || ChunkToTake(pipeline); });
        if (pipeline.Stopping) {
            // The games of the last chunks settled, freed on every worker
            // at once rather than after them on the run's thread.
            std::vector<Pipeline::SpentChunk> spent;
            spent.swap(pipeline.Spent[static_cast<std::size_t>(worker)]);
            lock.unlock();
            spent.clear();
            lock.lock();
            break;
        }
        // A chunk to redo comes first: the settling waits for it.
        const bool redo = pipeline.RedoChunk >= 0;
        const std::int64_t chunk = redo ? pipeline.RedoChunk : pipeline.NextChunk++;
        const std::int64_t redoStart = pipeline.RedoStart;
        pipeline.RedoChunk = -1;
        const std::int64_t begin = ChunkBegin(pipeline, chunk), end = ChunkBegin(pipeline, chunk + 1);
        std::int64_t memoryEnd = std::min(pipeline.Written, end + pipeline.Shape.AfterBytes);
        const bool final = pipeline.InputEnded && memoryEnd == pipeline.Written;
        const bool failed = final && pipeline.ReadFailed;
        ChunkResult& result = SlotOf(pipeline, chunk).Result;
        // A chunk done again is made whole: the settling found that the
        // page might show one of its games left without a section.
        Preparing preparing = pipeline.Prepare;
        preparing.PageLevelsLeftOut = redo ? -1 : pipeline.PageLevelsLeftOut;
        std::vector<Pipeline::SpentChunk>& settled = pipeline.Spent[static_cast<std::size_t>(worker)];
        for (Pipeline::SpentChunk& room : settled) rooms.push_back(std::move(room));
        settled.clear();
        const bool more = ChunkToTake(pipeline);
        lock.unlock();
        // Another chunk to take: a waiting worker for it.
        if (more) pipeline.WorkerWake.notify_one();

        result = ChunkResult{};
        result.Worker = worker;
        result.PageLevelsLeftOut = preparing.PageLevelsLeftOut;
        TakeRoom(rooms, result);
        std::int64_t start = redo ? redoStart : begin;
        const std::int64_t low = redo ? redoStart : std::max(pipeline.Origin, begin - LOOK_BACK_BYTES);
        if (ring == nullptr) memoryEnd = ReadAtOffsets(pipeline.FileDescriptor, fileBytes, low, memoryEnd);
        // The input's bytes from `low` on, up to memoryEnd.
        auto bytesAt = [&](std::int64_t offset) {
            return ring != nullptr ? RingAt(*ring, offset) : fileBytes.data() + (offset - low);
        };
        if (!redo && chunk > 0) {
            const std::int64_t scanEnd = std::min(end, memoryEnd);
            start = begin < scanEnd ? LikelyGameStart(bytesAt(low), low, begin, scanEnd) : -1;
        }
        if (start >= 0) {
            ReplayFrom(reading, pipeline.Threshold, pipeline.AnyMayBeReported, preparing, bytesAt(start), start,
                       end, memoryEnd, final, failed, result);
        } else {
            result.Start = -1;
        }

        lock.lock();
        pipeline.KeptInFlight += result.KeptBytes;
        SlotOf(pipeline, chunk).Done = true;
        pipeline.SettlerWake.notify_one();
    }
}
