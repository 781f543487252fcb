// The moves of a game as the page's board replays them: three characters
// a ply, each six bits from the URL-safe base64 alphabet, standing for
// what the move is, where it goes and where it comes from. Replaying
// these needs no chess: a piece goes from one square to the other, and
// the kind says what else happens.
#pragma once

#include <string>

#include "analysis/checked_game.h"

// What else a move does, the first character of its three.
enum PageMoveKind : int {
    PAGE_MOVE_PLAIN,       // the piece on `from` goes to `to`
    PAGE_MOVE_CASTLING,    // `from` the king's square, `to` the rook's
    PAGE_MOVE_EN_PASSANT,  // the pawn beside `from`, on `to`'s file, is taken
    PAGE_MOVE_TO_KNIGHT,   // a promotion, to a knight, bishop, rook, queen
    PAGE_MOVE_TO_BISHOP,
    PAGE_MOVE_TO_ROOK,
    PAGE_MOVE_TO_QUEEN,
};

inline constexpr char PAGE_MOVE_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The plies played (an illegal last token is not), three characters each.
void AppendPageMoves(std::string& out, const CheckedGame& game);
