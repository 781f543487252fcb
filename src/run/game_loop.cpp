/*
 * Takes games one at a time from the run's character source, settles each one and hands it to the
 * outputs, while the counts and the duplicate table build up in the Run. StartGames comes first
 * because it clears that state, then CheckGamesUntil, which can be called again after a pause, and
 * FinishGames last. EmitGame takes its number from run.GameNumber, so whoever calls it raises that
 * count beforehand.
 */
#include "run/game_loop.h"

#include "analysis/settle.h"
#include "analysis/verdict.h"
#include "output/stop_signals.h"
#include "pgn/movetext.h"
#include "pgn/tag_section.h"

bool StartGames(Run& run) {
    StartGameReading(*run.Reading, run.Plan.Reading);
    run.GameNumber = 0;
    run.ReportedCount = 0;
    run.SettledCount = 0;
    run.CommentCutGames = 0;
    run.FenTagGamesNotSetUp = 0;
    run.SwallowingGames = 0;
    run.FirstSwallowingGame = 0;
    run.Duplicates = DuplicateTable{};
    return FlushOutputs(run, false);
}

void EmitGame(Run& run, CheckedGame& game) {
    game.Number = run.GameNumber;
    ++run.SettledCount;
    // A key made ahead is used when there is one; 0 stands for none, and the key is then made
    // here, where the names in force are known.
    if (run.Plan.FindDuplicates && game.MovesReplayed) {
        const std::uint64_t key =
            game.Prepared != nullptr && game.Prepared->DuplicateKey != 0 ? game.Prepared->DuplicateKey : DuplicateKey(game);
        game.DuplicateOf = FindOrAddGame(run.Duplicates, key, game.Number);
    }
    // With --duplicates a game saved twice is reported for that alone.
    game.Settled = SettleReport(game.HeaderResult, game.MovetextResult, *game.Judged, run.Plan.Settings.Threshold,
                                run.Plan.Settings.NoteDuplicates && game.DuplicateOf != 0);
    if (game.Settled.Reported) ++run.ReportedCount;
    if (game.CommentCutReplay) ++run.CommentCutGames;
    if (game.FenTagNotRead) ++run.FenTagGamesNotSetUp;
    // The count is tested before it goes up, so only the first such game finds 0 and leaves its
    // number.
    if (game.SwallowedNextTags && run.SwallowingGames++ == 0) run.FirstSwallowingGame = game.Number;
    if (run.Plan.Settings.FailOn.Matches(game.Settled.Level, game.Judged->Kind)) run.FailOnMatched = true;
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) output->AddGame(game);
}

bool FlushOutputs(Run& run, bool all) {
    bool written = true;
    // Flush stands before `written` so that the outputs after a failed one are still flushed.
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) written = output->Flush(all) && written;
    return written;
}

bool CheckGamesUntil(Run& run, std::int64_t pauseAt, bool& paused) {
    GameReading& reading = *run.Reading;
    const CharSource& source = reading.Source;
    paused = false;
    bool writing = true;
    while (writing) {
        // Tested before a game's tags are read, so a pause never splits a game.
        if (InputOffset(source) >= pauseAt && source.Memory == nullptr && !source.EndOfInput) {
            paused = true;
            break;
        }
        if (StoppedBySignal(run)) break;
        if (!ReadTagSection(reading)) break;
        // Raised before the moves are read: if the third game is cut short, GameNumber is 3 while
        // SettledCount stays 2.
        ++run.GameNumber;
        ReadMovetext(reading);
        // A game cut short by a failed read, or by a stop, is not judged on
        // half its moves.
        if (source.ReadFailed || StoppedBySignal(run)) break;
        Verdict verdict = AnalyseGame(reading.Game, reading.History, reading.Pos);
        SettleClaims(reading.Game, verdict);
        CheckedGame game = DescribeGame(reading, verdict);
        // The described game has views into the reading state, so it must reach the outputs before
        // the next turn reads over it.
        EmitGame(run, game);
        writing = FlushOutputs(run, false);
        UpdateProgress(run.Shown, run.Input->Consumed, run.GameNumber, run.ReportedCount);
    }
    return writing;
}

bool StoppedBySignal(Run& run) {
    if (run.FinishOnStop && StopRequested()) run.Stopped = true;
    return run.Stopped;
}

bool FinishGames(Run& run, bool writing) {
    // A game cut short by a failed read is not one the outputs were given
    // (the threaded run never counts it): the games read are those settled.
    StoppedBySignal(run);
    const RunEnd end{run.Plan.Settings.Threshold, run.SettledCount,       run.ReportedCount,
                     !run.Reading->Source.ReadFailed && !run.Stopped, !writing, run.Stopped};
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) output->Finish(end);
    // Runs after Finish, to write what that added, and stands before `writing` so that an earlier
    // failure does not skip it.
    writing = FlushOutputs(run, true) && writing;
    ReleasePositionHistory(run.Reading->History);
    return writing;
}
