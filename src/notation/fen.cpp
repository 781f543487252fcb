#include "notation/fen.h"

char* WriteFen(char* out, const PositionSnapshot& snapshot) {
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = snapshot.Board[8 * row + file];
            if (piece == EMPTY) {
                ++empty;
                continue;
            }
            if (empty != 0) *out++ = static_cast<char>('0' + empty);
            empty = 0;
            const char letter = PieceLetter[KindOf(piece)];
            *out++ = piece > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty != 0) *out++ = static_cast<char>('0' + empty);
        if (row < 7) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = snapshot.Side == WHITE ? 'w' : 'b';
    *out++ = ' ';
    const int rights = snapshot.CastleRights;
    if ((rights & 15) == 0) {
        *out++ = '-';
    } else {
        if (rights & CASTLE_WHITE_KING) *out++ = 'K';
        if (rights & CASTLE_WHITE_QUEEN) *out++ = 'Q';
        if (rights & CASTLE_BLACK_KING) *out++ = 'k';
        if (rights & CASTLE_BLACK_QUEEN) *out++ = 'q';
    }
    *out++ = ' ';
    if (snapshot.EpSquare == NO_SQUARE) {
        *out++ = '-';
    } else {
        *out++ = static_cast<char>('a' + FileOf(snapshot.EpSquare));
        *out++ = static_cast<char>('8' - RowOf(snapshot.EpSquare));
    }
    return out;
}

std::string FormatFen(const PositionSnapshot& snapshot) {
    char text[FEN_TEXT_MAX];
    return std::string(text, static_cast<std::size_t>(WriteFen(text, snapshot) - text));
}
