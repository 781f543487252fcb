#include "analysis/checked_game.h"

#include <charconv>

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

}  // namespace

CheckedGame DescribeGame(const GameReading& reading, const Verdict& verdict) {
    const GameRecord& record = reading.Game;
    CheckedGame game;
    game.Number = 0;
    game.Offset = record.Offset;
    game.White = TextView(record.WhiteName);
    game.Black = TextView(record.BlackName);
    game.HeaderResult = record.HeaderResult;
    game.MovetextResult = record.MovetextResult;
    game.ResultComment = TextView(record.ResultComment);
    game.Judged = &verdict;
    game.Settled = Settlement{false, verdict.Level};
    game.Moves = &record.MoveText;
    game.PlyCount = record.PlyCount;
    game.IllegalPly = record.IllegalPly;
    game.RejectedLastToken = record.RejectedLastToken;
    game.PlyNumberOffset = record.PlyNumberOffset;
    game.FiftyClaimPly = record.FiftyClaimPly;
    game.RepetitionClaimPly = record.RepetitionClaimPly;
    game.MaterialClaimPly = record.MaterialClaimPly;
    game.StartFen = TextView(record.StartFen);
    game.FinalPosition = &Pos;
    game.Castling = &Pos.Castling;
    game.FinalHalfmoveClock = Pos.HalfmoveClock;
    game.CommentCutReplay = record.CommentCutReplay;
    return game;
}

void AppendFinalPosition(std::string& out, const CheckedGame& game) {
    char text[FEN_TEXT_MAX + 48];
    char* end = WriteFen(text, *game.FinalPosition, *game.Castling);
    *end++ = ' ';
    end = std::to_chars(end, end + 20, game.FinalHalfmoveClock).ptr;
    *end++ = ' ';
    end = std::to_chars(end, end + 20, (AbsolutePly(game, game.PlyCount) + 2) / 2).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string FinalPositionText(const CheckedGame& game) {
    std::string text;
    AppendFinalPosition(text, game);
    return text;
}

std::vector<std::string> ClaimNotes(const CheckedGame& game) {
    std::vector<std::string> notes;
    if (game.Judged->Analysed == RESULT_DRAW) return notes;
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
