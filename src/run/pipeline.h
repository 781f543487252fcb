// The threaded run's pipeline. A reading thread fills a ring of bytes
// ahead of the replay (decoding compressed input as it goes); worker
// threads each take the next chunk of the input, find its first likely
// game start and replay its games; the run's own thread settles the
// chunks in input order, confirming each chunk's start against where the
// game before it really ended and handing a chunk back to the workers
// when it must be redone from the true place. The ring bounds the bytes in
// flight, so memory stays the same whatever the size of the input.
//
// A plain regular file needs no reading thread and no ring: each worker
// reads its chunk's bytes from the file itself (reads at an offset, on
// every core at once), as far as the file went when the threads started;
// the game that runs to the end goes to the run's own thread, whose
// ordinary reads see the end of the file as one thread would (or a read
// that fails, or bytes written since).
//
// Who owns what while the pipeline runs: the reading thread has the run's
// input stream (and takes first the bytes the run's character source had
// not read yet); each worker has a reading state of its own and the chunk
// it replays; the run's thread has the outputs and the counts. Everything
// below Pipeline::Lock is shared, and read and written under it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pgn/char_source.h"
#include "pgn/input_stream.h"
#include "run/kept_game.h"
#include "run/run.h"

// Bytes of the input at their input offsets modulo Size, the first Mirror
// of them once more after the Size, so that any Mirror bytes from any
// offset lie in one piece. Private memory: the pages of a shared mapping
// (the same pages mapped twice in a row) cost the reading thread several
// times as much to fault in, and their faults were a fifth of its time.
struct ByteRing {
    unsigned char* Bytes;
    std::int64_t Size;
    std::int64_t Mirror;
};

// False when the system gives no such memory.
bool CreateRing(ByteRing& ring, std::int64_t size, std::int64_t mirror);
void DestroyRing(ByteRing& ring);
inline unsigned char* RingAt(const ByteRing& ring, std::int64_t offset) {
    return ring.Bytes + offset % ring.Size;
}
// Whether the ring's bytes from `offset` on, `count` of them, lie in one piece.
inline bool RingHoldsInOnePiece(const ByteRing& ring, std::int64_t offset, std::int64_t count) {
    return offset % ring.Size + count <= ring.Size + ring.Mirror;
}
// Appends the ring's bytes from `offset` on, `count` of them, to `out`.
void CopyFromRing(const ByteRing& ring, std::int64_t offset, std::int64_t count, std::vector<unsigned char>& out);

enum ChunkEnding { CHUNK_LANDED, CHUNK_INPUT_ENDED, CHUNK_NEEDS_MORE };

struct ChunkResult {
    std::int64_t Start;  // where the replay began; -1: the chunk holds no likely game start
    std::vector<KeptGame> Games;
    ChunkStore Store;  // what its games keep, and the outputs' texts of them made ahead
    ChunkEnding Ending;
    std::int64_t Landing;   // CHUNK_LANDED: the tag line where the next game starts, at or past the chunk's end
    std::int64_t ResumeAt;  // CHUNK_NEEDS_MORE: where the reading of the unfinished game began
    std::size_t KeptBytes;  // what its games take, about
    int Worker;             // who replayed it
    int PageLevelsLeftOut = -1;  // as its games were kept (Preparing)
};

// How the pipeline is cut, from PipelineSettings and their defaults.
struct PipelineShape {
    int Workers;             // beside a reading thread
    int WorkersReadingFile;  // when they read the file at its offsets
    std::int64_t RingBytes;
    std::int64_t ChunkBytes;
    std::int64_t ReadBytes;   // one read of the reading thread
    std::int64_t AfterBytes;  // how far past its end a chunk's last game may run
    std::int64_t MirrorBytes;  // the most a worker reads in one piece
    std::int64_t ParallelFromBytes;
    // Chunks handed out before the settling reaches them, at most: the
    // ring bounds them too, the file read at offsets only this does.
    std::int64_t ChunksAhead;
    // The rooms of the chunks done and not yet settled, at most, before
    // no new chunk is handed out.
    std::size_t KeptBytesInFlight;
};

// Lines are looked back on no further than this to judge a likely start.
inline constexpr std::int64_t LOOK_BACK_BYTES = 4096;
// The most memory a chunk's kept games take before the rest of it goes to
// the run's own thread: 1 MB, or 24 bytes for every byte of the chunk
// replayed. A game keeps about 0.4 KB, and its list's spare room up to as
// much again; engine games are 1 to 5 KB long, and a game of 100 bytes
// (three tags and ten moves) keeps 10 bytes a byte at most. The rest of a
// chunk on the run's own thread is slower than one thread throughout, so
// the bound grows with the chunk (bench/README.md).
inline constexpr std::size_t KEPT_BYTES_A_CHUNK = 1 << 20;
inline constexpr std::size_t KEPT_BYTES_AN_INPUT_BYTE = 24;
// Settled chunks a worker keeps to fill again, at most.
inline constexpr std::size_t ROOMS_KEPT_BY_A_WORKER = 1;
// No new chunk is handed out while the rooms of the chunks done and not
// yet settled take more than this (about 30 chunks of real games with the
// report's texts made ahead; 8 MB measured no faster, 32 MB no slower).
inline constexpr std::size_t KEPT_BYTES_IN_FLIGHT = 16 << 20;
// The same beside the page, which holds up to 16 MB of its sections
// itself: the run's own thread then sets the pace, and 12 MB in flight
// keeps the run within 64 MB at no cost in speed (bench/README.md).
inline constexpr std::size_t KEPT_BYTES_IN_FLIGHT_WITH_PAGE = 12 << 20;
// Chunks handed out and not yet settled, at most.
inline constexpr std::int64_t CHUNK_SLOTS = 1024;
// Chunks free within the chunks ahead before the settling wakes a worker
// waiting for room.
inline constexpr std::int64_t CHUNKS_FREED_FOR_A_WAKE = 4;

struct ChunkSlot {
    ChunkResult Result;
    bool Done;
};

struct Pipeline {
    PipelineShape Shape;
    const ByteRing* Ring;  // null when the workers read the file at offsets
    int FileDescriptor;    // the file they read then
    ReadOptions Reading;     // how the workers read games
    std::int16_t Threshold;  // the run's level of warnings, for the workers
    bool AnyMayBeReported;   // the report notes duplicates: any game may be in it
    Preparing Prepare;       // the outputs' texts the workers make ahead
    std::int64_t Origin;     // input offset of the first chunk's start, a true game start
    // The reading thread's: the input, and the run's character source,
    // whose window bytes not yet read come first.
    InputStream* Input;
    CharSource* Continuing;
    int WindowSize;

    std::mutex Lock;
    std::condition_variable WorkerWake, SettlerWake, ReaderWake;
    // Reading: the ring holds the input from Released up to Written.
    std::int64_t Written;
    std::int64_t Released;
    bool InputEnded;
    bool ReadFailed;
    unsigned long long BytesRead;  // of the input, for the progress line
    // Chunks: chunk k covers [Origin + k * ChunkBytes, Origin + (k + 1) * ChunkBytes).
    std::int64_t NextChunk;
    std::int64_t SettledChunks;
    std::int64_t RedoChunk = -1;  // a chunk to replay again from RedoStart
    std::int64_t RedoStart;
    std::size_t KeptInFlight = 0;  // by the chunks done and not yet settled
    // The levels the page leaves out for certain as the settling last
    // found them, for the chunks handed out from then on (-1: none).
    int PageLevelsLeftOut = -1;
    bool Stopping;
    std::vector<ChunkSlot> Slots;
    // Games of settled chunks and their store, by the worker that filled
    // them, for it to fill again or free: a room stays in the heap of the
    // thread that allocated it (frees from other threads wait on that
    // heap's lock, and leave its memory scattered over every heap).
    struct SpentChunk {
        std::vector<KeptGame> Games;
        ChunkStore Store;
    };
    std::vector<std::vector<SpentChunk>> Spent;
};

inline std::int64_t ChunkBegin(const Pipeline& pipeline, std::int64_t chunk) {
    return pipeline.Origin + chunk * pipeline.Shape.ChunkBytes;
}
// Whether the ring holds enough of the chunk, and what follows it, to
// replay it: its bytes and AfterBytes more, or the rest of the input.
// Read at offsets: any chunk that begins before the file's end then.
inline bool ChunkReadable(const Pipeline& pipeline, std::int64_t chunk) {
    if (pipeline.Ring == nullptr) return ChunkBegin(pipeline, chunk) < pipeline.Written;
    return pipeline.InputEnded || pipeline.Written >= ChunkBegin(pipeline, chunk + 1) + pipeline.Shape.AfterBytes;
}
// Whether a worker has a chunk to take: a chunk to redo, which is always
// taken (the settling waits for it), or the next one, readable, within
// the chunks ahead and with the games held within their bound. (While
// they are held past it, the chunk the settling waits for has been handed
// out already: those before it are settled, and it is the first not done.)
inline bool ChunkToTake(const Pipeline& pipeline) {
    return pipeline.RedoChunk >= 0 ||
           (pipeline.NextChunk < pipeline.SettledChunks + pipeline.Shape.ChunksAhead &&
            pipeline.KeptInFlight <= pipeline.Shape.KeptBytesInFlight && ChunkReadable(pipeline, pipeline.NextChunk));
}
inline ChunkSlot& SlotOf(Pipeline& pipeline, std::int64_t chunk) {
    return pipeline.Slots[static_cast<std::size_t>(chunk % CHUNK_SLOTS)];
}

// The reading thread: reads on from where the run's thread left off into
// the ring until the input ends or the pipeline stops.
void ReadAhead(Pipeline& pipeline);

// A worker thread: replays chunks until the pipeline stops.
void ReplayChunks(Pipeline& pipeline, int worker);

// PHASE_NO_THREADS: the system gave no thread to run on, and nothing was
// read on any.
enum PhaseEnd { PHASE_INPUT_ENDED, PHASE_WRITE_FAILED, PHASE_NEEDS_ONE_THREAD, PHASE_STOPPED, PHASE_NO_THREADS };

// Settles the chunks in input order as they are done, into the run's
// outputs; on PHASE_NEEDS_ONE_THREAD `resumeAt` is where a game too large
// for the chunks began.
PhaseEnd SettleInOrder(Pipeline& pipeline, Run& run, TagsInForce& tags, std::int64_t& resumeAt);
