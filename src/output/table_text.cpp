/*
 * Makes names fit for output and pads them by terminal columns, not bytes. Both padding functions
 * measure with DisplayWidth, which decodes one code point at a time and looks it up in two range
 * tables. The decoding expects valid UTF-8, so a raw name has to pass through PrintableName first.
 */
#include "output/table_text.h"

#include <iterator>

#include "output/utf8_text.h"

namespace {

// The code point of the UTF-8 sequence at `at` (valid UTF-8), and its length.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A sequence cut off by the end of the text counts as one replacement character and one byte,
    // which avoids reading past the end and still moves the caller on.
    if (at + length > text.size()) {
        length = 1;
        return 0xFFFD;
    }
    // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for a length of 2, 3 or 4. The bytes
    // C3 A9 give 3 << 6 | 0x29 = 0xE9.
    char32_t value = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) value = value << 6 | (byte(i) & 0x3F);
    return value;
}

// Both ends belong to the range.
struct CodeRange {
    char32_t First, Last;
};

bool InRanges(char32_t c, const CodeRange* ranges, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (c >= ranges[i].First && c <= ranges[i].Last) return true;
    return false;
}

// Marks that combine with the character before, and characters that take
// no column (zero-width spaces and joiners, variation selectors).
constexpr CodeRange ZERO_WIDTH[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters, and the emoji shown wide.
constexpr CodeRange WIDE[] = {
    {0x1100, 0x115F},  {0x2E80, 0x303E},  {0x3041, 0x33FF},  {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},  {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},  {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

}  // namespace

std::string PrintableName(std::string_view name) {
    std::string text = Utf8Text(name);
    // Bytes of a multi-byte character are all 0x80 or more, so working byte by byte cannot break
    // one.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// An ASCII name comes back as the view passed in, without a copy; the first other byte has the
// whole name converted. The result is valid only while both `name` and `converted` live unchanged.
std::string_view PlayerKey(std::string_view name, std::string& converted) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x80) continue;
        converted = Utf8Text(name);
        return converted;
    }
    return name;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length;
        const char32_t c = CodePointAt(text, at, length);
        at += length;
        if (InRanges(c, ZERO_WIDTH, std::size(ZERO_WIDTH))) continue;
        width += InRanges(c, WIDE, std::size(WIDE)) ? 2 : 1;
    }
    return width;
}

// Text already wider than `width` is written whole, without blanks.
void PadRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
}

void PadLeft(std::string& out, std::string_view text, std::size_t width) {
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
    out += text;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

