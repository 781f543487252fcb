// A game as a worker of the threaded run keeps it until the run's thread
// settles it in input order: its record for the outputs, with what the
// record refers to held here, and which tags the game had of its own. The
// tags carried over from the game before only the settling knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/checked_game.h"
#include "analysis/verdict.h"
#include "pgn/game_reading.h"

// What a chunk's kept games hold, in one text for them all: one
// allocation a chunk rather than several a game (whose frees, on another
// worker than the one that allocated, wait on that worker's heap). The
// ply texts are not kept: every output that shows them has its text of
// the game made on the worker, from the reading state.
struct ChunkStore {
    std::string Text;  // the games' strings, and the outputs' texts made ahead
    void Clear() { Text.clear(); }
};

// A part of the chunk's text. A chunk's text stays far below 4 GB: its
// games are replayed from at most a megabyte or so of input, their kept
// bytes are bounded (KeptPastBound), and one game adds a few times its
// own bytes.
struct StoredText {
    std::uint32_t At = 0, Length = 0;
};

struct KeptGame {
    GameFacts Facts;  // what its record shows of it, but for the views
    bool HasWhite, HasBlack, HasResult;
    StoredText White, Black;        // when the game has the tag
    StoredText WhiteTag, BlackTag;  // read whole, when the run reads them so
    StoredText ResultComment;
    StoredText StartFen;
    StoredText RefusedFen;
    StoredText Tags[RECORD_TAG_COUNT];  // the record's, when it has them
    VerdictFacts Judged;
    StoredText AnalysisText;
    PositionSnapshot FinalPosition;
    CastlingLayout Castling;
    // The texts made ahead, in the chunk's text: where each part begins,
    // and the last one's end (the report's two, the record's two, the
    // page section's two and its names, and the game as read when the run
    // keeps it).
    bool PreparedReport = false, PreparedJson = false, PreparedPage = false;
    std::uint32_t PreparedAt[10] = {};
    std::uint64_t DuplicateKey = 0;  // made ahead; 0: made when it is settled
    std::size_t StoredBytes;  // what it added to the store
};

// Which outputs' texts the workers make ahead: the report's and the
// page's parts of a game that may be reported, the JSON record's of every
// game, and the duplicate key of a game that names its own players.
struct Preparing {
    bool Report = false;
    bool Json = false;
    bool Page = false;
    bool DuplicateKey = false;
    // No page section is made of a game that settles at this level or
    // below whatever the games before it hold (-1: none): the page leaves
    // such games out for certain (GameOutput::LevelsLeftOut).
    int PageLevelsLeftOut = -1;
};

// The tags a game lacks take from the game before, as results are settled.
// The names are views: into the store of the chunk whose game last had
// the tag while that chunk is settled, and into the copies here once
// OwnTagsInForce has made them (the chunk's room then goes). Not to be
// copied or moved.
struct TagsInForce {
    std::string_view White, Black;
    ResultCode Header;
    std::string OwnedWhite, OwnedBlack;
};

// About the memory the kept game holds, for the bound on a chunk's games.
inline std::size_t KeptBytes(const KeptGame& kept) {
    return sizeof(KeptGame) + kept.StoredBytes;
}

// Copies the names in force into the tags' own strings.
void OwnTagsInForce(TagsInForce& tags);

// The game just replayed, analysed and settled on this thread, as the
// worker keeps it; the threshold tells whether it may be reported (any
// game may, when the report notes duplicates: `anyMayBeReported`), and
// what it keeps and the texts made ahead go into the chunk's store.
KeptGame KeepGame(const GameReading& reading, const Verdict& verdict, std::int16_t threshold, bool anyMayBeReported,
                  const Preparing& preparing, ChunkStore& store);

// Where the settling puts a kept game together again: its record with
// the views, its verdict, its texts made ahead; good until the next game
// is described.
struct DescribedParts {
    CheckedGame Game;
    Verdict Judged;
    PreparedTexts Prepared;
};

// The kept game with the tags in force (updated from its own first), for
// the outputs: its record in `parts`, its views pointed at the chunk's
// store; number and settlement still to be set.
CheckedGame& DescribeKeptGame(KeptGame& kept, TagsInForce& tags, const ChunkStore& store, DescribedParts& parts);
