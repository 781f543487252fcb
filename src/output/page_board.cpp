#include "output/page_board.h"

#include <array>

#include "notation/number_text.h"

namespace {

constexpr int SQUARE = 45;  // the pieces are drawn in a 45 by 45 box
constexpr int MARGIN = 20;  // room for the rank numbers and file letters

// Outlines in the 45 by 45 box: a base, then the piece's own shape.
constexpr const char* BASE = "M11 35h23v4H11z";
constexpr const char* SHAPES[7] = {
    "",
    // pawn: head, neck, body
    "M22.5 8a5 5 0 0 0-3 9a7 4 0 0 0-2 3h10a7 4 0 0 0-2-3a5 5 0 0 0-3-9zM17 20h11l3 15H14z",
    // knight: a horse's head looking left
    "M15 35c1-7 4-10 8-14c-3 0-6 2-8 4c-2 1-4-1-3-3c2-4 6-9 9-11l1-4l3 4c6 2 9 8 9 24z",
    // bishop: mitre with its cut, and the ball on top
    "M22.5 6a3 3 0 1 0 0.01 0zM22.5 10c-6 5-8 10-7 16c1 4 2 6 2 9h10c0-3 1-5 2-9c1-6-1-11-7-16zM20 17l5 5",
    // rook: battlements, tower
    "M12 10h4v3h3v-3h7v3h3v-3h4v7H12zM15 17h15l1 18H14z",
    // queen: crown of five points
    ("M12 35l-3-21l6 9l2-12l5.5 11l5.5-11l2 12l6-9l-3 21zM9 12a2 2 0 1 0 0.01 0zM17 9a2 2 0 1 0 0.01 0z"
     "M22.5 8a2 2 0 1 0 0.01 0zM28 9a2 2 0 1 0 0.01 0zM36 12a2 2 0 1 0 0.01 0z"),
    // king: cross, crowned body
    "M21 4h3v4h4v3h-4v4h-3v-4h-4v-3h4zM13 35c-2-9 1-16 9.5-19c8.5 3 11.5 10 9.5 19z",
};

void AppendPieceShape(std::string& out, bool white, int kind) {
    out += "<path id=\"";
    out += white ? 'w' : 'b';
    out += PieceLetter[kind];
    out += "\" d=\"";
    out += BASE;
    out += SHAPES[kind];
    // Presentation on the shape itself: a use inherits from where it stands.
    out += white ? "\" fill=\"#fff\"" : "\" fill=\"#000\"";
    out += " stroke=\"#000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>";
}

// The 64 squares, the same on every board: each a use of the light or
// the dark square.
const std::string& Squares() {
    static const std::string squares = [] {
        std::string out;
        for (int square = 0; square < 64; ++square) {
            const bool light = (FileOf(square) + RowOf(square)) % 2 == 0;
            out += light ? "<use href=\"#l\" x=\"" : "<use href=\"#d\" x=\"";
            out += NumberText(MARGIN + SQUARE * FileOf(square));
            out += "\" y=\"";
            out += NumberText(SQUARE * RowOf(square));
            out += "\"/>";
        }
        return out;
    }();
    return squares;
}

// What a piece's element holds after its shape's name, square by square.
const std::string& PlaceOfSquare(int square) {
    static const auto places = [] {
        std::array<std::string, 64> texts;
        for (int s = 0; s < 64; ++s) {
            texts[s] = "\" x=\"" + NumberText(MARGIN + SQUARE * FileOf(s)) + "\" y=\"" + NumberText(SQUARE * RowOf(s)) +
                       "\" data-square=\"";
            texts[s] += static_cast<char>('a' + FileOf(s));
            texts[s] += static_cast<char>('8' - RowOf(s));
            texts[s] += "\" data-piece=\"";
        }
        return texts;
    }();
    return places[static_cast<std::size_t>(square)];
}

}  // namespace

void AppendBoardParts(std::string& out) {
    out +=
        "<svg class=\"symbols\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs>"
        "<g id=\"pieces\">";
    for (int kind = PAWN; kind <= KING; ++kind) {
        AppendPieceShape(out, true, kind);
        AppendPieceShape(out, false, kind);
    }
    out +=
        "</g><rect id=\"l\" width=\"45\" height=\"45\" fill=\"#f0d9b5\"/>"
        "<rect id=\"d\" width=\"45\" height=\"45\" fill=\"#b58863\"/>"
        "<g id=\"coordinates\" font-size=\"14\" text-anchor=\"middle\" fill=\"#444\">";
    for (int i = 0; i < 8; ++i) {
        out += "<text x=\"" + NumberText(MARGIN / 2) + "\" y=\"" + NumberText(SQUARE * i + SQUARE / 2 + 5) + "\">";
        out += static_cast<char>('8' - i);
        out += "</text><text x=\"" + NumberText(MARGIN + SQUARE * i + SQUARE / 2) + "\" y=\"" +
               NumberText(8 * SQUARE + MARGIN - 5) + "\">";
        out += static_cast<char>('a' + i);
        out += "</text>";
    }
    out += "</g></defs></svg>\n";
}

void AppendBoardSvg(std::string& out, const PositionSnapshot& position, std::string_view fen) {
    const int size = MARGIN + 8 * SQUARE;
    out += "<svg class=\"board\" viewBox=\"0 0 ";
    out += NumberText(size);
    out += ' ';
    out += NumberText(size);
    out += "\" role=\"img\" aria-label=\"final position\" data-fen=\"";
    out += fen;  // letters, digits, slashes, blanks and dashes only
    out += "\"><use href=\"#coordinates\"/>";
    out += Squares();
    for (int square = 0; square < 64; ++square) {
        const int piece = position.Board[square];
        if (piece == EMPTY) continue;
        const char letter = PieceLetter[KindOf(piece)];
        out += "<use href=\"#";
        out += piece > 0 ? 'w' : 'b';
        out += letter;
        out += PlaceOfSquare(square);
        out += piece > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        out += "\"/>";
    }
    out += "</svg>";
}
