// What the readers and the move step record of the game being read: its
// tags, its movetext's claims and the text of every ply. One record lives
// in each thread's reading state (GameReading) and is reused from game to
// game: only the fields the movetext reader resets are cleared between
// games, so a game without a White, Black or Result tag keeps the
// previous game's value.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/move.h"
#include "common/result.h"
#include "common/text.h"

inline constexpr int MOVE_TEXT_MAX = 10;

// The token of one ply as read, cut to its first ten characters, and the
// move it named (all zero for a token that named no legal move). Sixteen
// bytes, so that a ply's place in its block is found by a shift: the
// replay reaches plies by number in its hottest loop.
struct PlyText {
    std::uint8_t Length;
    char Chars[MOVE_TEXT_MAX];
    Move Played;
    std::uint8_t Unused;
};
static_assert(sizeof(PlyText) == 16);

inline std::string_view PlyTextView(const PlyText& text) {
    return std::string_view(text.Chars, text.Length);
}

// Ply texts in blocks of PLY_BLOCK plies, indexed by ply from 1 (entry 0
// is unused); blocks are added as a game grows and never copied.
inline constexpr int PLY_BLOCK_BITS = 12;
inline constexpr std::int32_t PLY_BLOCK = 1 << PLY_BLOCK_BITS;
using PlyTextBlocks = std::vector<std::unique_ptr<PlyText[]>>;

inline const PlyText& PlyTextAt(const PlyTextBlocks& blocks, std::int32_t ply) {
    return blocks[static_cast<std::size_t>(ply >> PLY_BLOCK_BITS)][ply & (PLY_BLOCK - 1)];
}

// The ply texts of plies 1 to `count` in order, a run of consecutive ones
// (a block's) at a time: fn(first, plies).
template <typename Fn>
void ForEachRunOfPlies(const PlyTextBlocks& blocks, std::int32_t count, Fn fn) {
    for (std::int32_t first = 0; first <= count; first += PLY_BLOCK) {
        const PlyText* block = blocks[static_cast<std::size_t>(first >> PLY_BLOCK_BITS)].get();
        const std::int32_t from = first == 0 ? 1 : 0;
        const std::int32_t to = count - first < PLY_BLOCK - 1 ? count - first : PLY_BLOCK - 1;
        if (to >= from) fn(block + from, to - from + 1);
    }
}

// Why a game was not replayed, or not to its end.
enum NotReplayedCause : std::int8_t {
    REPLAYED,
    NOT_REPLAYED_INVALID_FEN,  // its FEN tag cannot be read or is no legal position
    NOT_REPLAYED_VARIANT,      // its Variant tag names another game
    NOT_REPLAYED_TOO_LONG,     // it has more plies than the limit
};

// The tags a game's record carries besides the players and the result,
// read only when an output shows them or looks for duplicates, and for
// the current game alone. The JSON record shows the first ones; the
// times and the site's own number tell games apart as duplicates; the
// Termination tags are read under the runners' comment rule too: they may
// give the reason.
enum RecordTag : std::int8_t {
    TAG_EVENT,
    TAG_SITE,
    TAG_DATE,
    TAG_ROUND,
    TAG_TIME_CONTROL,
    TAG_TERMINATION,
    JSON_RECORD_TAG_COUNT,
    TAG_UTC_DATE = JSON_RECORD_TAG_COUNT,
    TAG_UTC_TIME,
    TAG_GAME_ID,
    TAG_TERMINATION_DETAILS,
    RECORD_TAG_COUNT
};

// What the reason a runner or a site gives for a game's end says, read
// from the last comment after the last move or the Termination tags under
// the runners' comment rule: a kind that the verdict judges, or a text it
// knows no kind of (REASON_OTHER), or none.
enum ReasonKind : std::int8_t {
    REASON_NONE,
    REASON_OTHER,
    REASON_MATE,
    REASON_RESIGNATION,
    REASON_TIME,
    REASON_AGREEMENT,
    REASON_REPETITION,
    REASON_FIFTY_MOVES,
    REASON_INSUFFICIENT_MATERIAL,
    REASON_STALEMATE,
    REASON_ADJUDICATION,
    REASON_ILLEGAL_MOVE,
    REASON_ABANDONED,    // abandoned, disconnected, a stalled connection
    REASON_NORMAL,       // lichess's "Normal": the board and the result tell
    REASON_UNTERMINATED  // aborted, or still going on
};

struct GameRecord {
    // Tag-pair reader, only when the game has the tag.
    Text WhiteName;
    Text BlackName;
    ResultCode HeaderResult;
    // Which of the three the current game's section held (the others are
    // carried over from the game before).
    bool HasWhiteTag, HasBlackTag, HasResultTag;
    // The current game's own White and Black values read whole (the escapes
    // of a quote and a backslash read as those), where that differs from
    // the names above (which end at the first quote, as the report has
    // them); read only when the readers are asked for whole names.
    bool WhiteEscaped, BlackEscaped;
    Text WhiteWhole;
    Text BlackWhole;
    // Read only for set-up games, and for the current game alone: the FEN
    // tag (unless its SetUp tag is "0") and the Variant tag.
    bool HasFenTag, HasVariantTag;
    Text FenTag;
    Text VariantTag;
    bool HasRecordTag[RECORD_TAG_COUNT];
    Text RecordTags[RECORD_TAG_COUNT];
    // Decoded input offset of the game's first tag line.
    std::int64_t Offset;

    // Movetext reader, reset at the start of every game.
    ResultCode MovetextResult;
    Text ResultComment;
    std::int32_t IllegalPly;
    // Why the moves were not replayed (a FEN tag that cannot be read, a
    // variant other than chess) or not to the end (more plies than the
    // limit); empty for a game replayed to its end. Such a game gets no
    // verdict: it is reported with "*" and this text.
    Text NotReplayedReason;
    NotReplayedCause NotReplayedWhy;
    // The set-up position the game starts from, six FEN fields; empty for
    // the standard start.
    Text StartFen;
    // Plies before the game's first one, counted from the standard start:
    // the move number and side to move of a set-up position give it, and
    // every ply label and the final move number count on from it.
    std::int32_t PlyNumberOffset;
    // The last token handed to the move step named no legal move (an
    // illegal move, or "*"); PlyCount counts it all the same.
    bool RejectedLastToken;
    // Under the Winboard rule: the result comment was followed by more
    // moves, the sign of a match runner's comments on every move.
    bool CommentCutReplay;
    // Under the runners' rule: the result comment is the reason a runner
    // wrote (in a comment or as a Termination tag), in braces, and what
    // kind it is; and, while the movetext is read, the last comment after
    // the last move (its last TEXT_MAX characters, line ends as blanks; a
    // move clears it).
    bool RunnerReason;
    ReasonKind Reason;
    Text LastComment;
    // Under the runners' rule: the first plies, each with a "{book}"
    // comment, that the runner played from its opening book.
    std::int32_t BookPlies;
    // A comment ran into a blank line and the next game's "[Event " line:
    // under the runners' rule it ends there; under the Winboard rule it
    // swallows that game's tags, as Winboard reads it.
    bool UnclosedComment;
    // Without set-up games read: the game has a FEN tag, so its moves are
    // played from the standard start though they were not.
    bool FenTagNotRead;

    // Move-token step. Only the clocks after the last two plies are ever
    // read: entry p % 2 holds the clock after ply p for the newest ply p
    // of each parity.
    std::int32_t PlyCount;
    PlyTextBlocks MoveText;
    std::int32_t PlyHalfmoveClock[2];
    std::int32_t FiftyClaimPly;
    std::int32_t RepetitionClaimPly;
    std::int32_t MaterialClaimPly;

    // The game's bytes as read, from where the game before ended, when the
    // run keeps them (--write-pgn), and the input offset of the first: a
    // view into the reading state, good until it reads on.
    std::string_view ReadText;
    std::int64_t ReadTextOffset;
};

// The number of ply `ply` of the game counted from the standard start.
inline std::int64_t AbsolutePly(const GameRecord& game, std::int32_t ply) {
    return static_cast<std::int64_t>(ply) + game.PlyNumberOffset;
}

inline PlyText& PlyTextSlot(GameRecord& game, std::int32_t ply) {
    return game.MoveText[static_cast<std::size_t>(ply >> PLY_BLOCK_BITS)][ply & (PLY_BLOCK - 1)];
}

inline std::string_view MoveTextOfPly(const GameRecord& game, std::int32_t ply) {
    return PlyTextView(PlyTextAt(game.MoveText, ply));
}

// The clock after ply `ply`, one of the last two plies played.
inline std::int32_t& ClockAfterPly(GameRecord& game, std::int32_t ply) { return game.PlyHalfmoveClock[ply & 1]; }
inline std::int32_t ClockAfterPly(const GameRecord& game, std::int32_t ply) { return game.PlyHalfmoveClock[ply & 1]; }

// Gives back the move-text blocks past the first, once a long game is done.
void TrimMoveTexts(GameRecord& game);

// Clears the fields that the movetext reader owns, at the start of a game,
// and makes the first block of ply texts ready.
void ResetMovetextFields(GameRecord& game);

// Clears the whole record, as it stands before the first game of a run.
void ResetGameRecord(GameRecord& game);
