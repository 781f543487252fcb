// The final position drawn as an SVG board for the HTML page.
#pragma once

#include <string>
#include <string_view>

#include "engine/position.h"

// The piece shapes, the two squares and the coordinates, once per page,
// for the boards to refer to.
void AppendBoardParts(std::string& out);

// The board of the position, White at the bottom, with the files and
// ranks on its edges. The svg element carries the six FEN fields in
// data-fen; every piece drawn carries data-square and data-piece.
void AppendBoardSvg(std::string& out, const PositionSnapshot& position, std::string_view fen);
