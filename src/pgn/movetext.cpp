#include "pgn/movetext.h"

#include <string_view>

#include "notation/move_token.h"
#include "notation/number_text.h"
#include "pgn/movetext_comments.h"
#include "pgn/movetext_scanner.h"
#include "pgn/runner_reason.h"
#include "pgn/set_up.h"

namespace {

// What a token that starts with a digit turned out to be.
enum NumberToken { NUMBER_PASSED, NUMBER_ENDED_MOVETEXT, NUMBER_WAS_CASTLING };

// Any other token that starts with a digit: passed, or a result token
// that ends the movetext, or under the runners' rule castling written with
// zeros, in `token`, for the move reader to play.
[[gnu::noinline]] NumberToken ReadNumberToken(GameReading& r, char& last, TokenText& token) {
    token.Length = 0;
    AppendToToken(token, NextChar(r.Source));
    for (;;) {
        if (last == '.' || r.Source.EndOfInput) return NUMBER_PASSED;
        PassLineEnds(r);
        if (r.Source.EndOfInput) return NUMBER_PASSED;
        last = NextChar(r.Source);
        AppendToToken(token, last);
        if (r.Options.Comments == COMMENTS_ANY && TokenIs(token, "0-0")) {
            // "0-0", "0-0-0", "0-0+".
            if (!r.Source.EndOfLine && !r.Source.EndOfInput && CurrentChar(r.Source) != ' ')
                TakeRestOfToken(r, token, last);
            else if (!r.Source.EndOfInput && CurrentChar(r.Source) == ' ')
                last = NextChar(r.Source);
            return NUMBER_WAS_CASTLING;
        }
        const ResultCode result = ResultOfToken(token);
        if (result == RESULT_NOT_OVER || result == RESULT_UNFINISHED) continue;
        r.Game.MovetextResult = result;
        ReadRestOfGame(r);
        return NUMBER_ENDED_MOVETEXT;
    }
}

// A game longer than the ply limit is replayed no further: its moves are
// passed over as after an illegal move, and it gets no verdict.
[[gnu::noinline]] void StopAtPlyLimit(GameReading& r) {
    StoreText(r.Game.NotReplayedReason, "game too long: more than " + NumberText(r.Options.MaxPlies) + " plies");
    r.Game.NotReplayedWhy = NOT_REPLAYED_TOO_LONG;
    ReadAfterIllegalMove(r);
}

// An annotation written apart from its move, as databases and studies
// write them: "!", "?!", "+-", "=", "#", "e.p." (a null move, "--", is
// none: it is a move, which the replay cannot play).
bool IsGlyphApart(std::string_view token) {
    if (token == "e.p." || token == "ep") return true;
    bool glyph = false;
    for (const char c : token) {
        if (c == '!' || c == '?' || c == '+' || c == '#' || c == '=')
            glyph = true;
        else if (c != '-' && c != '/')
            return false;
    }
    return glyph;
}

// Under the runners' rule, a token that begins a ";" comment (the rest of
// its line passed over) or is a numeric annotation glyph ("$1"): true when
// it was one.
[[gnu::noinline]] bool PassRunnerAnnotation(GameReading& r, std::string_view token) {
    if (r.Options.Comments != COMMENTS_ANY || token.empty()) return false;
    if (token[0] != ';' && token[0] != '$') return IsGlyphApart(token);
    if (token[0] == ';' && !r.Source.EndOfLine) {
        int none = 0;
        char last;
        TakeUntil(r.Source, '\n', nullptr, none, 0, last);
    }
    return true;
}

// Under the runners' rule, a token that begins a variation ("(12.", or a
// stray ")"): what is left of the variation passed over; true when it was
// one. A variation is seen as a token, not at every character, so that the
// reading of moves pays nothing for it.
[[gnu::noinline]] bool PassRunnerVariation(GameReading& r, std::string_view token) {
    if (r.Options.Comments != COMMENTS_ANY || token.empty() || (token[0] != '(' && token[0] != ')')) return false;
    int depth = 0;
    for (const char c : token) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth > 0) PassVariation(r, depth);
    return true;
}

// A move token taken from the movetext, played; true when the movetext has
// ended (an illegal move, "*", the ply limit). In the reading of every
// move, so inlined there.
[[gnu::always_inline]] inline bool PlayTakenToken(GameReading& r, std::string_view text) {
    if (r.Game.PlyCount >= r.Options.MaxPlies && text != "*") {
        if (PassRunnerAnnotation(r, text)) return false;
        StopAtPlyLimit(r);
        return true;
    }
    // The text is the token's, in a TokenText: readable far enough.
    static_assert(LINE_TEXT_MAX >= PADDED_TOKEN_BYTES);
    if (PlayPaddedMoveText(r.Game, r.History, r.Pos, text)) {
        // A move after a comment: the comment no longer ends the game.
        r.Game.LastComment.Length = 0;
        return false;
    }
    // No move begins so: under the runners' rule a ";" comment, a glyph or
    // a variation, taken back as a ply.
    if (PassRunnerAnnotation(r, text) || PassRunnerVariation(r, text)) {
        --r.Game.PlyCount;
        return false;
    }
    if (text == "*") {
        r.Game.RejectedLastToken = true;
        ReadRestOfGame(r);
        return true;
    }
    r.Game.IllegalPly = r.Game.PlyCount;
    r.Game.RejectedLastToken = true;
    ReadAfterIllegalMove(r);
    return true;
}

void ReadMoves(GameReading& r) {
    ResetMovetextFields(r.Game);
    SetStartPosition(r.Pos);
    if (r.Options.SetUp && !SetUpFromTags(r)) {
        // Not replayed: its moves are passed over as after an illegal move.
        StartGameHistory(r.History, r.Pos);
        RecordPosition(r.History, r.Pos);
        ReadAfterIllegalMove(r);
        return;
    }
    StartGameHistory(r.History, r.Pos);
    RecordPosition(r.History, r.Pos);
    char last = '*';

    for (;;) {
        if (last == '[') return;
        // Line ends as ReadLine passes them (a CR with the character after
        // it), at once where the window holds what follows. (No line end
        // stands at the end of input: that is tested after them.)
        while (r.Source.EndOfLine) {
            const std::int32_t next = SlotAfterLineEnd(r.Source.Window, r.Source.ReadIndex);
            if (next >= r.Source.ByteCount) {
                PassLineEnds(r);
                break;
            }
            r.Source.ReadIndex = next;
            r.Source.EndOfLine = IsLineEndChar(r.Source.Window[next]);
        }
        if (r.Source.EndOfInput) return;
        const char c = CurrentChar(r.Source);
        last = c;
        if (c == '[') return;
        if (c == '{') {
            if (r.Options.Comments == COMMENTS_ANY)
                PassRunnerComment(r);
            else if (!PassEngineComment(r, true))
                ReadCommentText(r);
        } else if (c < '0' && (c == '.' || c == ' ')) {
            // Below the digits: blanks and dots (the move tokens' letters
            // and the digits skip the test).
            ConsumeRun(r, last, c);
        } else {
            // A move token, or castling written with zeros: played at this
            // one place, so that the move step is inlined here alone.
            TokenText token;
            if (IsDigit(c)) {
                if (TakeMoveNumber(r, last)) continue;
                const NumberToken read = ReadNumberToken(r, last, token);
                if (read == NUMBER_ENDED_MOVETEXT) return;
                if (read == NUMBER_PASSED) continue;
            } else if (!TakeShortToken(r, token, last)) {
                token.Length = 0;
                AppendToToken(token, NextChar(r.Source));
                TakeRestOfToken(r, token, last);
            }
            if (PlayTakenToken(r, std::string_view(token.Chars, static_cast<std::size_t>(token.Length)))) return;
        }
    }
}

// The game's bytes as read, with the lines the next tag section's search
// would pass over: those up to the next line that begins with "[" are
// this game's too. Kept out of line: most runs keep no text.
[[gnu::noinline]] void KeepGameText(GameReading& r) {
    while (!r.Source.EndOfInput && CurrentChar(r.Source) != '[') ReadLine(r.Source);
    r.Game.ReadText = TakeCapturedText(r.Source, r.CapturedGame, r.Game.ReadTextOffset);
}

}  // namespace

void ReadMovetext(GameReading& r) {
    ReadMoves(r);
    if (r.Options.Comments == COMMENTS_ANY) SetRunnerReason(r.Game);
    if (r.Source.Capture != nullptr) KeepGameText(r);
}
