#include "notation/number_text.h"

#include <charconv>

std::string NumberText(std::int64_t n) { return std::to_string(n); }

void AppendMoveNumber(std::string& out, std::int64_t ply) {
    char text[32];
    const bool white = ply % 2 != 0;
    char* end = std::to_chars(text, text + 24, white ? (ply + 1) / 2 : ply / 2).ptr;
    for (int dots = white ? 1 : 3; dots > 0; --dots) *end++ = '.';
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string PlyLabel(std::int64_t ply) {
    std::string label;
    AppendMoveNumber(label, ply);
    label += ' ';
    return label;
}
