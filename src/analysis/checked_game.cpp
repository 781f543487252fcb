/*
 * Condenses a replayed game and its verdict into the one record the outputs render, mostly as
 * views and pointers into the reading state. DescribeGame copies the facts over and, when the run
 * asks for them, hashes the moves into MovesKey and the start into StartKey, both through
 * KeyOfPlies and WithPart. It leaves Number and DuplicateOf at 0 and the settlement at the
 * verdict's own level, for the settling to fill in. The other functions only read a finished
 * record: the winning side, the final position as FEN text and the notes on missed claims.
 */
#include "analysis/checked_game.h"

#include <algorithm>
#include <cstring>

#include "common/whole_number.h"
#include "notation/fen.h"
#include "notation/number_text.h"

namespace {

// The note is one text of at most 255 characters.
std::string ClaimNoteText(const CheckedGame& game, std::string_view prefix, std::int32_t ply) {
    Text note;
    StoreText(note, prefix);
    AppendToText(note, PlyLabel(AbsolutePly(game, ply)));
    AppendToText(note, MoveTextOfPly(game, ply));
    return std::string(TextView(note));
}

// A key of the moves played and of a rejected last token: with the
// players, the round and the start it tells a game saved twice. The
// rotation carries every bit of a move up and down the key, so that the
// order of the moves counts.
std::uint64_t WithPart(std::uint64_t key, std::uint64_t part) {
    // The multiplier is odd and 29 + 35 makes 64, so both steps can be undone: from one key, two
    // different parts can't give the same result.
    const std::uint64_t mixed = (key ^ part) * 0x9E3779B97F4A7C15ull;
    return (mixed << 29) | (mixed >> 35);
}

// A short text's key (FNV-1a).
std::uint64_t TextHash(std::string_view text) {
    std::uint64_t key = 0xCBF29CE484222325ull;
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the key between platforms.
    for (const char c : text) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return key;
}

// The key of plies 1 to `plies`.
std::uint64_t KeyOfPlies(const GameRecord& record, std::int32_t plies) {
    std::uint64_t key = 0;
    if (plies == 0) return key;
    // The grouping below starts afresh in each run, so the key depends on where the runs are cut
    // as well as on the moves. Keys can be compared only when equal games are cut alike.
    ForEachRunOfPlies(record.MoveText, plies, [&key](const PlyText* texts, std::int32_t count) {
        // Eight moves to a part, then four, then two: the key costs an
        // eighth as much a ply.
        std::int32_t i = 0;
        // A run of 15 moves gives one part of eight, one of four, one of two and a single one:
        // four calls of WithPart.
        for (; i + 8 <= count; i += 8) {
            std::uint32_t moves[8];
            static_assert(sizeof moves[0] == sizeof(Move));
            // Each Move is copied whole as a 32-bit number, which avoids reading it through a
            // pointer of another type. All its bytes count, so a field that differed between equal
            // moves would give them different keys.
            for (int k = 0; k < 8; ++k) std::memcpy(&moves[k], &texts[i + k].Played, sizeof moves[k]);
            const auto pair = [&](int k) { return moves[k] | static_cast<std::uint64_t>(moves[k + 1]) << 32; };
            // The multipliers make the place of a pair count. With a plain XOR, swapping moves 0
            // and 1 with moves 4 and 5, or the pairs inside one half, would leave the part
            // unchanged.
            const std::uint64_t low = pair(0) ^ pair(2) * 0xC2B2AE3D27D4EB4Full;
            const std::uint64_t high = pair(4) ^ pair(6) * 0xC2B2AE3D27D4EB4Full;
            key = WithPart(key, low ^ high * 0x9FB21C651E98DF25ull);
        }
        for (; i + 4 <= count; i += 4) {
            std::uint32_t moves[4];
            static_assert(sizeof moves[0] == sizeof(Move));
            for (int k = 0; k < 4; ++k) std::memcpy(&moves[k], &texts[i + k].Played, sizeof moves[k]);
            const std::uint64_t low = moves[0] | static_cast<std::uint64_t>(moves[1]) << 32;
            const std::uint64_t high = moves[2] | static_cast<std::uint64_t>(moves[3]) << 32;
            key = WithPart(key, low ^ high * 0xC2B2AE3D27D4EB4Full);
        }
        for (; i + 2 <= count; i += 2) {
            std::uint32_t first, second;
            static_assert(sizeof first == sizeof(Move));
            std::memcpy(&first, &texts[i].Played, sizeof first);
            std::memcpy(&second, &texts[i + 1].Played, sizeof second);
            key = WithPart(key, first | static_cast<std::uint64_t>(second) << 32);
        }
        if (i < count) {
            std::uint32_t move;
            std::memcpy(&move, &texts[i].Played, sizeof move);
            key = WithPart(key, move);
        }
    });
    return key;
}

// PlyCount takes in a rejected last token, which is no legal move to tell games by, so its text is
// mixed in as well.
std::uint64_t MovesKeyOf(const GameRecord& record) {
    std::uint64_t key = KeyOfPlies(record, record.PlyCount);
    if (record.PlyCount == 0) return key;
    if (record.RejectedLastToken) {
        key = WithPart(key, TextHash(MoveTextOfPly(record, record.PlyCount)));
    }
    return key;
}

}  // namespace

CheckedGame DescribeGame(const GameReading& reading, const Verdict& verdict) {
    const GameRecord& record = reading.Game;
    CheckedGame game;
    game.Number = 0;
    game.Offset = record.Offset;
    game.White = TextView(record.WhiteName);
    game.Black = TextView(record.BlackName);
    game.HeaderResult = record.HeaderResult;
    game.HasWhiteTag = record.HasWhiteTag;
    game.HasBlackTag = record.HasBlackTag;
    game.HasResultTag = record.HasResultTag;
    // Three cases: empty when not asked for or not present, the separately kept whole text when
    // the tag had escapes, and otherwise the same view as the name in force.
    game.WhiteTag = !reading.Options.WholeNames || !record.HasWhiteTag ? std::string_view()
                    : record.WhiteEscaped                              ? TextView(record.WhiteWhole)
                                                                       : game.White;
    game.BlackTag = !reading.Options.WholeNames || !record.HasBlackTag ? std::string_view()
                    : record.BlackEscaped                              ? TextView(record.BlackWhole)
                                                                       : game.Black;
    game.MovetextResult = record.MovetextResult;
    game.ResultComment = TextView(record.ResultComment);
    // Only the address is kept: a temporary verdict would bind to the parameter but leave this
    // pointer dangling.
    game.Judged = &verdict;
    game.Settled = Settlement{false, verdict.Level};
    game.Moves = MoveTexts{&record.MoveText, nullptr};
    game.PlyCount = record.PlyCount;
    game.IllegalPly = record.IllegalPly;
    game.RejectedLastToken = record.RejectedLastToken;
    game.PlyNumberOffset = record.PlyNumberOffset;
    game.FiftyClaimPly = record.FiftyClaimPly;
    game.RepetitionClaimPly = record.RepetitionClaimPly;
    game.MaterialClaimPly = record.MaterialClaimPly;
    game.StartFen = TextView(record.StartFen);
    game.FinalPosition = &reading.Pos;
    game.Castling = &reading.Pos.Castling;
    game.FinalHalfmoveClock = reading.Pos.HalfmoveClock;
    game.CommentCutReplay = record.CommentCutReplay;
    // An unclosed comment sets just one of these two flags, chosen by whether the runners' rule
    // applied.
    game.CommentEndedAtNextGame = record.UnclosedComment && record.RunnerReason;
    game.SwallowedNextTags = record.UnclosedComment && !record.RunnerReason;
    game.FenTagNotRead = record.FenTagNotRead;
    // Left empty for every other game: AppendFinalPosition takes a non-empty value as the sign
    // that the FEN was refused.
    game.RefusedFen = record.NotReplayedWhy == NOT_REPLAYED_INVALID_FEN ? FirstFourFields(TextView(record.FenTag))
                                                                       : std::string_view();
    // The tags the run reads (none in most runs), and the moves' key when asked.
    if (reading.Options.RecordTags != 0 || reading.Options.Comments == COMMENTS_ANY) {
        // The flags are copied as raw bytes, so both arrays must have the same size. A tag the
        // game lacks keeps its empty view.
        static_assert(sizeof game.HasTag == sizeof record.HasRecordTag);
        std::memcpy(game.HasTag, record.HasRecordTag, sizeof game.HasTag);
        for (int tag = 0; tag < RECORD_TAG_COUNT; ++tag)
            if (game.HasTag[tag]) game.Tags[tag] = TextView(record.RecordTags[tag]);
    }
    // A game stopped for its length still counts as replayed and gets a key. For the other reasons
    // the key stays 0.
    game.MovesReplayed = record.NotReplayedWhy == REPLAYED || record.NotReplayedWhy == NOT_REPLAYED_TOO_LONG;
    game.MovesKey = reading.Options.KeyMoves && game.MovesReplayed ? MovesKeyOf(record) : 0;
    game.DuplicateOf = 0;
    game.Text = record.ReadText;
    game.Prepared = nullptr;
    // Turns an input offset into an index in Text: a tag line at 1200 in a text read from 1150
    // stands at 50. The clamp keeps a negative difference from becoming a huge unsigned number,
    // and the index from passing the end of Text.
    const std::int64_t tagsAt = record.Offset - record.ReadTextOffset;
    game.TagsAt = tagsAt < 0 ? 0 : std::min(static_cast<std::size_t>(tagsAt), game.Text.size());
    // Where the game started from, when that is known: its set-up position
    // and the moves its runner's book played.
    game.StartKey = 0;
    // The book may be longer than the game, and KeyOfPlies must not be asked for plies that aren't
    // there.
    const std::int32_t bookPlies = std::min(record.BookPlies, record.PlyCount);
    if (reading.Options.KeyStarts && (!game.StartFen.empty() || bookPlies > 0)) {
        const std::uint64_t fen = TextHash(game.StartFen);
        // The last `| 1` keeps a known start from ever getting 0, which means unknown. It costs
        // the lowest bit of the key.
        game.StartKey = WithPart(WithPart(fen, KeyOfPlies(record, bookPlies)), static_cast<std::uint64_t>(bookPlies)) | 1;
    }
    return game;
}

int WinnerSide(const CheckedGame& game) {
    if (game.Judged->Analysed == RESULT_WHITE_WINS) return WHITE;
    if (game.Judged->Analysed == RESULT_BLACK_WINS) return BLACK;
    return -1;
}

int LoserSide(const CheckedGame& game) {
    const int winner = WinnerSide(game);
    // This needs WHITE and BLACK to be 0 and 1.
    return winner < 0 ? -1 : 1 - winner;
}

namespace {

// The clock and the move number after the position's fields.
char* WriteClocks(char* end, const CheckedGame& game) {
    *end++ = ' ';
    end = WriteSignedNumber(end, game.FinalHalfmoveClock);
    *end++ = ' ';
    // Counted from the standard start, 0 or 1 plies give move 1, and 2 or 3 plies give move 2.
    return WriteSignedNumber(end, (AbsolutePly(game, game.PlyCount) + 2) / 2);
}

}  // namespace

char* WriteFinalPosition(char* out, const CheckedGame& game) {
    return WriteClocks(WriteFen(out, *game.FinalPosition, *game.Castling), game);
}

void AppendFinalPosition(std::string& out, const CheckedGame& game) {
    // The 48 extra characters hold the two blanks and the two numbers, which take at most 2 + 11 +
    // 20 = 33.
    char text[FEN_TEXT_MAX + 48];
    char* end = text;
    // A refused FEN goes straight to `out`, since its fields may be longer than the buffer. `end`
    // then still stands at the start of `text`, and only the clocks are written there.
    if (game.RefusedFen.empty())
        end = WriteFen(text, *game.FinalPosition, *game.Castling);
    else
        out += game.RefusedFen;
    end = WriteClocks(end, game);
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string FinalPositionText(const CheckedGame& game) {
    std::string text;
    AppendFinalPosition(text, game);
    return text;
}

// " 8/8 w - - 0 1" gives "8/8 w - -". Blanks between the fields stay as they are, and a text with
// fewer than four fields is returned to its end, trailing blanks included.
std::string_view FirstFourFields(std::string_view fen) {
    std::size_t at = 0;
    while (at < fen.size() && (fen[at] == ' ' || fen[at] == '\t')) ++at;
    const std::size_t start = at;
    for (int field = 0; field < 4 && at < fen.size(); ++field) {
        while (at < fen.size() && (fen[at] == ' ' || fen[at] == '\t')) ++at;
        while (at < fen.size() && fen[at] != ' ' && fen[at] != '\t') ++at;
    }
    return fen.substr(start, at - start);
}

std::vector<std::string> ClaimNotes(const CheckedGame& game) {
    std::vector<std::string> notes;
    if (game.Judged->Analysed == RESULT_DRAW) return notes;
    // Ply 0 means no claim; it can't be a real move, as the ply texts count from 1.
    if (game.FiftyClaimPly != 0)
        notes.push_back(ClaimNoteText(game, "!There was possible fifty moves rule draw claim first time after ",
                                      game.FiftyClaimPly));
    if (game.RepetitionClaimPly != 0)
        notes.push_back(ClaimNoteText(game, "!There was possible three repetition rule draw claim last time after ",
                                      game.RepetitionClaimPly));
    if (game.MaterialClaimPly != 0)
        notes.push_back(ClaimNoteText(game, "!There was possible insufficient material draw claim last time after ",
                                      game.MaterialClaimPly));
    return notes;
}
