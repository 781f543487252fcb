// The workers of the threaded run: each takes the next chunk of the
// input, finds its first likely game start and replays its games as the
// one-thread run would from there.
#include <algorithm>
#include <string>
#include <utility>

#include "analysis/verdict.h"
#include "common/game_record.h"
#include "driver/html_page.h"
#include "driver/json_record.h"
#include "driver/pipeline.h"
#include "driver/report.h"
#include "driver/run.h"
#include "engine/history.h"
#include "notation/fen.h"
#include "pgn/movetext.h"
#include "pgn/tag_section.h"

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

GameOutcome OutcomeOfGame() {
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
    return game;
}

// Replays the games of the input bytes [start, memoryEnd), in the way the
// one-thread loop does, until the next game's tag line lies at or past
// `end`, the input ends (`final`: it ends with these bytes, `failed`: by a
// failed read) or the bytes run out before it does.
void ReplayFrom(const unsigned char* bytes, std::int64_t start, std::int64_t end, std::int64_t memoryEnd, bool final,
                bool failed, ChunkResult& out) {
    out.Start = start;
    OpenInputMemory(bytes, memoryEnd - start, start);
    CreatePositionHistory();
    for (;;) {
        const std::int64_t readingFrom = InputOffset();
        while (!Source.EndOfInput && CurrentChar() != '[') ReadLine();
        if (Source.EndOfInput) {
            out.Ending = final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = readingFrom;
            break;
        }
        const std::int64_t landing = InputOffset();
        if (landing >= end) {
            out.Ending = CHUNK_LANDED;
            out.Landing = landing;
            break;
        }
        if (!ReadTagSection()) {
            out.Ending = final ? CHUNK_INPUT_ENDED : CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        ReadMovetext();
        if (Source.EndOfInput && !final) {
            out.Ending = CHUNK_NEEDS_MORE;
            out.ResumeAt = landing;
            break;
        }
        if (Source.EndOfInput && failed) {
            // The one-thread run stops here: its read failed during this game.
            out.Ending = CHUNK_INPUT_ENDED;
            break;
        }
        Game.AnalysedResult = AnalyseGame();
        SettleClaims();
        out.Games.push_back(OutcomeOfGame());
    }
    // The history stays for the thread's next chunk, but what a very long
    // game made it grow to is given back: otherwise every thread that once
    // replayed (a part of) such a game would keep its size.
    TrimMoveTexts();
    TrimPositionHistory();
    CloseInput();
}

}  // namespace

void ReplayChunks(Pipeline& pipeline) {
    WarningThreshold = pipeline.Threshold;
    Settings = pipeline.Run;
    const ByteRing& ring = *pipeline.Ring;
    std::unique_lock<std::mutex> lock(pipeline.Lock);
    for (;;) {
        pipeline.WorkerWake.wait(lock, [&] {
            return pipeline.Stopping || pipeline.RedoChunk >= 0 ||
                   (pipeline.NextChunk < pipeline.SettledChunks + CHUNK_SLOTS &&
                    ChunkReadable(pipeline, pipeline.NextChunk));
        });
        if (pipeline.Stopping) break;
        // A chunk to redo comes first: the settling waits for it.
        const bool redo = pipeline.RedoChunk >= 0;
        const std::int64_t chunk = redo ? pipeline.RedoChunk : pipeline.NextChunk++;
        const std::int64_t redoStart = pipeline.RedoStart;
        pipeline.RedoChunk = -1;
        const std::int64_t begin = ChunkBegin(pipeline, chunk), end = ChunkBegin(pipeline, chunk + 1);
        const std::int64_t memoryEnd = std::min(pipeline.Written, end + pipeline.Shape.AfterBytes);
        const bool final = pipeline.InputEnded && memoryEnd == pipeline.Written;
        const bool failed = final && pipeline.ReadFailed;
        ChunkResult& result = SlotOf(pipeline, chunk).Result;
        lock.unlock();

        result = ChunkResult{};
        std::int64_t start = redo ? redoStart : begin;
        if (!redo && chunk > 0) {
            const std::int64_t low = std::max(pipeline.Origin, begin - LOOK_BACK_BYTES);
            const std::int64_t scanEnd = std::min(end, memoryEnd);
            start = begin < scanEnd ? LikelyGameStart(RingAt(ring, low), low, begin, scanEnd) : -1;
        }
        if (start >= 0) {
            ReplayFrom(RingAt(ring, start), start, end, memoryEnd, final, failed, result);
        } else {
            result.Start = -1;
        }

        lock.lock();
        SlotOf(pipeline, chunk).Done = true;
        pipeline.SettlerWake.notify_one();
    }
}
