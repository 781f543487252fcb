// The comments of movetext under both rules, the variations and glyphs
// runners write, and the rest of a game passed over to its result: the
// Winboard rule takes a text comment for the result comment; the runners'
// rule passes every comment over and keeps the last one's reason.
#pragma once

#include "pgn/game_reading.h"
#include "pgn/movetext_scanner.h"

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
    if (blankAfterToo)
        MoveReadPositionPastBlank(r.Source, window, count, stop + 1);
    else
        MoveReadPositionTo(r.Source, window, count, stop + 1);
    return true;
}

// Under the Winboard rule, any other comment, from its "{": taken for the
// result comment, the result read after it, the rest of the game passed.
void ReadCommentText(GameReading& r);

// Under the runners' rule, a comment's text kept as the last comment: its
// last TEXT_MAX characters, where a long one's reason stands.
void KeepLastComment(GameRecord& game, const unsigned char* text, std::int32_t length);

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
    MoveReadPositionPastBlank(source, window, count, stop + 1);
    return true;
}

// Under the runners' rule, any other comment, from its "{" (see the .cpp).
void ReadRunnerComment(GameReading& r);

inline void PassRunnerComment(GameReading& r) {
    if (!PassRunnerCommentInPlace(r)) ReadRunnerComment(r);
}

// Under the runners' rule: a ";" comment, to the end of its line.
void PassLineComment(GameReading& r);

// Under the runners' rule, a variation, `depth` "(" deep already: passed
// over with what it holds, up to its ")" or a line that begins with "[".
void PassVariation(GameReading& r, int depth);

// Under the runners' rule, after an illegal move (or the ply limit, or a
// game that is not replayed): the rest passed over up to the result token.
void ReadRunnerRest(GameReading& r);
