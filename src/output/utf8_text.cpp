/*
 * Tells valid UTF-8 sequences from stray bytes and rewrites mixed input as valid UTF-8. Utf8Text
 * copies ASCII itself and leaves other bytes to AppendNonAsciiChar, which takes a whole sequence
 * or a single byte and returns how far to move on.
 */
#include "output/utf8_text.h"

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned int low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so byte(1) and the later bytes exist when read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

std::string Utf8Text(std::string_view text) {
    std::string out;
    // A stray byte becomes two, so the result can outgrow this.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            out += text[i++];
        else
            i += AppendNonAsciiChar(out, text.substr(i));
    }
    return out;
}
