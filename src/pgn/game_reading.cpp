#include "pgn/game_reading.h"

void StartGameReading(GameReading& reading, const ReadOptions& options) {
    reading.Options = options;
    // A reading state is never copied or moved once started: the source
    // points at its captured bytes.
    reading.Source.Capture = options.KeepText ? &reading.Captured : nullptr;
    ResetGameRecord(reading.Game);
    CreatePositionHistory(reading.History);
}
