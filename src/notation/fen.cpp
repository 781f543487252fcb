#include "notation/fen.h"

std::string FormatFen(const PositionSnapshot& snapshot) {
    std::string text;
    text.reserve(81);
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = snapshot.Board[8 * row + file];
            if (piece == EMPTY) {
                ++empty;
                continue;
            }
            if (empty != 0) text += static_cast<char>('0' + empty);
            empty = 0;
            char letter = PieceLetter[KindOf(piece)];
            text += piece > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty != 0) text += static_cast<char>('0' + empty);
        if (row < 7) text += '/';
    }
    text += snapshot.Side == WHITE ? " w " : " b ";
    const int rights = snapshot.CastleRights;
    if ((rights & 15) == 0) {
        text += '-';
    } else {
        if (rights & CASTLE_WHITE_KING) text += 'K';
        if (rights & CASTLE_WHITE_QUEEN) text += 'Q';
        if (rights & CASTLE_BLACK_KING) text += 'k';
        if (rights & CASTLE_BLACK_QUEEN) text += 'q';
    }
    if (snapshot.EpSquare == NO_SQUARE) {
        text += " -";
    } else {
        text += ' ';
        text += static_cast<char>('a' + FileOf(snapshot.EpSquare));
        text += static_cast<char>('8' - RowOf(snapshot.EpSquare));
    }
    return text;
}
