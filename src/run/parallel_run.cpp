// The run over large inputs on several threads (pipeline.h), with the
// outputs of the one-thread run, byte for byte: CheckInputOnThreads.
#include "run/run.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "run/game_loop.h"
#include "run/pipeline.h"

namespace {

constexpr std::int64_t DEFAULT_RING_BYTES = 8 << 20;
constexpr std::int64_t DEFAULT_CHUNK_BYTES = 256 << 10;
constexpr std::int64_t DEFAULT_READ_BYTES = 1 << 20;
// No real game comes near this; one that does is read on by one thread.
constexpr std::int64_t DEFAULT_SERIAL_FROM_BYTES = 256 << 10;
constexpr std::int64_t DEFAULT_PARALLEL_FROM_BYTES = 1 << 20;
constexpr std::int64_t NEVER = INT64_MAX;

std::int64_t OrDefault(std::int64_t value, std::int64_t fallback) {
    return value > 0 ? value : fallback;
}

PipelineShape ShapeOfPipeline(const PipelineSettings& settings, bool withPage) {
    PipelineShape shape;
    // Every core: the reading thread and the run's own, which settles the
    // chunks, each have one; a worker more would take turns with the
    // settling, which the workers wait for. A file the workers read at
    // its offsets has no reading thread, and its core is a worker's.
    const int cores = AvailableCores();
    shape.Workers = settings.Threads > 0 ? settings.Threads : cores >= 4 ? cores - 2 : cores;
    shape.WorkersReadingFile = settings.Threads > 0 ? settings.Threads : cores >= 4 ? cores - 1 : cores;
    shape.ChunkBytes = OrDefault(settings.ChunkBytes, DEFAULT_CHUNK_BYTES);
    shape.ReadBytes = OrDefault(settings.ReadBytes, DEFAULT_READ_BYTES);
    shape.ParallelFromBytes = OrDefault(settings.ParallelFromBytes, DEFAULT_PARALLEL_FROM_BYTES);
    // Room for a chunk, its look back, a read and as much again for the
    // games that run on past the chunk's end, in whole pages.
    const std::int64_t least = 2 * (shape.ChunkBytes + LOOK_BACK_BYTES + shape.ReadBytes);
    const std::int64_t page = sysconf(_SC_PAGESIZE);
    const std::int64_t ring = std::max(OrDefault(settings.RingBytes, DEFAULT_RING_BYTES), least);
    shape.RingBytes = (ring + page - 1) / page * page;
    shape.AfterBytes = std::min(OrDefault(settings.SerialFromBytes, DEFAULT_SERIAL_FROM_BYTES),
                                shape.RingBytes - shape.ChunkBytes - LOOK_BACK_BYTES - shape.ReadBytes);
    // A chunk, its look back and what its last game may run on into.
    shape.MirrorBytes = shape.ChunkBytes + LOOK_BACK_BYTES + shape.AfterBytes;
    // As many chunks as a ring holds, and two for every worker at least.
    shape.ChunksAhead = std::clamp<std::int64_t>(shape.RingBytes / shape.ChunkBytes, 2 * shape.Workers, CHUNK_SLOTS);
    shape.KeptBytesInFlight = withPage ? KEPT_BYTES_IN_FLIGHT_WITH_PAGE : KEPT_BYTES_IN_FLIGHT;
    return shape;
}

// The size of a regular file as it lies on disk; -1 for any other input.
std::int64_t RegularFileSize(const InputStream& input) {
    struct stat file;
    if (fstat(input.Descriptor, &file) != 0 || !S_ISREG(file.st_mode)) return -1;
    return static_cast<std::int64_t>(file.st_size);
}

// The size of a plain regular file, which is what it yields; -1 for any
// other input.
std::int64_t PlainFileSize(const InputStream& input) {
    return input.Format == FORMAT_PLAIN ? RegularFileSize(input) : -1;
}

// Whether the input surely yields `bytes` or more: a plain regular file of
// that size, or a compressed one of a quarter of it (PGN packs to a
// quarter of its size or less, a few times smaller with xz and zstd).
bool YieldsAtLeast(const InputStream& input, std::int64_t bytes) {
    const std::int64_t size = RegularFileSize(input);
    return size >= (input.Format == FORMAT_PLAIN ? bytes : bytes / 4);
}

// Whether the workers may read the input at its offsets themselves: a
// plain regular file with no byte read ahead beyond the character
// source's window, and more of it than the run's thread has read. A ring
// size given (the tests' smallest rings) asks for the reading thread.
std::int64_t FileEndForOffsets(const Run& run) {
    const CharSource& source = run.Reading->Source;
    if (run.Plan.Settings.Pipeline.RingBytes != 0 || source.Memory != nullptr) return -1;
    if (PlainFileOffset(*run.Input) != source.WindowStart + source.ByteCount) return -1;
    const std::int64_t size = PlainFileSize(*run.Input);
    return size > InputOffset(source) ? size : -1;
}

// The workers' allocators grow and give back their heaps a chunk's games
// at a time; each step changes the process's mappings, which stops every
// thread's page faults for its while. So heaps grow a megabyte at a time
// (blocks up to 32 MB taken from them, not mapped one by one) and give
// memory back only past 4 MB free. Threads get stacks of 1 MB, not the
// 8 MB of the main thread's limit: glibc unmaps ended threads' stacks as
// they are joined, which also stops every core. The workers' deepest
// calls take a few kilobytes. The threads share four heaps, not one
// each: every heap keeps its own free room, and a worker allocates a room
// only now and then (its small blocks come from its own cache). What each
// of these saved: bench/README.md.
void TuneProcessForThreads() {
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    if (pthread_attr_setstacksize(&attributes, 1 << 20) == 0) pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

struct PhaseOutcome {
    PhaseEnd End;
    std::int64_t ResumeAt;
    std::int64_t Written;
};

// Checks the input from the read position, a game's end, on the threads
// until the input ends, the report cannot be written, or a game is too
// large for the chunks. The reading is this thread's again afterwards.
// With no ring, the workers read the file at offsets up to `fileEnd`.
PhaseOutcome RunOnThreads(Run& run, const PipelineShape& shape, const ByteRing* ring, std::int64_t fileEnd) {
    CharSource& source = run.Reading->Source;
    GameRecord& record = run.Reading->Game;
    Pipeline pipeline;
    pipeline.Shape = shape;
    pipeline.Ring = ring;
    pipeline.FileDescriptor = run.Input->Descriptor;
    pipeline.Reading = run.Plan.Reading;
    pipeline.Threshold = run.Plan.Settings.Threshold;
    pipeline.AnyMayBeReported = run.Plan.Settings.NoteDuplicates;
    for (const PlannedOutput& output : run.Plan.Outputs) {
        if (output.Kind == OUTPUT_REPORT) pipeline.Prepare.Report = true;
        if (output.Kind == OUTPUT_JSON) pipeline.Prepare.Json = true;
        if (output.Kind == OUTPUT_PAGE) pipeline.Prepare.Page = true;
    }
    pipeline.Prepare.DuplicateKey = run.Plan.FindDuplicates;
    // The reading thread begins with the bytes of the window not yet read.
    pipeline.Origin = InputOffset(source);
    pipeline.Input = run.Input.get();
    pipeline.Continuing = &source;
    pipeline.WindowSize = source.WindowSize;
    pipeline.Written = ring != nullptr ? pipeline.Origin : fileEnd;
    pipeline.Released = pipeline.Origin;
    pipeline.InputEnded = pipeline.ReadFailed = false;
    pipeline.BytesRead = run.Input->Consumed;
    pipeline.NextChunk = pipeline.SettledChunks = 0;
    pipeline.Stopping = false;
    pipeline.Slots.resize(CHUNK_SLOTS);
    TagsInForce tags;
    tags.White = TextView(record.WhiteName);
    tags.Black = TextView(record.BlackName);
    tags.Header = record.HeaderResult;
    OwnTagsInForce(tags);

    // The workers first: until the reading thread reads, they have no
    // chunk to take. As many as the system gives, and the run on this
    // thread alone when it gives none, or no reading thread.
    std::vector<std::thread> workers;
    const int workerCount = ring != nullptr ? shape.Workers : shape.WorkersReadingFile;
    pipeline.Spent.assign(static_cast<std::size_t>(workerCount), {});
    workers.reserve(static_cast<std::size_t>(workerCount));
    std::thread reader;
    try {
        for (int t = 0; t < workerCount; ++t) workers.emplace_back(ReplayChunks, std::ref(pipeline), t);
        if (ring != nullptr) reader = std::thread(ReadAhead, std::ref(pipeline));
    } catch (const std::system_error&) {
        // No more threads to be had.
    }
    const auto stopThreads = [&] {
        {
            std::lock_guard<std::mutex> lock(pipeline.Lock);
            pipeline.Stopping = true;
        }
        pipeline.WorkerWake.notify_all();
        pipeline.ReaderWake.notify_all();
        for (std::thread& worker : workers) worker.join();
        if (reader.joinable()) reader.join();
    };
    PhaseOutcome outcome{};
    if (workers.empty() || (ring != nullptr && !reader.joinable())) {
        stopThreads();
        outcome.End = PHASE_NO_THREADS;
        return outcome;
    }
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) output->OnAllCores();
    outcome.End = SettleInOrder(pipeline, run, tags, outcome.ResumeAt);
    stopThreads();
    outcome.Written = pipeline.Written;
    // The reading is this thread's again: a failed read shows as it would
    // have on this thread.
    source.ReadFailed = run.Input->Failed;
    StoreText(record.WhiteName, tags.White);
    StoreText(record.BlackName, tags.Black);
    record.HeaderResult = tags.Header;
    return outcome;
}

}  // namespace

bool CheckInputOnThreads(Run& run) {
    CharSource& source = run.Reading->Source;
    OpenCharSource(source, *run.Input, run.Plan.Settings.WindowSize);
    bool writing = StartGames(run);

    const PipelineShape shape = ShapeOfPipeline(run.Plan.Settings.Pipeline, run.Plan.Settings.HtmlPath != nullptr);
    ByteRing ring{nullptr, shape.RingBytes, shape.MirrorBytes};
    std::vector<unsigned char> carried;  // bytes read on from memory by this thread
    // A file that surely yields that much goes to the threads after its
    // first game (which, as long as the file, the threads would only hand
    // back); any other input once it has yielded that many bytes.
    std::int64_t pauseAt =
        YieldsAtLeast(*run.Input, shape.ParallelFromBytes) ? InputOffset(source) + 1 : shape.ParallelFromBytes;
    while (writing) {
        bool paused;
        writing = CheckGamesUntil(run, pauseAt, paused);
        if (!writing || !paused) break;
        const std::int64_t fileEnd = FileEndForOffsets(run);
        if (fileEnd < 0 && ring.Bytes == nullptr && !CreateRing(ring, shape.RingBytes, shape.MirrorBytes)) {
            // No ring to read into: on one thread, then.
            pauseAt = NEVER;
            continue;
        }
        TuneProcessForThreads();
        const PhaseOutcome outcome = RunOnThreads(run, shape, fileEnd < 0 ? &ring : nullptr, fileEnd);
        if (outcome.End == PHASE_NO_THREADS) {
            // The threads could not be made; nothing was read on them.
            pauseAt = NEVER;
            continue;
        }
        if (outcome.End == PHASE_WRITE_FAILED) writing = false;
        if (outcome.End == PHASE_STOPPED) break;
        if (outcome.End != PHASE_NEEDS_ONE_THREAD) break;
        if (fileEnd >= 0) {
            // The game the threads could not finish, and what follows, from
            // the file on this thread's ordinary reads.
            SeekPlainFile(*run.Input, outcome.ResumeAt);
            ContinueFromInput(source, outcome.ResumeAt);
            pauseAt = outcome.ResumeAt + shape.ParallelFromBytes;
            continue;
        }
        // The large game on this thread, from the bytes held on: those in
        // the ring and those the window still holds after them. The
        // threads again once it and a little more are read.
        // (The window holds bytes only when the reading thread stopped
        // before its first read; then they are copied after the others.
        // So are the ring's when they do not lie in one piece.)
        const unsigned char* ringBytes = RingAt(ring, outcome.ResumeAt);
        std::int64_t held = outcome.Written - outcome.ResumeAt;
        if (source.ReadIndex < source.ByteCount || !RingHoldsInOnePiece(ring, outcome.ResumeAt, held)) {
            carried.clear();
            CopyFromRing(ring, outcome.ResumeAt, held, carried);
            carried.insert(carried.end(), source.Window + source.ReadIndex, source.Window + source.ByteCount);
            ringBytes = carried.data();
            held = static_cast<std::int64_t>(carried.size());
        }
        ContinueFromMemory(source, ringBytes, held, outcome.ResumeAt);
        pauseAt = outcome.ResumeAt + held + shape.ParallelFromBytes;
    }
    DestroyRing(ring);
    return FinishGames(run, writing);
}
