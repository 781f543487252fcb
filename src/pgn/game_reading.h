// A thread's state for reading and replaying games: the character source
// it reads, the record of the game being read, the position it is
// replayed on and the history of its positions, and the options the
// readers follow. The run's own thread has one, and so has every worker of
// the threaded run; nothing in it is shared.
#pragma once

#include <cstdint>

#include "common/game_record.h"
#include "engine/history.h"
#include "engine/position.h"
#include "pgn/char_source.h"

// Plies a game may have before its replay stops.
inline constexpr std::int32_t DEFAULT_MAX_PLIES = 1000000;

// Which comments end the movetext. Under the Winboard rule a comment that
// does not begin with "+", "-" or "0" is the result comment and ends it;
// under the match runners' rule every comment is passed over, the
// movetext ends at its result token, and the reason is read from the last
// comment after the last move, or from the Termination tag.
enum CommentRule : std::int8_t { COMMENTS_WINBOARD, COMMENTS_ANY };

// Sets of record tags, a bit (1 << tag) for each: those the JSON record
// shows, those that tell duplicates apart, those that may give a reason.
inline constexpr std::uint16_t JSON_RECORD_TAGS = (1 << JSON_RECORD_TAG_COUNT) - 1;
inline constexpr std::uint16_t DUPLICATE_KEY_TAGS =
    1 << TAG_ROUND | 1 << TAG_SITE | 1 << TAG_DATE | 1 << TAG_UTC_DATE | 1 << TAG_UTC_TIME | 1 << TAG_GAME_ID;
inline constexpr std::uint16_t REASON_TAGS = 1 << TAG_TERMINATION | 1 << TAG_TERMINATION_DETAILS;

// How the readers read: the run's options that change what a game is,
// and what the outputs need read besides.
struct ReadOptions {
    bool SetUp = false;                      // a game with a FEN tag starts from it
    std::int32_t MaxPlies = DEFAULT_MAX_PLIES;  // replay no further
    CommentRule Comments = COMMENTS_WINBOARD;
    // Which tags of the record to read, a bit (1 << tag) for each. The
    // runners' rule reads the Termination tags whatever this says.
    std::uint16_t RecordTags = 0;
    // Key the moves of each game, by which duplicates are told.
    bool KeyMoves = false;
    // Read the White and Black values whole, escapes and all, as the JSON
    // record and the summary show them.
    bool WholeNames = false;
    // Keep the bytes of each game as read (GameRecord::ReadText).
    bool KeepText = false;
    // Key where each game started from, by which runners' game pairs are told.
    bool KeyStarts = false;
};

struct GameReading {
    CharSource Source;
    GameRecord Game;
    Position Pos;
    PositionHistory History;
    ReadOptions Options;
    // What the source captures of the game being read, with KeepText, and
    // the text of a game read over several windows.
    std::string Captured, CapturedGame;
};

// Ready for the first game of a run: the record cleared, the history made.
void StartGameReading(GameReading& reading, const ReadOptions& options);
