#include "pgn/movetext.h"

#include <cstring>

#include "common/game_record.h"
#include "common/run_settings.h"
#include "engine/history.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/move_token.h"
#include "pgn/char_source.h"

namespace {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline void PassLineEnds() {
    while (Source.EndOfLine) ReadLine();
}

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

// The single blank that mostly follows a token taken at once, passed when
// the window holds the character after it and that is neither a blank nor
// a line end: what the blank run would come to. `at` is the slot after
// the token.
inline std::int32_t PassSingleBlank(const unsigned char* window, std::int32_t at, std::int32_t count) {
    return at + 1 < count && window[at] == ' ' && window[at + 1] != ' ' && !IsLineEndChar(window[at + 1]) ? at + 1 : at;
}

// A run of dots or of blanks, with the line ends among them.
void ConsumeRun(char& last, char runChar) {
    // Within the window and up to a character that is no line end: at once.
    if (last == runChar && !Source.EndOfInput) {
        const unsigned char* window = Source.Window;
        const std::int32_t count = Source.ByteCount;
        std::int32_t at = Source.ReadIndex + 1;
        while (at < count && window[at] == static_cast<unsigned char>(runChar)) ++at;
        if (at < count && !IsLineEndChar(window[at])) {
            Source.ReadIndex = at;
            Source.EndOfLine = false;
            last = static_cast<char>(window[at]);
            return;
        }
    }
    while (last == runChar && !Source.EndOfInput) {
        NextChar();
        PassLineEnds();
        if (!Source.EndOfInput) last = CurrentChar();
    }
}

// The common move number, digits and a dot within the window, taken at
// once: no result token is made of digits and a dot alone. False, with
// nothing taken, for any other token that starts with a digit.
inline bool TakeMoveNumber(char& last) {
    const unsigned char* window = Source.Window;
    const std::int32_t count = Source.ByteCount;
    std::int32_t at = Source.ReadIndex + 1;
    while (at < count && IsDigit(static_cast<char>(window[at]))) ++at;
    if (at + 1 >= count || window[at] != '.') return false;
    const std::int32_t next = PassSingleBlank(window, at + 1, count);
    Source.ReadIndex = next;
    Source.EndOfLine = IsLineEndChar(window[next]);
    last = '.';
    return true;
}

// Any other token that starts with a digit; true when the movetext has
// ended (a result token was read).
[[gnu::noinline]] bool ReadNumberToken(char& last) {
    TokenText token;
    token.Length = 0;
    AppendToToken(token, NextChar());
    for (;;) {
        if (last == '.' || Source.EndOfInput) return false;
        PassLineEnds();
        if (Source.EndOfInput) return false;
        last = NextChar();
        AppendToToken(token, last);
        ResultCode result = RESULT_UNFINISHED;
        if (TokenIs(token, "0-1"))
            result = RESULT_BLACK_WINS;
        else if (TokenIs(token, "1-0"))
            result = RESULT_WHITE_WINS;
        else if (TokenIs(token, "1/2-1/2"))
            result = RESULT_DRAW;
        else
            continue;
        Game.MovetextResult = result;
        ReadRestOfGame();
        return true;
    }
}

// True when the movetext has ended (an illegal move or "*").
// Takes the rest of a move token: characters up to a blank (consumed, not
// kept), a line end or the end of input (neither consumed).
void TakeRestOfToken(TokenText& token, char& last) {
    TakeUntil(' ', token.Chars, token.Length, LINE_TEXT_MAX, last);
    if (!Source.EndOfInput && CurrentChar() == ' ') last = NextChar();
}

// A game longer than the ply limit is replayed no further: its moves are
// passed over as after an illegal move, and it gets no verdict.
[[gnu::noinline]] void StopAtPlyLimit() {
    StoreText(Game.NotReplayedReason, "game too long: more than " + NumberText(PlyLimit()) + " plies");
    ReadAfterIllegalMove();
}

// The common move token, short and ended by a blank or a line end within
// the window, taken at once: what NextChar and TakeRestOfToken would do.
inline bool TakeShortToken(TokenText& token, char& last) {
    const unsigned char* window = Source.Window;
    const std::int32_t at = Source.ReadIndex, count = Source.ByteCount;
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
    MoveReadPositionTo(window, count, stop);
    return true;
}

bool ReadMoveToken(char& last) {
    TokenText token;
    token.Length = 0;
    if (!TakeShortToken(token, last)) {
        AppendToToken(token, NextChar());
        TakeRestOfToken(token, last);
    }
    const std::string_view text(token.Chars, static_cast<std::size_t>(token.Length));
    if (Game.PlyCount >= PlyLimit() && text != "*") {
        StopAtPlyLimit();
        return true;
    }
    if (PlayMoveText(text)) return false;
    if (text == "*") {
        Game.RejectedLastToken = true;
        ReadRestOfGame();
        return true;
    }
    Game.IllegalPly = Game.PlyCount;
    Game.RejectedLastToken = true;
    ReadAfterIllegalMove();
    return true;
}

bool IsStandardChessVariant(std::string_view name) {
    for (std::string_view standard : {"normal", "standard", "chess"}) {
        if (name.size() != standard.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c = name[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == standard[i];
        }
        if (same) return true;
    }
    return false;
}

// A set-up game starts from its FEN tag; false, with the reason stored,
// when the game is not to be replayed at all.
[[gnu::noinline]] bool SetUpFromTags() {
    if (Game.HasVariantTag && !IsStandardChessVariant(TextView(Game.VariantTag))) {
        StoreText(Game.NotReplayedReason, "variant not checked: ");
        AppendToText(Game.NotReplayedReason, TextView(Game.VariantTag));
        return false;
    }
    if (!Game.HasFenTag) return true;
    std::int32_t fullmove = 1;
    const std::string_view problem = SetUpFromFen(TextView(Game.FenTag), fullmove);
    if (!problem.empty()) {
        StoreText(Game.NotReplayedReason, "invalid FEN tag: ");
        AppendToText(Game.NotReplayedReason, problem);
        return false;
    }
    Game.PlyNumberOffset = 2 * (fullmove - 1) + (Pos.Side == BLACK ? 1 : 0);
    StoreText(Game.StartFen, FormatFen(Pos) + " " + NumberText(Pos.HalfmoveClock) + " " + NumberText(fullmove));
    return true;
}

// The engines' comment of a move ("{+0.25/12 1.3s}") closed on its line
// within the window, passed over at once from its "{"; false, with
// nothing passed, for any other comment. Between moves the blank after it
// may go with it; after an illegal move it must stay, since a "[" after it
// stands within a line and so starts no game.
inline bool PassEngineComment(bool blankAfterToo) {
    const unsigned char* window = Source.Window;
    const std::int32_t at = Source.ReadIndex + 1, count = Source.ByteCount;
    if (at >= count || (window[at] != '+' && window[at] != '-' && window[at] != '0')) return false;
    const std::int32_t stop = FindStop(window, at, count, '}');
    if (stop >= count || window[stop] != '}') return false;
    MoveReadPositionTo(window, count, blankAfterToo ? PassSingleBlank(window, stop + 1, count) : stop + 1);
    return true;
}

// Any other comment, from its "{".
[[gnu::noinline]] void ReadCommentText() {
    Text& comment = Game.ResultComment;
    NextChar();
    const char first = CurrentChar();
    if (first == '+' || first == '-' || first == '0') {
        for (;;) {
            PassLineEnds();
            if (Source.EndOfInput) return;
            if (SkipThroughBraceOnLine()) return;
        }
    }

    Text text;
    StoreText(text, "{");
    bool closed = false;
    while (!closed && !Source.EndOfInput) {
        PassLineEnds();
        if (Source.EndOfInput) break;
        // The characters before a line end or the "}" within the window, at
        // once; the last of the window and the "}" one by one.
        const std::int32_t from = Source.ReadIndex;
        const std::int32_t stop = FindStop(Source.Window, from, Source.ByteCount - 1, '}');
        if (stop > from) {
            AppendToText(text, std::string_view(reinterpret_cast<const char*>(Source.Window) + from,
                                                static_cast<std::size_t>(stop - from)));
            Source.ReadIndex = stop;
            Source.EndOfLine = IsLineEndChar(Source.Window[stop]);
            continue;
        }
        const char c = NextChar();
        AppendCharToText(text, c);
        closed = c == '}';
    }
    comment = text;

    if (closed) {
        Game.MovetextResult = RESULT_UNFINISHED;
        if (!Source.EndOfInput) {
            char c = NextChar();
            while (c == '\n' || c == '\r' || c == ' ') c = NextChar();
            if (c == '0') {
                Game.MovetextResult = RESULT_BLACK_WINS;
            } else if (c == '1') {
                Game.MovetextResult = NextChar() == '-' ? RESULT_WHITE_WINS : RESULT_DRAW;
            } else if (c == '*') {
                Game.MovetextResult = RESULT_UNFINISHED;
            }
        }
    }
    ReadRestOfGame();
}

}  // namespace

void ReadMovetext() {
    ResetMovetextFields();
    SetStartPosition();
    if (Settings.SetUp && !SetUpFromTags()) {
        // Not replayed: its moves are passed over as after an illegal move.
        StartGameHistory();
        RecordPosition();
        ReadAfterIllegalMove();
        return;
    }
    StartGameHistory();
    RecordPosition();
    char last = '*';

    for (;;) {
        if (last == '[' || Source.EndOfInput) return;
        // Line ends as ReadLine passes them (a CR with the character after
        // it), at once where the window holds what follows.
        while (Source.EndOfLine) {
            const std::int32_t next = Source.ReadIndex + (Source.Window[Source.ReadIndex] == '\r' ? 2 : 1);
            if (next >= Source.ByteCount) {
                PassLineEnds();
                break;
            }
            Source.ReadIndex = next;
            Source.EndOfLine = IsLineEndChar(Source.Window[next]);
        }
        if (Source.EndOfInput) return;
        const char c = CurrentChar();
        last = c;
        if (c == '[') return;
        if (c == '{') {
            if (!PassEngineComment(true)) ReadCommentText();
        } else if (IsDigit(c)) {
            if (!TakeMoveNumber(last) && ReadNumberToken(last)) return;
        } else if (c == '.' || c == ' ') {
            ConsumeRun(last, c);
        } else {
            if (ReadMoveToken(last)) return;
        }
    }
}

void ReadComment() {
    if (!PassEngineComment(false)) ReadCommentText();
}

void ReadRestOfGame() {
    while (CurrentChar() != '[' && !Source.EndOfInput) {
        const std::string_view line = ReadLine();
        if (line.find("1-0") != line.npos)
            Game.MovetextResult = RESULT_WHITE_WINS;
        else if (line.find("0-1") != line.npos)
            Game.MovetextResult = RESULT_BLACK_WINS;
        else if (line.find("1/2-1/2") != line.npos)
            Game.MovetextResult = RESULT_DRAW;
    }
}

void ReadAfterIllegalMove() {
    // Only a result text that ends with the newest character can be new,
    // and once the gathered text is full nothing more is gathered.
    TokenText gathered;
    gathered.Length = 0;
    char last = ' ';
    while (!Source.EndOfInput) {
        PassLineEnds();
        if (Source.EndOfInput) break;
        last = CurrentChar();
        if (last == '[' || last == '{') break;
        if (gathered.Length < LINE_TEXT_MAX) {
            AppendToToken(gathered, last);
            const std::string_view text(gathered.Chars, static_cast<std::size_t>(gathered.Length));
            if (text.ends_with("1-0")) {
                Game.MovetextResult = RESULT_WHITE_WINS;
                break;
            }
            if (text.ends_with("0-1")) {
                Game.MovetextResult = RESULT_BLACK_WINS;
                break;
            }
            if (text.ends_with("1/2-1/2")) {
                Game.MovetextResult = RESULT_DRAW;
                break;
            }
        }
        NextChar();
    }
    if (last == '{')
        ReadComment();
    else
        ReadRestOfGame();
}
