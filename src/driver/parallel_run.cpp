#include "driver/parallel_run.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include "analysis/verdict.h"
#include "common/game_record.h"
#include "common/run_settings.h"
#include "driver/html_page.h"
#include "driver/json_record.h"
#include "driver/output_files.h"
#include "driver/progress.h"
#include "driver/report.h"
#include "driver/run.h"
#include "driver/summary.h"
#include "engine/history.h"
#include "notation/fen.h"
#include "pgn/char_source.h"
#include "pgn/movetext.h"
#include "pgn/tag_section.h"

constinit thread_local ParallelSettings Parallel{};

namespace {

constexpr std::int64_t DEFAULT_REGION_BYTES = 16 << 20;
constexpr std::int64_t DEFAULT_DIRECT_READ_BYTES = 4 << 20;
// No real game comes near this; one that does is checked on the main thread.
constexpr std::int64_t DEFAULT_SERIAL_FROM_BYTES = 2 << 20;

// A game as a chunk's thread leaves it: everything that does not depend
// on the tags carried over from the game before.
struct GameOutcome {
    bool HasWhite, HasBlack, HasResult;
    std::string White, Black;
    ResultCode Header, Movetext, Analysed;
    std::int16_t Level;
    bool Rendered;
    std::string MovesAndClaim, PositionAndAnalysis;
    // For the JSON record and the summary, where they are asked for.
    std::int64_t Offset;
    std::string JsonClaims, JsonReplay;
    GameFacts Facts;
    std::string HtmlClaims, HtmlBody;
};

enum ChunkEnding { CHUNK_LANDED, CHUNK_INPUT_ENDED, CHUNK_NEEDS_MORE };

struct ChunkResult {
    std::vector<GameOutcome> Games;
    ChunkEnding Ending;
    std::int64_t Landing;   // CHUNK_LANDED: the tag line where the next game starts, at or past the chunk's end
    std::int64_t ResumeAt;  // CHUNK_NEEDS_MORE: where the reading of the unfinished game began
};

// Room kept in front of the bytes read ahead, for the unfinished game the
// region before hands on; a larger one is copied.
constexpr std::size_t CARRY_ROOM = 1 << 20;

// Bytes read from the input. Growing never clears the new room (the read
// fills it), and a buffer is kept for the whole run, so that its pages are
// taken from the system once.
struct ByteBuffer {
    std::unique_ptr<unsigned char[]> Data;
    std::size_t Size = 0;
    std::size_t Capacity = 0;

    unsigned char* data() { return Data.get(); }
    const unsigned char* data() const { return Data.get(); }
    std::size_t size() const { return Size; }
    void reserve(std::size_t capacity) {
        if (capacity <= Capacity) return;
        std::unique_ptr<unsigned char[]> larger(new unsigned char[capacity]);
        if (Size > 0) std::memcpy(larger.get(), Data.get(), Size);
        Data = std::move(larger);
        Capacity = capacity;
    }
    void resize(std::size_t size) {
        if (size > Capacity) reserve(std::max(size, 2 * Capacity));
        Size = size;
    }
    void assign(const unsigned char* first, const unsigned char* last) {
        resize(static_cast<std::size_t>(last - first));
        if (Size > 0) std::memcpy(Data.get(), first, Size);
    }
    void append(const unsigned char* first, const unsigned char* last) {
        const std::size_t held = Size;
        resize(held + static_cast<std::size_t>(last - first));
        if (last > first) std::memcpy(Data.get() + held, first, static_cast<std::size_t>(last - first));
    }
    void eraseFront(std::size_t count) {
        std::memmove(Data.get(), Data.get() + count, Size - count);
        Size -= count;
    }
};

struct Region {
    ByteBuffer Bytes;
    std::size_t Begin;  // the region's bytes are Bytes[Begin..]
    std::int64_t Offset;  // the input offset of Bytes[Begin]
    bool Final;   // the input ends with these bytes
    bool Failed;  // ... because a read failed
};

void TrimGameStorage() {
    TrimMoveTexts();
    TrimPositionHistory();
}

// What a chunk's thread takes from the run driver's globals.
struct ChunkSettings {
    std::int16_t Threshold;
    RunSettings Run;
};

// Replays the games from `start`, in the way the one-thread loop does,
// until the next game's tag line lies at or past `end`, the input ends,
// or the region's bytes run out before the input does.
void ProcessChunk(const Region& region, std::int64_t start, std::int64_t end, const ChunkSettings& settings,
                  ChunkResult& out) {
    WarningThreshold = settings.Threshold;
    Settings = settings.Run;
    out = ChunkResult{};
    const auto size = static_cast<std::int64_t>(region.Bytes.size() - region.Begin);
    OpenInputMemory(region.Bytes.data() + region.Begin + start, size - start, region.Offset + start);
    CreatePositionHistory();
    for (;;) {
        const std::int64_t readingFrom = start + MemoryOffset();
        while (!Source.EndOfInput && CurrentChar() != '[') ReadLine();
        if (Source.EndOfInput) {
            out.Ending = region.Final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = readingFrom;
            break;
        }
        const std::int64_t landing = start + MemoryOffset();
        if (landing >= end) {
            out.Ending = CHUNK_LANDED;
            out.Landing = landing;
            break;
        }
        if (!ReadTagSection()) {
            out.Ending = region.Final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        ReadMovetext();
        if (Source.EndOfInput && !region.Final) {
            out.Ending = CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        if (Source.EndOfInput && region.Failed) {
            // The one-thread run stops here: its read failed during this game.
            out.Ending = CHUNK_INPUT_ENDED;
            break;
        }
        Game.AnalysedResult = AnalyseGame();
        SettleClaims();
        GameOutcome game;
        game.HasWhite = Game.HasWhiteTag;
        game.HasBlack = Game.HasBlackTag;
        game.HasResult = Game.HasResultTag;
        if (game.HasWhite) game.White = std::string(TextView(Game.WhiteName));
        if (game.HasBlack) game.Black = std::string(TextView(Game.BlackName));
        game.Header = Game.HeaderResult;
        game.Movetext = Game.MovetextResult;
        game.Analysed = Game.AnalysedResult;
        game.Level = Game.WarningLevel;
        // Without its own Result tag the game's header is not known yet.
        game.Rendered = !game.HasResult || IsReported(game.Header, game.Movetext, game.Analysed, game.Level);
        if (game.Rendered) {
            AppendMovesAndClaim(game.MovesAndClaim);
            AppendPositionAndAnalysis(game.PositionAndAnalysis);
        }
        game.Offset = Game.Offset;
        if (Settings.JsonPath != nullptr) {
            AppendJsonClaims(game.JsonClaims);
            AppendJsonReplay(game.JsonReplay);
        }
        if (Settings.Summary != SUMMARY_NONE || Settings.HtmlPath != nullptr) game.Facts = TakeGameFacts();
        if (Settings.HtmlPath != nullptr && game.Rendered) {
            AppendHtmlClaims(game.HtmlClaims);
            AppendHtmlBody(game.HtmlBody);
        }
        out.Games.push_back(std::move(game));
    }
    // The history stays for the thread's next chunk, but what a very long
    // game made it grow to is given back: otherwise every thread that once
    // replayed (a part of) such a game would keep its size.
    TrimGameStorage();
    CloseInput();
}


// The chunks of one region, taken by the pool's threads one at a time.
struct RegionJob {
    const Region* Bytes;
    const std::int64_t* Starts;
    const std::int64_t* Ends;
    std::size_t Chunks;
    ChunkResult* Results;
    std::atomic<bool>* Done;
    std::atomic<std::size_t> Next;
    ChunkSettings Settings;
};

// Threads kept for the whole run (a thread's start costs more than a
// chunk), each taking the chunks of every posted job until none is left.
struct WorkerPool {
    std::mutex Lock;
    std::condition_variable Posted, Finished;
    std::uint64_t Generation = 0;
    RegionJob* Job = nullptr;
    std::size_t FinishedCount = 0;  // threads through the current job
    bool Stopping = false;
    std::vector<std::thread> Threads;
};

void RunChunks(RegionJob& job) {
    for (std::size_t k; (k = job.Next.fetch_add(1)) < job.Chunks;) {
        ProcessChunk(*job.Bytes, job.Starts[k], job.Ends[k], job.Settings, job.Results[k]);
        job.Done[k].store(true, std::memory_order_release);
        job.Done[k].notify_one();
    }
}

void WorkerLoop(WorkerPool& pool) {
    std::uint64_t seen = 0;
    for (;;) {
        RegionJob* job;
        {
            std::unique_lock<std::mutex> lock(pool.Lock);
            pool.Posted.wait(lock, [&] { return pool.Stopping || pool.Generation != seen; });
            if (pool.Stopping) return;
            seen = pool.Generation;
            job = pool.Job;
        }
        RunChunks(*job);
        std::lock_guard<std::mutex> lock(pool.Lock);
        if (++pool.FinishedCount == pool.Threads.size()) pool.Finished.notify_one();
    }
}

void StartPool(WorkerPool& pool, int threads) {
    for (int t = 0; t < threads; ++t) pool.Threads.emplace_back(WorkerLoop, std::ref(pool));
}

void PostJob(WorkerPool& pool, RegionJob& job) {
    {
        std::lock_guard<std::mutex> lock(pool.Lock);
        pool.Job = &job;
        pool.FinishedCount = 0;
        ++pool.Generation;
    }
    pool.Posted.notify_all();
}

// Returns once every thread is through the posted job.
void WaitForJob(WorkerPool& pool) {
    std::unique_lock<std::mutex> lock(pool.Lock);
    pool.Finished.wait(lock, [&] { return pool.FinishedCount == pool.Threads.size(); });
}

void StopPool(WorkerPool& pool) {
    {
        std::lock_guard<std::mutex> lock(pool.Lock);
        pool.Stopping = true;
    }
    pool.Posted.notify_all();
    for (std::thread& thread : pool.Threads) thread.join();
    pool.Threads.clear();
}

// The first place at or after `from` where a line that begins with "["
// follows a line that does not: where games usually start.
std::int64_t LikelyGameStart(const unsigned char* bytes, std::int64_t size, std::int64_t from) {
    for (std::int64_t at = from < 1 ? 1 : from; at < size; ++at) {
        if (bytes[at] != '[' || !IsLineEndChar(bytes[at - 1])) continue;
        std::int64_t lineEnd = at - 1;
        while (lineEnd > 0 && IsLineEndChar(bytes[lineEnd - 1])) --lineEnd;
        std::int64_t lineStart = lineEnd;
        while (lineStart > 0 && !IsLineEndChar(bytes[lineStart - 1])) --lineStart;
        if (lineStart == lineEnd || bytes[lineStart] != '[') return at;
    }
    return size;
}

// Reads blocks after the bytes already held until the region has `bytes`
// bytes or the input ends.
// Reads `count` bytes of the file from `offset` into `out`, in pieces on
// several threads (one copy from the page cache is too slow to keep the
// others fed); the bytes read without a gap from the start.
std::int64_t ReadFileAt(int descriptor, std::int64_t offset, unsigned char* out, std::int64_t count) {
    constexpr int PIECES = 4;
    std::int64_t got[PIECES] = {};
    const std::int64_t piece = (count + PIECES - 1) / PIECES;
    auto lengthOf = [&](int i) { return std::max<std::int64_t>(0, std::min(piece, count - i * piece)); };
    auto readPiece = [&](int i) {
        const std::int64_t from = i * piece, length = lengthOf(i);
        while (got[i] < length) {
            const ssize_t n = pread(descriptor, out + from + got[i], static_cast<std::size_t>(length - got[i]),
                                    static_cast<off_t>(offset + from + got[i]));
            if (n > 0) {
                got[i] += n;
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
    };
    std::vector<std::thread> readers;
    for (int i = 1; i < PIECES; ++i) readers.emplace_back(readPiece, i);
    readPiece(0);
    for (std::thread& reader : readers) reader.join();
    std::int64_t total = 0;
    for (int i = 0; i < PIECES; ++i) {
        total += got[i];
        if (got[i] < lengthOf(i)) break;
    }
    return total;
}

// Reads blocks after the bytes already held until the region has `bytes`
// bytes or the input ends. A large part of a regular file is read at its
// offset on several threads; a short read leaves the end (or the error)
// to the ordinary reads, as the one-thread run meets it.
void FillRegion(Region& region, std::int64_t bytes) {
    ByteBuffer& data = region.Bytes;
    if (region.Final) return;
    data.reserve(region.Begin + static_cast<std::size_t>(bytes) + WINDOW_CAPACITY);
    bool direct = true;
    while (static_cast<std::int64_t>(data.size() - region.Begin) < bytes) {
        const std::size_t held = data.size();
        const std::int64_t wanted = bytes - static_cast<std::int64_t>(held - region.Begin);
        const std::int64_t directFrom = Parallel.DirectReadBytes > 0 ? Parallel.DirectReadBytes : DEFAULT_DIRECT_READ_BYTES;
        const std::int64_t offset = direct && wanted >= directFrom ? PlainFileOffset() : -1;
        direct = false;
        if (offset >= 0) {
            data.resize(held + static_cast<std::size_t>(wanted));
            const std::int64_t got = ReadFileAt(Source.Descriptor, offset, data.data() + held, wanted);
            data.resize(held + static_cast<std::size_t>(got));
            SkipPlainBytes(got);
            continue;
        }
        data.resize(held + WINDOW_CAPACITY);
        const std::int32_t count = ReadNextBlock(data.data() + held);
        data.resize(held + static_cast<std::size_t>(count));
        if (count == 0) {
            region.Final = true;
            region.Failed = Source.ReadFailed;
            return;
        }
    }
}

// The settling of one game, in input order.
struct TagsInForce {
    std::string White, Black;
    ResultCode Header;
};

bool EmitGame(const GameOutcome& game, TagsInForce& tags) {
    if (game.HasWhite) tags.White = game.White;
    if (game.HasBlack) tags.Black = game.Black;
    if (game.HasResult) tags.Header = game.Header;
    ++GameNumber;
    const bool reported = IsReported(tags.Header, game.Movetext, game.Analysed, game.Level);
    std::int16_t level = game.Level;
    if (reported) {
        ++ReportedCount;
        if (tags.Header != game.Analysed) level = 4;
        AppendGameBlock(Report.Pending, GameNumber, tags.White, tags.Black, game.MovesAndClaim, level,
                        game.PositionAndAnalysis, tags.Header, game.Movetext);
    }
    if (Settings.JsonPath != nullptr)
        AppendJsonLine(Records.Pending, GameNumber, game.Offset, tags.White, tags.Black, tags.Header, game.JsonClaims,
                       level, reported, game.JsonReplay);
    if (Settings.Summary != SUMMARY_NONE || Settings.HtmlPath != nullptr)
        TallyGame(tags.White, tags.Black, tags.Header, game.Facts);
    if (Settings.HtmlPath != nullptr && reported)
        AddHtmlSection(GameNumber, tags.White, tags.Black, tags.Header, level, game.Facts.Kind, game.HtmlClaims,
                       game.HtmlBody);
    const bool written = FlushReport();
    UpdateProgress();
    return written;
}

}  // namespace

int AvailableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int count = CPU_COUNT(&cores);
    return count > 0 ? count : 1;
}

bool CheckOpenedInputParallel(const char* inputName) {
    Report.WriteFailed = false;
    Report.Pending.clear();
    Records.WriteFailed = false;
    Records.Pending.clear();
    WriteReportHeader(inputName);
    GameNumber = 0;
    ReportedCount = 0;
    if (!FlushReport()) return false;

    const int threads = Parallel.Threads > 0 ? Parallel.Threads : AvailableCores();
    const std::int64_t fullRegion = Parallel.RegionBytes > 0 ? Parallel.RegionBytes : DEFAULT_REGION_BYTES;
    const std::int64_t serialFrom =
        Parallel.SerialFromBytes > 0 ? Parallel.SerialFromBytes : std::min(fullRegion, DEFAULT_SERIAL_FROM_BYTES);
    // A small first region sets the threads to work sooner; the regions
    // then grow to their full size.
    std::int64_t regionBytes = std::max<std::int64_t>(fullRegion / 16, std::min<std::int64_t>(fullRegion, 1 << 20));
    const ChunkSettings chunkSettings{WarningThreshold, Settings};
    TagsInForce tags{"", "", RESULT_DRAW};
    Region region{{}, 0, InputOffset(), false, false};
    // The bytes after the region, read while its chunks are replayed.
    Region ahead{{}, 0, 0, false, false};
    // Both buffers have room for a full region from the start.
    const auto fullCapacity = static_cast<std::size_t>(fullRegion) + CARRY_ROOM + WINDOW_CAPACITY;
    region.Bytes.reserve(fullCapacity);
    ahead.Bytes.reserve(fullCapacity);
    // The bytes the opened input already holds in its window come first.
    if (!Source.EndOfInput) {
        region.Bytes.assign(Source.Window + Source.ReadIndex, Source.Window + Source.ByteCount);
    } else {
        region.Final = true;
        region.Failed = Source.ReadFailed;
    }
    bool inputEnded = false;
    WorkerPool pool;
    // The last region's results, freed while the threads replay the next.
    std::vector<ChunkResult> settledResults;
    StartPool(pool, threads);

    while (!inputEnded) {
        FillRegion(region, regionBytes);
        // A region that holds no second likely game start is one game so
        // far: read on before replaying it, so that a game larger than a
        // region is replayed once rather than once for each size the
        // region grows through.
        while (!region.Final &&
               LikelyGameStart(region.Bytes.data() + region.Begin,
                               static_cast<std::int64_t>(region.Bytes.size() - region.Begin),
                               1) >= static_cast<std::int64_t>(region.Bytes.size() - region.Begin)) {
            if (static_cast<std::int64_t>(region.Bytes.size() - region.Begin) >= serialFrom) {
                // A game larger than a region would be held whole in memory
                // and replayed by one thread anyway: it and the rest of the
                // input are read on by this thread, as the one-thread run
                // reads, from the bytes held on.
                StopPool(pool);
                StoreText(Game.WhiteName, tags.White);
                StoreText(Game.BlackName, tags.Black);
                Game.HeaderResult = tags.Header;
                CreatePositionHistory();
                ContinueFromMemory(region.Bytes.data() + region.Begin,
                                   static_cast<std::int64_t>(region.Bytes.size() - region.Begin), region.Offset);
                return CheckRestOfInput();
            }
            regionBytes *= 2;
            FillRegion(region, regionBytes);
        }
        // Room in front for the unfinished game; what it holds is not read.
        ahead.Bytes.resize(CARRY_ROOM);
        ahead.Begin = CARRY_ROOM;
        const unsigned char* bytes = region.Bytes.data() + region.Begin;
        const auto size = static_cast<std::int64_t>(region.Bytes.size() - region.Begin);
        const std::int64_t chunkBytes =
            Parallel.ChunkBytes > 0 ? Parallel.ChunkBytes
                                    : std::max<std::int64_t>(1 << 16, regionBytes / (static_cast<std::int64_t>(threads) * 32));
        std::vector<std::int64_t> starts = {0};
        for (std::int64_t at = LikelyGameStart(bytes, size, chunkBytes); at < size;
             at = LikelyGameStart(bytes, size, at + chunkBytes))
            starts.push_back(at);
        const std::size_t chunks = starts.size();
        auto endOf = [&](std::size_t k) { return k + 1 < chunks ? starts[k + 1] : size + 1; };

        std::vector<std::int64_t> ends(chunks);
        for (std::size_t k = 0; k < chunks; ++k) ends[k] = endOf(k);
        std::vector<ChunkResult> results(chunks);
        std::vector<std::atomic<bool>> done(chunks);
        RegionJob job{&region, starts.data(), ends.data(), chunks, results.data(), done.data(), {0}, chunkSettings};
        PostJob(pool, job);
        settledResults.clear();
        if (!region.Final) FillRegion(ahead, regionBytes);

        // Settle each chunk as soon as it is done, while the others run.
        std::int64_t carryFrom = size;
        std::int64_t trueStart = 0;
        bool written = true;
        for (std::size_t k = 0; k < chunks; ++k) {
            done[k].wait(false, std::memory_order_acquire);
            if (trueStart != starts[k]) {
                // The game before ran past this chunk's start, or the reader
                // lands elsewhere: do the chunk again from the true place.
                std::thread redo([&] { ProcessChunk(region, trueStart, endOf(k), chunkSettings, results[k]); });
                redo.join();
            }
            const ChunkResult& result = results[k];
            for (const GameOutcome& game : result.Games)
                if (written) written = EmitGame(game, tags);
            if (!written) break;
            if (result.Ending == CHUNK_LANDED) {
                trueStart = result.Landing;
                continue;
            }
            if (result.Ending == CHUNK_INPUT_ENDED) {
                inputEnded = true;
            } else {
                carryFrom = result.ResumeAt;
            }
            break;
        }
        // Chunks past the settled end were replayed for nothing; the
        // threads stop taking them, and finish before the bytes change.
        job.Next.store(chunks);
        WaitForJob(pool);
        if (!written) {
            StopPool(pool);
            FlushAllOutput();
            return false;
        }
        if (inputEnded) break;
        // Keep the unfinished part for the next region; a single game
        // larger than a region makes the region grow.
        if (carryFrom == 0 || regionBytes < fullRegion) regionBytes *= 2;
        const auto carry = static_cast<std::size_t>(size - carryFrom);
        ahead.Offset = region.Offset + carryFrom;
        if (carry <= ahead.Begin) {
            // The unfinished game goes in front of the bytes read ahead.
            ahead.Begin -= carry;
            std::memcpy(ahead.Bytes.data() + ahead.Begin, bytes + carryFrom, carry);
            std::swap(region, ahead);
        } else {
            region.Bytes.eraseFront(region.Begin + static_cast<std::size_t>(carryFrom));
            region.Begin = 0;
            region.Offset = ahead.Offset;
            region.Bytes.append(ahead.Bytes.data() + ahead.Begin, ahead.Bytes.data() + ahead.Bytes.size());
            region.Final = ahead.Final;
            region.Failed = ahead.Failed;
        }
        ahead.Final = ahead.Failed = false;
        settledResults = std::move(results);
    }

    StopPool(pool);
    if (!Source.ReadFailed) WriteClosingLine();
    return FlushAllOutput();
}
