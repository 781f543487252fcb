// The settling of the threaded run: the chunks' games in input order,
// with the tags carried over from game to game, into the outputs.
#include <algorithm>

#include "run/game_loop.h"
#include "run/pipeline.h"

namespace {

// What the chunks handed out before the settling looks again may bring,
// for the levels they are told the page leaves out: a chunk that brings
// more is checked, and done again if need be, when it is settled.
constexpr std::size_t PAGE_GAMES_AHEAD = 10000;
constexpr std::size_t PAGE_TEXTS_AHEAD = 24 << 20;

// The outputs are told the run is near its end this many chunks before
// the last, about as many as the threads have in hand.
constexpr std::int64_t CHUNKS_NEAR_THE_END = 16;

// The levels the run's outputs (the page) leave out for certain.
int LevelsLeftOut(const Run& run, std::size_t gamesToCome, std::size_t textsToCome) {
    int levels = -1;
    for (const std::unique_ptr<GameOutput>& output : run.Outputs)
        levels = std::max(levels, output->LevelsLeftOut(gamesToCome, textsToCome));
    return levels;
}

// Whether the page might show a game of the chunk that was kept without
// its section (a section let go for the bytes alone can leave fewer than
// the cap held): most unlikely, but then the chunk is done again, whole.
bool PageMayShowALeftOutGame(const Run& run, const ChunkResult& result) {
    if (result.PageLevelsLeftOut < 0) return false;
    return LevelsLeftOut(run, result.Games.size(), result.Store.Text.size()) < result.PageLevelsLeftOut;
}

}  // namespace

PhaseEnd SettleInOrder(Pipeline& pipeline, Run& run, TagsInForce& tags, std::int64_t& resumeAt) {
    std::int64_t trueStart = pipeline.Origin;
    std::unique_lock<std::mutex> lock(pipeline.Lock);
    for (std::int64_t chunk = 0;; ++chunk) {
        ChunkSlot& slot = SlotOf(pipeline, chunk);
        pipeline.SettlerWake.wait(lock, [&] { return slot.Done; });
        const std::int64_t end = ChunkBegin(pipeline, chunk + 1);
        // The chunk again from the true place, whole (a redone chunk
        // leaves out no page section), once a worker is free for it.
        const auto redo = [&] {
            pipeline.KeptInFlight -= slot.Result.KeptBytes;
            slot.Done = false;
            pipeline.RedoChunk = chunk;
            pipeline.RedoStart = trueStart;
            pipeline.WorkerWake.notify_one();
            pipeline.SettlerWake.wait(lock, [&] { return slot.Done; });
        };
        // The game before ran past where this chunk's thread began, or the
        // reader lands elsewhere.
        if (trueStart < end && slot.Result.Start != trueStart) redo();
        const bool skipped = trueStart >= end;  // the chunk lies inside a game before it
        if (!skipped && PageMayShowALeftOutGame(run, slot.Result)) redo();
        // A file read at offsets has been read as far as the chunks go.
        const unsigned long long bytesRead =
            pipeline.Ring != nullptr ? pipeline.BytesRead
                                     : static_cast<unsigned long long>(std::min(pipeline.Written, end));
        const bool nearTheEnd = (pipeline.Ring == nullptr || pipeline.InputEnded) &&
                                ChunkBegin(pipeline, chunk + CHUNKS_NEAR_THE_END) >= pipeline.Written;
        lock.unlock();

        PhaseEnd phaseEnd = PHASE_INPUT_ENDED;
        bool phaseOver = false;
        // A chunk done after a stop may end early where the input was cut:
        // none is settled once the run has stopped.
        if (StoppedBySignal(run)) {
            phaseEnd = PHASE_STOPPED;
            phaseOver = true;
        } else if (!skipped) {
            ChunkResult& result = slot.Result;
            DescribedParts parts;
            for (KeptGame& kept : result.Games) {
                ++run.GameNumber;
                EmitGame(run, DescribeKeptGame(kept, tags, result.Store, parts));
            }
            // The outputs go out a chunk at a time: a write for every
            // game would make this thread the one the others wait for.
            const bool written = FlushOutputs(run, false);
            // Told after each of the last chunks: an output may have had
            // too little written at the first.
            if (nearTheEnd)
                for (const std::unique_ptr<GameOutput>& output : run.Outputs) output->NearTheEnd();
            UpdateProgress(run.Shown, bytesRead, run.GameNumber, run.ReportedCount);
            if (!written) {
                phaseEnd = PHASE_WRITE_FAILED;
                phaseOver = true;
            } else if (result.Ending == CHUNK_LANDED) {
                trueStart = result.Landing;
            } else if (result.Ending == CHUNK_INPUT_ENDED) {
                phaseOver = true;
            } else {
                phaseEnd = PHASE_NEEDS_ONE_THREAD;
                resumeAt = result.ResumeAt;
                phaseOver = true;
            }
        }
        // The chunk's room goes back to the worker that filled it, to fill
        // again or free: not this thread, which every worker waits for. The
        // names in force are kept first.
        OwnTagsInForce(tags);
        const int pageLevelsLeftOut = LevelsLeftOut(run, PAGE_GAMES_AHEAD, PAGE_TEXTS_AHEAD);
        Pipeline::SpentChunk spent{std::move(slot.Result.Games), std::move(slot.Result.Store)};
        const std::size_t keptBytes = slot.Result.KeptBytes;
        const int worker = slot.Result.Worker;
        slot.Result = ChunkResult{};

        lock.lock();
        pipeline.KeptInFlight -= keptBytes;
        pipeline.PageLevelsLeftOut = pageLevelsLeftOut;
        pipeline.Spent[static_cast<std::size_t>(worker)].push_back(std::move(spent));
        if (phaseOver) return phaseEnd;
        slot.Done = false;
        // Every later chunk, its redo included, reads from the next
        // chunk's bytes on (and looks back a little before them).
        pipeline.SettledChunks = chunk + 1;
        pipeline.Released = std::max(pipeline.Origin, ChunkBegin(pipeline, chunk + 1) - LOOK_BACK_BYTES);
        pipeline.ReaderWake.notify_one();
        // Workers waiting for room are woken once a few chunks are free: a
        // wake costs this thread, which they wait for, a system call, and a
        // worker woken wakes the next while there is a chunk to take. At
        // once when no chunk is in flight: the next one to settle would
        // wait for a worker.
        const std::int64_t inFlight = pipeline.NextChunk - pipeline.SettledChunks;
        if (ChunkReadable(pipeline, pipeline.NextChunk) &&
            (inFlight == 0 || inFlight + CHUNKS_FREED_FOR_A_WAKE <= pipeline.Shape.ChunksAhead))
            pipeline.WorkerWake.notify_one();
    }
}
