/*
 * Turns numbers and plies into decimal text in a small buffer and appends that to the caller's
 * string. Values from zero up go through WriteWholeNumber, negative ones through std::to_chars;
 * the move labels all rest on WriteMoveNumber.
 */
#include "notation/number_text.h"

#include <charconv>

#include "common/whole_number.h"

std::string NumberText(std::int64_t n) { return std::to_string(n); }

void AppendNumberOfDigits(std::string& out, std::int64_t n) {
    char text[24];
    const char* end = n >= 0 ? WriteWholeNumber(text, static_cast<std::uint64_t>(n))
                             : std::to_chars(text, text + sizeof text, n).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

char* WriteMoveNumber(char* at, std::int64_t ply) {
    // Ply 23 gives (23 + 1) / 2 = 12 and "12."; ply 24 gives 24 / 2 = 12 and "12...". Comparing
    // with 0 also catches negative odd plies, whose remainder is -1.
    const bool white = ply % 2 != 0;
    const std::int64_t number = white ? (ply + 1) / 2 : ply / 2;
    char* end = number >= 0 ? WriteWholeNumber(at, static_cast<std::uint64_t>(number))
                            : std::to_chars(at, at + 21, number).ptr;
    *end++ = '.';
    if (!white) {
        *end++ = '.';
        *end++ = '.';
    }
    return end;
}

void AppendMoveNumber(std::string& out, std::int64_t ply) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteMoveNumber(text, ply) - text));
}

std::string PlyLabel(std::int64_t ply) {
    std::string label;
    AppendMoveNumber(label, ply);
    label += ' ';
    return label;
}
