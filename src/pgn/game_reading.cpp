#include "pgn/game_reading.h"

void StartGameReading(GameReading& reading, const ReadOptions& options) {
    reading.Options = options;
    ResetGameRecord(reading.Game);
    CreatePositionHistory(reading.History);
}
