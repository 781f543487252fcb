#include "pgn/movetext.h"

#include <cstring>
#include <initializer_list>

#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/move_token.h"
#include "notation/number_text.h"
#include "pgn/runner_reason.h"

namespace {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline void PassLineEnds(GameReading& r) {
    while (r.Source.EndOfLine) ReadLine(r.Source);
}

// Passes the line ends at the read position; how many.
int PassCountedLineEnds(GameReading& r) {
    int count = 0;
    for (; r.Source.EndOfLine; ++count) ReadLine(r.Source);
    return count;
}

// Inside a comment or a variation, the line ends passed since the last
// character that is not a blank: two or more, and a line that begins with
// "[", and the comment or variation was never closed before the next
// game's tags. Told from the read position alone, whatever the window.
struct BlankRun {
    int LineEnds = 0;
    void PassLineEnds(GameReading& r) { LineEnds += PassCountedLineEnds(r); }
    void Saw(char c) {
        if (c != ' ' && c != '\t') LineEnds = 0;
    }
    void SawText(std::string_view text) {
        if (LineEnds == 0) return;
        for (const char c : text) {
            if (c == ' ' || c == '\t') continue;
            LineEnds = 0;
            return;
        }
    }
    bool AtNextGame(const CharSource& source) const {
        return LineEnds >= 2 && !source.EndOfInput && CurrentChar(source) == '[';
    }
};

// The token text of the main loop: its first LINE_TEXT_MAX characters.
struct TokenText {
    int Length;
    char Chars[LINE_TEXT_MAX];
};

inline void AppendToToken(TokenText& token, char c) {
    if (token.Length < LINE_TEXT_MAX) token.Chars[token.Length++] = c;
}

inline bool TokenIs(const TokenText& token, std::string_view word) {
    return std::string_view(token.Chars, static_cast<std::size_t>(token.Length)) == word;
}

// The result a token is ("1-0", "0-1", "1/2-1/2", "*"), or RESULT_NOT_OVER.
ResultCode ResultOfToken(const TokenText& token) {
    if (TokenIs(token, "1-0")) return RESULT_WHITE_WINS;
    if (TokenIs(token, "0-1")) return RESULT_BLACK_WINS;
    if (TokenIs(token, "1/2-1/2")) return RESULT_DRAW;
    if (TokenIs(token, "*")) return RESULT_UNFINISHED;
    return RESULT_NOT_OVER;
}

// The single blank that mostly follows a token taken at once, passed when
// the window holds the character after it and that is neither a blank nor
// a line end: what the blank run would come to. `at` is the slot after
// the token.
inline std::int32_t PassSingleBlank(const unsigned char* window, std::int32_t at, std::int32_t count) {
    return at + 1 < count && window[at] == ' ' && window[at + 1] != ' ' && !IsLineEndChar(window[at + 1]) ? at + 1 : at;
}

// A run of dots or of blanks, with the line ends among them.
void ConsumeRun(GameReading& r, char& last, char runChar) {
    // Within the window and up to a character that is no line end: at once.
    if (last == runChar && !r.Source.EndOfInput) {
        const unsigned char* window = r.Source.Window;
        const std::int32_t count = r.Source.ByteCount;
        std::int32_t at = r.Source.ReadIndex + 1;
        while (at < count && window[at] == static_cast<unsigned char>(runChar)) ++at;
        if (at < count && !IsLineEndChar(window[at])) {
            r.Source.ReadIndex = at;
            r.Source.EndOfLine = false;
            last = static_cast<char>(window[at]);
            return;
        }
    }
    while (last == runChar && !r.Source.EndOfInput) {
        NextChar(r.Source);
        PassLineEnds(r);
        if (!r.Source.EndOfInput) last = CurrentChar(r.Source);
    }
}

// The common move number, digits and a dot within the window, taken at
// once: no result token is made of digits and a dot alone. False, with
// nothing taken, for any other token that starts with a digit.
inline bool TakeMoveNumber(GameReading& r, char& last) {
    const unsigned char* window = r.Source.Window;
    const std::int32_t count = r.Source.ByteCount;
    std::int32_t at = r.Source.ReadIndex + 1;
    while (at < count && IsDigit(static_cast<char>(window[at]))) ++at;
    if (at + 1 >= count || window[at] != '.') return false;
    const std::int32_t next = PassSingleBlank(window, at + 1, count);
    r.Source.ReadIndex = next;
    r.Source.EndOfLine = IsLineEndChar(window[next]);
    last = '.';
    return true;
}

void TakeRestOfToken(GameReading& r, TokenText& token, char& last);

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

// True when the movetext has ended (an illegal move or "*").
// Takes the rest of a move token: characters up to a blank (consumed, not
// kept), a line end or the end of input (neither consumed).
void TakeRestOfToken(GameReading& r, TokenText& token, char& last) {
    TakeUntil(r.Source, ' ', token.Chars, token.Length, LINE_TEXT_MAX, last);
    if (!r.Source.EndOfInput && CurrentChar(r.Source) == ' ') last = NextChar(r.Source);
}

// A game longer than the ply limit is replayed no further: its moves are
// passed over as after an illegal move, and it gets no verdict.
[[gnu::noinline]] void StopAtPlyLimit(GameReading& r) {
    StoreText(r.Game.NotReplayedReason, "game too long: more than " + NumberText(r.Options.MaxPlies) + " plies");
    r.Game.NotReplayedWhy = NOT_REPLAYED_TOO_LONG;
    ReadAfterIllegalMove(r);
}

// The common move token, short and ended by a blank or a line end within
// the window, taken at once: what NextChar and TakeRestOfToken would do.
inline bool TakeShortToken(GameReading& r, TokenText& token, char& last) {
    const unsigned char* window = r.Source.Window;
    const std::int32_t at = r.Source.ReadIndex, count = r.Source.ByteCount;
    if (at + 16 > count) return false;
    std::int32_t stop = FindStop(window, at + 1, count, ' ');
    if (stop >= at + 16) return false;
    std::memcpy(token.Chars, window + at, 16);
    token.Length = stop - at;
    last = static_cast<char>(window[stop - 1]);
    if (window[stop] == ' ') {
        last = ' ';
        ++stop;
    }
    MoveReadPositionTo(r.Source, window, count, stop);
    return true;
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

void PassVariation(GameReading& r, int depth);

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
    if (PlayMoveText(r.Game, r.History, r.Pos, text)) {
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

// A move token from the source, or one already taken (`given`); true when
// the movetext has ended. The one reader of moves, so that the move step
// is inlined here alone.
bool ReadMoveToken(GameReading& r, char& last, const TokenText* given = nullptr) {
    TokenText token;
    if (given != nullptr) {
        token = *given;
    } else {
        token.Length = 0;
        if (!TakeShortToken(r, token, last)) {
            AppendToToken(token, NextChar(r.Source));
            TakeRestOfToken(r, token, last);
        }
    }
    return PlayTakenToken(r, std::string_view(token.Chars, static_cast<std::size_t>(token.Length)));
}

// Whether the name is, case ignored, one of the names.
bool NameIsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view known : names) {
        if (name.size() != known.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c = name[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == known[i];
        }
        if (same) return true;
    }
    return false;
}

// A set-up game starts from its FEN tag; false, with the reason stored,
// when the game is not to be replayed at all. A game of a Chess960
// variant, or whose FEN names its castling rooks by file letter, is played
// by the Chess960 rules.
[[gnu::noinline]] bool SetUpFromTags(GameReading& r) {
    const std::string_view variant = TextView(r.Game.VariantTag);
    const bool chess960 = r.Game.HasVariantTag &&
                          NameIsOneOf(variant, {"fischerandom", "chess960", "chess 960", "fischerrandom", "fischer random"});
    if (r.Game.HasVariantTag && !chess960 && !NameIsOneOf(variant, {"normal", "standard", "chess"})) {
        StoreText(r.Game.NotReplayedReason, "variant not checked: ");
        r.Game.NotReplayedWhy = NOT_REPLAYED_VARIANT;
        AppendToText(r.Game.NotReplayedReason, variant);
        return false;
    }
    if (!r.Game.HasFenTag) {
        if (chess960) {
            CastlingLayout layout = StandardCastling;
            layout.Chess960 = true;
            SetCastlingLayout(r.Pos, layout);
        }
        return true;
    }
    std::int32_t fullmove = 1;
    const std::string_view problem = SetUpFromFen(r.Pos, TextView(r.Game.FenTag), fullmove,
                                                  chess960 ? CASTLING_CHESS960 : CASTLING_STANDARD_UNLESS_LETTERS);
    if (!problem.empty()) {
        StoreText(r.Game.NotReplayedReason, "invalid FEN tag: ");
        r.Game.NotReplayedWhy = NOT_REPLAYED_INVALID_FEN;
        AppendToText(r.Game.NotReplayedReason, problem);
        return false;
    }
    const Position& pos = r.Pos;
    r.Game.PlyNumberOffset = 2 * (fullmove - 1) + (pos.Side == BLACK ? 1 : 0);
    StoreText(r.Game.StartFen,
              FormatFen(pos, pos.Castling) + " " + NumberText(pos.HalfmoveClock) + " " + NumberText(fullmove));
    return true;
}

// The engines' comment of a move ("{+0.25/12 1.3s}") closed on its line
// within the window, passed over at once from its "{"; false, with
// nothing passed, for any other comment. Between moves the blank after it
// may go with it; after an illegal move it must stay, since a "[" after it
// stands within a line and so starts no game.
inline bool PassEngineComment(GameReading& r, bool blankAfterToo) {
    const unsigned char* window = r.Source.Window;
    const std::int32_t at = r.Source.ReadIndex + 1, count = r.Source.ByteCount;
    if (at >= count || (window[at] != '+' && window[at] != '-' && window[at] != '0')) return false;
    const std::int32_t stop = FindStop(window, at, count, '}');
    if (stop >= count || window[stop] != '}') return false;
    MoveReadPositionTo(r.Source, window, count, blankAfterToo ? PassSingleBlank(window, stop + 1, count) : stop + 1);
    return true;
}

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

// The first slot at or after `at` holding CR, LF, "}" or ",", or `count`
// when there is none; sixteen bytes at a time where the window has them.
inline std::int32_t FindCommentStop(const unsigned char* window, std::int32_t at, std::int32_t count) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i brace = _mm_set1_epi8('}'), comma = _mm_set1_epi8(',');
    for (; at + 16 <= count; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, brace), _mm_cmpeq_epi8(bytes, comma)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (at < count && !IsLineEndChar(window[at]) && window[at] != '}' && window[at] != ',') ++at;
    return at;
}

// Under the runners' rule, a comment's text kept as the last comment: its
// last TEXT_MAX characters, where a long one's reason stands.
[[gnu::noinline]] void KeepLastComment(GameRecord& game, const unsigned char* text, std::int32_t length) {
    const std::int32_t from = length > TEXT_MAX ? length - TEXT_MAX : 0;
    StoreText(game.LastComment,
              std::string_view(reinterpret_cast<const char*>(text) + from, static_cast<std::size_t>(length - from)));
}

// The engines' comment of a move: a score first ("+0.31/11 2", "31/12
// 45ms", "-M5/20 0.5s"), a "/" in it, no ",", and short. A longer one may
// end with a reason ("-6.31/11 0.005s White wins by adjudication"), one
// without a "/" is one ("3-fold repetition"). Both ways of reading a
// comment ask this of its whole text.
constexpr std::size_t SCORE_COMMENT_MAX = 24;

bool IsScoreComment(const unsigned char* text, std::size_t length) {
    if (length == 0 || length > SCORE_COMMENT_MAX) return false;
    const unsigned char first = text[0];
    if (first != '+' && first != '-' && !IsDigit(static_cast<char>(first))) return false;
    return std::memchr(text, '/', length) != nullptr && std::memchr(text, ',', length) == nullptr;
}

// Under the runners' rule: a comment closed on its line within the window,
// passed over at once from its "{", its reason, if it gives one, kept as
// the last comment's; false, with nothing passed, for any other comment.
inline bool PassRunnerCommentInPlace(GameReading& r) {
    CharSource& source = r.Source;
    const unsigned char* window = source.Window;
    const std::int32_t at = source.ReadIndex + 1, count = source.ByteCount;
    if (at >= count) return false;
    std::int32_t stop = FindCommentStop(window, at, count);
    // The engines' comment of a move, "{+0.31/11 2}", gives no reason;
    // anything else is kept.
    if (stop < count && window[stop] == '}' && IsScoreComment(window + at, static_cast<std::size_t>(stop - at))) {
        r.Game.LastComment.Length = 0;
    } else {
        if (stop < count && window[stop] == ',') stop = FindStop(window, stop, count, '}');
        if (stop >= count || window[stop] != '}') return false;
        KeepLastComment(r.Game, window + at, stop - at);
    }
    MoveReadPositionTo(source, window, count, PassSingleBlank(window, stop + 1, count));
    return true;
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

inline void PassRunnerComment(GameReading& r) {
    if (!PassRunnerCommentInPlace(r)) ReadRunnerComment(r);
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

// How much a reason says: a specific kind beats an adjudication (which may
// name its rule elsewhere), that lichess's "Normal", that a text of no
// known kind, that none.
int ReasonWeight(ReasonKind kind) {
    switch (kind) {
        case REASON_NONE: return 0;
        case REASON_OTHER: return 1;
        case REASON_NORMAL: return 2;
        case REASON_ADJUDICATION: return 3;
        default: return 4;
    }
}

// Under the runners' rule, once the movetext is read: the reason of the
// last comment after the last move, or of the Termination tags where they
// say more, is the game's result comment, and its kind the game's reason.
void SetRunnerReason(GameRecord& game) {
    game.RunnerReason = true;
    const GivenReason fromComment = ReasonOfComment(TextView(game.LastComment));
    ReasonKind kind = fromComment.Kind;
    std::string_view reason = fromComment.Text;
    TagReason fromTag;
    for (const RecordTag tag : {TAG_TERMINATION, TAG_TERMINATION_DETAILS}) {
        if (!game.HasRecordTag[tag]) continue;
        TagReason given = ReasonOfTermination(TextView(game.RecordTags[tag]), game.MovetextResult);
        if (ReasonWeight(given.Kind) <= ReasonWeight(kind)) continue;
        fromTag = std::move(given);
        kind = fromTag.Kind;
        reason = fromTag.Text;
    }
    game.Reason = kind;
    if (reason.empty()) return;
    StoreText(game.ResultComment, "{");
    AppendToText(game.ResultComment, reason);
    AppendCharToText(game.ResultComment, '}');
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
        if (last == '[' || r.Source.EndOfInput) return;
        // Line ends as ReadLine passes them (a CR with the character after
        // it), at once where the window holds what follows.
        while (r.Source.EndOfLine) {
            const std::int32_t next = r.Source.ReadIndex + (r.Source.Window[r.Source.ReadIndex] == '\r' ? 2 : 1);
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
        } else if (IsDigit(c)) {
            if (TakeMoveNumber(r, last)) continue;
            TokenText token;
            const NumberToken read = ReadNumberToken(r, last, token);
            if (read == NUMBER_ENDED_MOVETEXT || (read == NUMBER_WAS_CASTLING && ReadMoveToken(r, last, &token))) return;
        } else if (c == '.' || c == ' ') {
            ConsumeRun(r, last, c);
        } else {
            if (ReadMoveToken(r, last)) return;
        }
    }
}

}  // namespace

void ReadMovetext(GameReading& r) {
    ReadMoves(r);
    if (r.Options.Comments == COMMENTS_ANY) SetRunnerReason(r.Game);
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
