#include "output/page_board.h"

#include "notation/number_text.h"

namespace {

constexpr int SQUARE = 40;  // pixels a square
constexpr int MARGIN = 18;  // room for the rank numbers and file letters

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

// A piece's image: its shape in a 45 by 45 box, as an SVG document in a
// data URL ("#" written %23, quotes single).
void AppendPieceImage(std::string& out, bool white, int kind) {
    out += ".";
    out += white ? 'w' : 'b';
    out += PieceLetter[kind];
    out +=
        "{background-image:url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 45 45'>"
        "<path d='";
    out += BASE;
    out += SHAPES[kind];
    out += white ? "' fill='%23fff'" : "' fill='%23000'";
    out += " stroke='%23000' stroke-width='1.5' stroke-linejoin='round'/></svg>\")}";
}

std::string Pixels(int value) { return NumberText(value) + "px"; }

// A length as a share of the board's side, so that the board scales to
// the room it has: "5.325%".
std::string Share(int pixels) {
    const int side = MARGIN + 8 * SQUARE;
    const long thousandths = (100000L * pixels + side / 2) / side;
    std::string text = NumberText(static_cast<std::int32_t>(thousandths / 1000)) + ".";
    const std::string fraction = NumberText(static_cast<std::int32_t>(thousandths % 1000));
    text += std::string(3 - fraction.size(), '0') + fraction;
    return text + "%";
}

}  // namespace

namespace {

std::string BoardStyle() {
    std::string out;
    const int side = 8 * SQUARE;
    // The squares: a light board with the dark squares drawn on it, a8 light.
    std::string squares = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><rect width='8' height='8' "
                          "fill='%23f0d9b5'/><path fill='%23b58863' d='";
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file)
            if ((row + file) % 2 != 0)
                squares += "M" + NumberText(file) + " " + NumberText(row) + "h1v1h-1z";
    squares += "'/></svg>";
    // The rank numbers down the left, the file letters along the bottom.
    std::string coordinates = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " + NumberText(MARGIN + side) +
                              " " + NumberText(side + MARGIN) +
                              "' font-family='sans-serif' font-size='12' text-anchor='middle' fill='%23444'>";
    for (int i = 0; i < 8; ++i) {
        coordinates += "<text x='" + NumberText(MARGIN / 2) + "' y='" + NumberText(SQUARE * i + SQUARE / 2 + 4) +
                       "'>" + static_cast<char>('8' - i) + "</text>";
        coordinates += "<text x='" + NumberText(MARGIN + SQUARE * i + SQUARE / 2) + "' y='" +
                       NumberText(side + MARGIN - 4) + "'>" + static_cast<char>('a' + i) + "</text>";
    }
    coordinates += "</svg>";
    // At most its full size, and smaller in a narrow window: every length
    // is a share of its side.
    out += ".board{position:relative;width:100%;max-width:" + Pixels(MARGIN + side) +
           ";aspect-ratio:1;background:url(\"data:image/svg+xml," + squares + "\") 100% 0/" + Share(side) + " " +
           Share(side) + " no-repeat,url(\"data:image/svg+xml," + coordinates +
           "\") 0 0/100% 100%}";
    out += ".board i{position:absolute;width:" + Share(SQUARE) + ";height:" + Share(SQUARE) + ";background-size:100%}";
    for (int kind = PAWN; kind <= KING; ++kind) {
        AppendPieceImage(out, true, kind);
        AppendPieceImage(out, false, kind);
    }
    for (int square = 0; square < 64; ++square) {
        out += ".board .";
        out += static_cast<char>('a' + FileOf(square));
        out += static_cast<char>('8' - RowOf(square));
        out += "{left:" + Share(MARGIN + SQUARE * FileOf(square)) + ";top:" + Share(SQUARE * RowOf(square)) + "}";
    }
    return out;
}

}  // namespace

void AppendBoardStyle(std::string& out) {
    // The same on every page: made once.
    static const std::string style = BoardStyle();
    out += style;
}

void AppendBoard(std::string& out, const PositionSnapshot& position, std::string_view fen) {
    out += "<div class=\"board\" role=\"img\" aria-label=\"final position\" data-fen=\"";
    out += fen;  // escaped for HTML by the caller
    out += "\">";
    for (int square = 0; square < 64; ++square) {
        const int piece = position.Board[square];
        if (piece == EMPTY) continue;
        out += "<i class=\"";
        out += piece > 0 ? 'w' : 'b';
        out += PieceLetter[KindOf(piece)];
        out += ' ';
        out += static_cast<char>('a' + FileOf(square));
        out += static_cast<char>('8' - RowOf(square));
        out += "\"></i>";
    }
    out += "</div>";
}
