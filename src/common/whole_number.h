// Whole numbers written in decimal digits, as options and FEN fields
// give them.
#pragma once

#include <cstdint>
#include <string_view>

// The number the text's digits spell, when it is from `least` to `most`
// and has at most `maxDigits` digits (18 at the most, which always fit):
// digits only, no sign, no blanks; false for anything else.
inline bool ReadWholeNumber(std::string_view text, int maxDigits, std::int64_t least, std::int64_t most,
                            std::int64_t& value) {
    if (text.empty() || text.size() > static_cast<std::size_t>(maxDigits)) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= least && value <= most;
}
