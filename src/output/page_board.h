// The final position drawn as a board for the HTML page: a block whose
// background is the squares and their coordinates, and an element for
// each piece, placed and drawn by the style sheet. A page holds
// thousands of boards; plain elements cost a browser far less to build
// than vector graphics with a shape for every piece.
#pragma once

#include <string>
#include <string_view>

#include "engine/position.h"

// The board's style rules, once per page: the squares, the coordinates,
// the twelve pieces (as images in data URLs: the page's security policy
// allows those and nothing fetched) and the 64 places.
void AppendBoardStyle(std::string& out);

// The board of the position, White at the bottom. It carries the six FEN
// fields in data-fen (`fen` escaped for HTML); a piece is
// <i class="wk e1"></i>: its colour and kind, then its square.
void AppendBoard(std::string& out, const PositionSnapshot& position, std::string_view fen);
