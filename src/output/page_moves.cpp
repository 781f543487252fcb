/*
 * Appends the played moves in order, each as three characters from PAGE_MOVE_DIGITS with no
 * separator: kind, target square, origin square.
 */
#include "output/page_moves.h"

void AppendPageMoves(std::string& out, const CheckedGame& game) {
    const std::int32_t played = PliesPlayed(game);
    for (std::int32_t ply = 1; ply <= played; ++ply) {
        const PlyText& text = game.Moves.At(ply);
        int kind = PAGE_MOVE_PLAIN;
        int to = text.Played.To;
        if (text.Played.Flags & MOVE_CASTLE) {
            // The rook's square tells the side and, in Chess960, where it stands.
            kind = PAGE_MOVE_CASTLING;
            // Row 7 is White's home rank: a king leaving square 60 gives 60 / 8 = 7, one leaving 4
            // gives 0, so Black.
            const int side = text.Played.From / 8 == 7 ? WHITE : BLACK;
            to = game.Castling->RookSquare[CastleRightIndex(side, text.Played.To)];
        } else if (text.Played.Flags & MOVE_EN_PASSANT) {
            kind = PAGE_MOVE_EN_PASSANT;
        } else if (text.Played.Flags & MOVE_PROMOTION) {
            // Relies on the promotion kinds following the pieces' order: a knight adds 0, a bishop
            // 1.
            kind = PAGE_MOVE_TO_KNIGHT + text.Played.Promote - KNIGHT;
        }
        out += PAGE_MOVE_DIGITS[kind];
        out += PAGE_MOVE_DIGITS[to & 63];
        out += PAGE_MOVE_DIGITS[text.Played.From & 63];
    }
}
