// A game as a worker of the threaded run keeps it until the run's thread
// settles it in input order: its record for the outputs, with what the
// record refers to held here, and which tags the game had of its own. The
// tags carried over from the game before only the settling knows.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/checked_game.h"
#include "analysis/verdict.h"
#include "pgn/game_reading.h"

struct KeptGame {
    CheckedGame Game;  // its views are pointed at the fields below when it is settled
    bool HasWhite, HasBlack, HasResult;
    std::string White, Black;  // when the game has the tag
    std::string WhiteTag, BlackTag;  // read whole, where that differs
    std::string ResultComment;
    std::string StartFen;
    std::string RefusedFen;
    std::string Tags[RECORD_TAG_COUNT];  // the record's, when it has them
    Verdict Judged;
    // The ply texts, kept only when an output may show them: when the
    // game may be reported, has notes on draws it could have claimed, or
    // an illegal move the JSON record names.
    PlyTextBlocks Moves;
    bool MovesKept;
    PositionSnapshot FinalPosition;
    CastlingLayout Castling;
    // The texts made ahead, in the chunk's text of them: where each part
    // begins, and the last one's end (the report's two, the record's two,
    // and the game as read when the run keeps it).
    bool PreparedReport = false, PreparedJson = false;
    std::size_t PreparedAt[6] = {};
    PreparedTexts Prepared;  // pointed at them when the game is settled
};

// Which outputs' texts the workers make ahead: the report's parts of a
// game that may be reported, the JSON record's of every game.
struct Preparing {
    bool Report = false;
    bool Json = false;
};

// The tags a game lacks take from the game before, as results are settled.
// The names are views: into the kept game that last had the tag while its
// chunk is settled, and into the copies here once OwnTagsInForce has made
// them (the chunk's games then go). Not to be copied or moved.
struct TagsInForce {
    std::string_view White, Black;
    ResultCode Header;
    std::string OwnedWhite, OwnedBlack;
};

// About the memory the kept game holds, for the bound on a chunk's games.
std::size_t KeptBytes(const KeptGame& kept);

// Copies the names in force into the tags' own strings.
void OwnTagsInForce(TagsInForce& tags);

// The game just replayed, analysed and settled on this thread, as the
// worker keeps it; the threshold tells whether it may be reported (any
// game may, when the report notes duplicates: `anyMayBeReported`), and
// the texts made ahead (appended to `prepared`, the chunk's).
KeptGame KeepGame(const GameReading& reading, const Verdict& verdict, std::int16_t threshold, bool anyMayBeReported,
                  const Preparing& preparing, std::string& prepared);

// The kept game with the tags in force (updated from its own first),
// for the outputs: its record, its views pointed at what it keeps, in
// place (a copy for every game would cost the settling, which every
// worker waits for); number and settlement still to be set.
CheckedGame& DescribeKeptGame(KeptGame& kept, TagsInForce& tags, std::string_view prepared);
