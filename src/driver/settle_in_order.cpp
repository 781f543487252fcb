// The settling of the threaded run: the chunks' games in input order,
// with the tags carried over from game to game, into the outputs.
#include <algorithm>

#include "driver/html_page.h"
#include "driver/json_record.h"
#include "driver/output_files.h"
#include "driver/pipeline.h"
#include "driver/progress.h"
#include "driver/report.h"
#include "driver/run.h"

namespace {

void EmitGame(const GameOutcome& game, TagsInForce& tags) {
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
}

}  // namespace

PhaseEnd SettleInOrder(Pipeline& pipeline, TagsInForce& tags, std::int64_t& resumeAt) {
    std::int64_t trueStart = pipeline.Origin;
    std::unique_lock<std::mutex> lock(pipeline.Lock);
    for (std::int64_t chunk = 0;; ++chunk) {
        ChunkSlot& slot = SlotOf(pipeline, chunk);
        pipeline.SettlerWake.wait(lock, [&] { return slot.Done; });
        const std::int64_t end = ChunkBegin(pipeline, chunk + 1);
        if (trueStart < end && slot.Result.Start != trueStart) {
            // The game before ran past where this chunk's thread began, or
            // the reader lands elsewhere: the chunk again, from the true place.
            slot.Done = false;
            pipeline.RedoChunk = chunk;
            pipeline.RedoStart = trueStart;
            pipeline.WorkerWake.notify_one();
            pipeline.SettlerWake.wait(lock, [&] { return slot.Done; });
        }
        const bool skipped = trueStart >= end;  // the chunk lies inside a game before it
        const unsigned long long bytesRead = pipeline.BytesRead;
        lock.unlock();

        PhaseEnd phaseEnd = PHASE_INPUT_ENDED;
        bool phaseOver = false;
        if (!skipped) {
            const ChunkResult& result = slot.Result;
            for (const GameOutcome& game : result.Games) EmitGame(game, tags);
            // The report goes out a chunk at a time: a write for every
            // game would make this thread the one the others wait for.
            const bool written = FlushReport();
            UpdateProgressAt(bytesRead);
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
        slot.Result = ChunkResult{};

        lock.lock();
        if (phaseOver) return phaseEnd;
        slot.Done = false;
        // Every later chunk, its redo included, reads from the next
        // chunk's bytes on (and looks back a little before them).
        pipeline.SettledChunks = chunk + 1;
        pipeline.Released = std::max(pipeline.Origin, ChunkBegin(pipeline, chunk + 1) - LOOK_BACK_BYTES);
        pipeline.ReaderWake.notify_one();
        if (ChunkReadable(pipeline, pipeline.NextChunk)) pipeline.WorkerWake.notify_one();
    }
}
