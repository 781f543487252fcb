// Whole numbers written in decimal digits, as options and FEN fields
// give them.
#pragma once

#include <charconv>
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

// Writes the value's decimal digits at `at` (room for 20) and returns the
// end: the records' numbers are mostly short, where a call of
// std::to_chars costs more than the digits.
inline char* WriteWholeNumber(char* at, std::uint64_t value) {
    static constexpr char PAIRS[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr std::uint64_t POWERS[20] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull,
                                                 100000000000000000ull,
                                                 1000000000000000000ull,
                                                 10000000000000000000ull};
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    // The digits from the bits: 1233 / 4096 is log10(2) to five places, so
    // for 64 bits and fewer the estimate is the count or one less.
    const int estimate = ((64 - __builtin_clzll(value)) * 1233) >> 12;
    const int digits = estimate + (value >= POWERS[estimate] ? 1 : 0);
    char* end = at + digits;
    char* cursor = end;
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100);
        value /= 100;
        cursor -= 2;
        cursor[0] = PAIRS[2 * pair];
        cursor[1] = PAIRS[2 * pair + 1];
    }
    if (value >= 10) {
        cursor -= 2;
        cursor[0] = PAIRS[2 * value];
        cursor[1] = PAIRS[2 * value + 1];
    } else {
        *--cursor = static_cast<char>('0' + value);
    }
    return end;
}

// The same for any number: a negative one's digits after a minus sign
// (room for 20).
inline char* WriteSignedNumber(char* at, std::int64_t value) {
    if (value >= 0) return WriteWholeNumber(at, static_cast<std::uint64_t>(value));
    return std::to_chars(at, at + 20, value).ptr;
}
