// One game as the checker saw it, settled: its tags in force, its moves,
// its claims and the verdict on them, its final position. Every output
// renders this record and nothing else. It refers to what whoever replayed
// the game keeps (the reading state on one thread, a kept copy on the
// threaded run), and lasts while that does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/settle.h"
#include "analysis/verdict.h"
#include "common/game_record.h"
#include "engine/position.h"
#include "pgn/game_reading.h"

// What the outputs write of a game that does not depend on the games
// before it, made ahead on a worker of the threaded run, so that the
// run's thread, which settles the games in order, only puts it together.
struct PreparedTexts {
    bool HasReport = false;  // the two report parts, for a game that may be reported
    // The block's lines from the end of its head to its level: the move
    // list, the result and its comment, and "Warning level :".
    std::string_view ReportBeforeLevel;
    // From the end of the level's line: the final position, the analysis
    // and the notes.
    std::string_view ReportAfterLevel;
    bool HasJson = false;
    std::string_view JsonHead;  // from ,"offset" to the analysis
    std::string_view JsonTail;  // from ,"plies" to the illegal move
    // The duplicate key of a game with its own White and Black tags (which
    // are then the names in force); 0 when not made ahead.
    std::uint64_t DuplicateKey = 0;
    bool HasPage = false;         // the page section's two parts, for a game that may be reported
    std::string_view PageResults;  // the result rows after the Result tag's
    std::string_view PageBody;     // the notes, the moves and the board
    // The game's own names as the page writes them (for the names in force
    // when it has its own tags; empty otherwise).
    std::string_view PageWhite, PageBlack;
};

// A game's ply texts from 1 (entry 0 unused): in the reading state's
// blocks, or in one run where a kept game has them; neither when they
// were not kept, for a game no output shows the moves of.
struct MoveTexts {
    const PlyTextBlocks* Blocks = nullptr;
    const PlyText* Run = nullptr;
    bool Kept() const { return Blocks != nullptr || Run != nullptr; }
    const PlyText& At(std::int32_t ply) const { return Run != nullptr ? Run[ply] : PlyTextAt(*Blocks, ply); }
};

// What the record says of the game in values of its own: a game kept for
// the settling keeps these, and what the views below show apart.
struct GameFacts {
    std::int64_t Number;  // in input order, from 1, reported or not
    std::int64_t Offset;  // of its first tag line in the decoded input
    // The Result tag in force: a game without one has the game before's.
    ResultCode HeaderResult;
    // Which of the tags in force the game has of its own.
    bool HasWhiteTag, HasBlackTag, HasResultTag;
    // The movetext's claim.
    ResultCode MovetextResult;
    Settlement Settled;
    // The number of plies handed to the move step (a rejected last one
    // included), and how ply numbers count.
    std::int32_t PlyCount;
    std::int32_t IllegalPly;  // 0 for none
    bool RejectedLastToken;
    std::int32_t PlyNumberOffset;
    std::int32_t FiftyClaimPly, RepetitionClaimPly, MaterialClaimPly;
    std::int32_t FinalHalfmoveClock;
    // Its replay ended at a comment followed by more moves (under the
    // Winboard rule, the sign of a runner's comments on every move).
    bool CommentCutReplay;
    // A comment was not closed before a blank line and the next game's
    // "[Event " line: under the runners' rule it ended there (the report
    // notes it); under the Winboard rule it took in that game's tags.
    bool CommentEndedAtNextGame;
    bool SwallowedNextTags;
    // The game has a FEN tag that the run did not read (no --setup).
    bool FenTagNotRead;
    // Which of the record's tags the game has, when the run reads them.
    bool HasTag[RECORD_TAG_COUNT] = {};
    // What tells a game saved twice: the key of its moves, and whether
    // they were replayed at all (a game passed over has none to compare).
    std::uint64_t MovesKey;
    bool MovesReplayed;
    // The earlier game of the run it repeats, 0 for none (or when the run
    // does not look for duplicates).
    std::int64_t DuplicateOf;
    // The key of where the game started from (its FEN tag as set up and its
    // runner's book moves), by which runners' game pairs are told; 0 when
    // neither is known, or the run does not ask for them (--ratings).
    std::uint64_t StartKey;
    // Where the game's first tag line stands in Text.
    std::size_t TagsAt;
};

struct CheckedGame : GameFacts {
    // The names in force: a game without the tag has the game before's.
    std::string_view White;
    std::string_view Black;
    // Its own White and Black values read whole (\" as a quote; empty when
    // the run does not read them whole or the game has no such tag).
    std::string_view WhiteTag, BlackTag;
    std::string_view ResultComment;  // with its braces, as read; empty when none
    const Verdict* Judged;
    MoveTexts Moves;
    std::string_view StartFen;  // six fields; empty for the standard start
    const PositionSnapshot* FinalPosition;
    const CastlingLayout* Castling;  // where the game's castling rooks stand
    // A FEN tag refused: its first four fields as written, which the final
    // position shows in place of the board's.
    std::string_view RefusedFen;
    // The game's own tags of the record, when the run reads them (empty
    // views otherwise).
    std::string_view Tags[RECORD_TAG_COUNT] = {};
    // The game's bytes as read, when the run keeps them (--write-pgn): from
    // where the reading of the game before ended; those before TagsAt (up
    // to its first tag line) the readers passed over after that game.
    std::string_view Text;
    // Made ahead, or null.
    const PreparedTexts* Prepared;
};

// The game just replayed and analysed on this thread, with the tags in
// force the record holds; number and settlement still to be set.
CheckedGame DescribeGame(const GameReading& reading, const Verdict& verdict);

// The number of a ply of the game counted from the standard start.
inline std::int64_t AbsolutePly(const CheckedGame& game, std::int32_t ply) {
    return static_cast<std::int64_t>(ply) + game.PlyNumberOffset;
}

inline std::string_view MoveTextOfPly(const CheckedGame& game, std::int32_t ply) {
    return PlyTextView(game.Moves.At(ply));
}

// Plies replayed: an illegal move or a "*" token is not counted.
inline std::int32_t PliesPlayed(const CheckedGame& game) {
    return game.PlyCount - (game.RejectedLastToken ? 1 : 0);
}

// The side that won by the analysed result, or -1 for none; the loser.
int WinnerSide(const CheckedGame& game);
int LoserSide(const CheckedGame& game);

// A FEN text's first four fields as written (leading blanks left out).
std::string_view FirstFourFields(std::string_view fen);

// The six fields of the "Final position:" line.
std::string FinalPositionText(const CheckedGame& game);
void AppendFinalPosition(std::string& out, const CheckedGame& game);
// The same at `out`, which has room for FEN_TEXT_MAX + 48 characters, for
// a game whose FEN tag was not refused; past the last one written.
char* WriteFinalPosition(char* out, const CheckedGame& game);

// The notes on draws that could have been claimed, each the text of its
// line, in the report's order; none when the verdict is a draw. The notes
// need the moves.
std::vector<std::string> ClaimNotes(const CheckedGame& game);
