#include "pgn/movetext_comments.h"

#include <cstring>

#include "pgn/movetext.h"

// Any other comment, from its "{".
[[gnu::noinline]] void ReadCommentText(GameReading& r) {
    Text& comment = r.Game.ResultComment;
    NextChar(r.Source);
    const char first = CurrentChar(r.Source);
    if (first == '+' || first == '-' || first == '0') {
        for (;;) {
            PassLineEnds(r);
            if (r.Source.EndOfInput) return;
            if (SkipThroughBraceOnLine(r.Source)) return;
        }
    }

    Text text;
    StoreText(text, "{");
    bool closed = false;
    // Winboard reads on over the next game's tags; that is noted.
    BlankRun blanks;
    while (!closed && !r.Source.EndOfInput) {
        blanks.PassLineEnds(r);
        if (blanks.AtNextGame(r.Source)) r.Game.UnclosedComment = true;
        if (r.Source.EndOfInput) break;
        // The characters before a line end or the "}" within the window, at
        // once; the last of the window and the "}" one by one.
        const std::int32_t from = r.Source.ReadIndex;
        const std::int32_t stop = FindStop(r.Source.Window, from, r.Source.ByteCount - 1, '}');
        if (stop > from) {
            const std::string_view piece(reinterpret_cast<const char*>(r.Source.Window) + from,
                                         static_cast<std::size_t>(stop - from));
            AppendToText(text, piece);
            blanks.SawText(piece);
            r.Source.ReadIndex = stop;
            r.Source.EndOfLine = IsLineEndChar(r.Source.Window[stop]);
            continue;
        }
        const char c = NextChar(r.Source);
        AppendCharToText(text, c);
        blanks.Saw(c);
        closed = c == '}';
    }
    comment = text;

    if (closed) {
        r.Game.MovetextResult = RESULT_UNFINISHED;
        if (!r.Source.EndOfInput) {
            char c = NextChar(r.Source);
            while (c == '\n' || c == '\r' || c == ' ') c = NextChar(r.Source);
            char after = '\0';
            if (c == '0') {
                r.Game.MovetextResult = RESULT_BLACK_WINS;
            } else if (c == '1') {
                after = NextChar(r.Source);
                r.Game.MovetextResult = after == '-' ? RESULT_WHITE_WINS : RESULT_DRAW;
            } else if (c == '*') {
                r.Game.MovetextResult = RESULT_UNFINISHED;
            }
            // A move or a move number after the comment: a runner's comment
            // on a move, which this rule takes for the result comment.
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            r.Game.CommentCutReplay = letter || (c >= '2' && c <= '9') || (c == '1' && (after == '.' || IsDigit(after)));
        }
    }
    ReadRestOfGame(r);
}

namespace {

// "{book}" (blanks around it, any case) after each of the first plies: the
// runner's opening book played them.
void CountBookPly(GameRecord& game, std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() != 4 || game.PlyCount != game.BookPlies + 1) return;
    for (int i = 0; i < 4; ++i)
        if ((text[i] | 0x20) != "book"[i]) return;
    game.BookPlies = game.PlyCount;
}

}  // namespace

// Under the runners' rule, a comment's text kept as the last comment: its
// last TEXT_MAX characters, where a long one's reason stands.
[[gnu::noinline]] void KeepLastComment(GameRecord& game, const unsigned char* text, std::int32_t length) {
    if (length <= 8) CountBookPly(game, std::string_view(reinterpret_cast<const char*>(text), length));
    const std::int32_t from = length > TEXT_MAX ? length - TEXT_MAX : 0;
    StoreText(game.LastComment,
              std::string_view(reinterpret_cast<const char*>(text) + from, static_cast<std::size_t>(length - from)));
}

// Under the runners' rule, any other comment, from its "{": read
// character by character, its line ends as blanks, and passed over; its
// last TEXT_MAX characters kept as the last comment, as the comment read
// in place would keep them. A comment not closed before a blank line and
// the next game's "[Event " line ends there, the game noting it.
[[gnu::noinline]] void ReadRunnerComment(GameReading& r) {
    CharSource& source = r.Source;
    NextChar(source);
    // The last TEXT_MAX characters, in a buffer twice as long that is moved
    // down when full.
    char tail[2 * TEXT_MAX];
    std::size_t length = 0, whole = 0;
    BlankRun blanks;
    while (!source.EndOfInput) {
        char c;
        if (source.EndOfLine) {
            blanks.PassLineEnds(r);
            if (blanks.AtNextGame(source)) {
                r.Game.UnclosedComment = true;
                break;
            }
            c = ' ';
        } else {
            c = NextChar(source);
            if (c == '}') break;
            blanks.Saw(c);
        }
        if (length == sizeof tail) {
            std::memmove(tail, tail + TEXT_MAX, TEXT_MAX);
            length = TEXT_MAX;
        }
        tail[length++] = c;
        ++whole;
    }
    const std::size_t from = length > TEXT_MAX ? length - TEXT_MAX : 0;
    if (whole <= 8) CountBookPly(r.Game, std::string_view(tail, length));
    if (whole == length && IsScoreComment(reinterpret_cast<const unsigned char*>(tail), length))
        r.Game.LastComment.Length = 0;
    else
        StoreText(r.Game.LastComment, std::string_view(tail + from, length - from));
}

// Under the runners' rule: a ";" comment, to the end of its line.
void PassLineComment(GameReading& r) {
    int none = 0;
    char last;
    TakeUntil(r.Source, '\n', nullptr, none, 0, last);
}

// Under the runners' rule, a variation, `depth` "(" deep already: passed
// over with what it holds (moves, comments, glyphs, null moves, variations
// within it), up to its ")" or a line that begins with "[", which ends the
// game's movetext. The last comment stays the main line's.
[[gnu::noinline]] void PassVariation(GameReading& r, int depth) {
    CharSource& source = r.Source;
    bool lineStart = false;
    while (!source.EndOfInput) {
        if (source.EndOfLine) {
            PassLineEnds(r);
            lineStart = true;
            continue;
        }
        const char c = CurrentChar(source);
        if (lineStart && c == '[') return;
        lineStart = false;
        if (c == '{') {
            // A comment, across lines if it must; a "}" ends it.
            NextChar(source);
            BlankRun blanks;
            for (;;) {
                if (source.EndOfInput) return;
                if (source.EndOfLine) {
                    blanks.PassLineEnds(r);
                    if (blanks.AtNextGame(source)) return;
                    continue;
                }
                const char inside = NextChar(source);
                if (inside == '}') break;
                blanks.Saw(inside);
            }
            continue;
        }
        if (c == ';') {
            PassLineComment(r);
            continue;
        }
        NextChar(source);
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return;
    }
}

// Under the runners' rule, after an illegal move (or the ply limit, or a
// game that is not replayed): the rest passed over, comments included, up
// to the result token, which is recorded. A token that is not a result
// counts as a move: a comment before it ends nothing.
void ReadRunnerRest(GameReading& r) {
    CharSource& source = r.Source;
    for (;;) {
        while (!source.EndOfInput && (source.EndOfLine || CurrentChar(source) == ' ' || CurrentChar(source) == '\t')) {
            if (source.EndOfLine)
                PassLineEnds(r);
            else
                NextChar(source);
        }
        if (source.EndOfInput) return;
        const char c = CurrentChar(source);
        if (c == '[') return;
        if (c == '{') {
            PassRunnerComment(r);
            continue;
        }
        if (c == ';') {
            PassLineComment(r);
            continue;
        }
        if (c == '(') {
            NextChar(source);
            PassVariation(r, 1);
            continue;
        }
        TokenText token;
        token.Length = 0;
        char last;
        TakeUntil(source, ' ', token.Chars, token.Length, LINE_TEXT_MAX, last);
        const ResultCode result = ResultOfToken(token);
        if (result != RESULT_NOT_OVER) {
            r.Game.MovetextResult = result;
            ReadRestOfGame(r);
            return;
        }
        if (token.Length > 0 && token.Chars[0] != '$' && token.Chars[0] != ')') r.Game.LastComment.Length = 0;
    }
}

void ReadComment(GameReading& r) {
    if (!PassEngineComment(r, false)) ReadCommentText(r);
}

void ReadRestOfGame(GameReading& r) {
    while (CurrentChar(r.Source) != '[' && !r.Source.EndOfInput) {
        const std::string_view line = ReadLine(r.Source);
        if (line.find("1-0") != line.npos)
            r.Game.MovetextResult = RESULT_WHITE_WINS;
        else if (line.find("0-1") != line.npos)
            r.Game.MovetextResult = RESULT_BLACK_WINS;
        else if (line.find("1/2-1/2") != line.npos)
            r.Game.MovetextResult = RESULT_DRAW;
    }
}

void ReadAfterIllegalMove(GameReading& r) {
    if (r.Options.Comments == COMMENTS_ANY) {
        ReadRunnerRest(r);
        return;
    }
    // Only a result text that ends with the newest character can be new,
    // and once the gathered text is full nothing more is gathered.
    TokenText gathered;
    gathered.Length = 0;
    char last = ' ';
    while (!r.Source.EndOfInput) {
        PassLineEnds(r);
        if (r.Source.EndOfInput) break;
        last = CurrentChar(r.Source);
        if (last == '[' || last == '{') break;
        if (gathered.Length < LINE_TEXT_MAX) {
            AppendToToken(gathered, last);
            const std::string_view text(gathered.Chars, static_cast<std::size_t>(gathered.Length));
            if (text.ends_with("1-0")) {
                r.Game.MovetextResult = RESULT_WHITE_WINS;
                break;
            }
            if (text.ends_with("0-1")) {
                r.Game.MovetextResult = RESULT_BLACK_WINS;
                break;
            }
            if (text.ends_with("1/2-1/2")) {
                r.Game.MovetextResult = RESULT_DRAW;
                break;
            }
        }
        NextChar(r.Source);
    }
    if (last == '{')
        ReadComment(r);
    else
        ReadRestOfGame(r);
}
