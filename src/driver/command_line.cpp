#include "driver/command_line.h"

#include <cstdio>

constinit thread_local CommandLine Command{};

namespace {

void WriteStandardOutputLine(const char* text) {
    std::fputs(text, stdout);
    std::fputs("\r\n", stdout);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void WriteBanner() { WriteStandardOutputLine("Tarnwick v1.18 - result claim checker for Winboard PGN files"); }

void WriteUsage() {
    static const char* const lines[] = {
        "",
        "Tarnwick is a program which verificates pgn files created by Winboard",
        "for possible wrong result claims.",
        "",
        "Usage: tarnwick <Input_file> <Output_file> [warninglevel(0 by default)]",
        "",
        "Example:",
        "",
        "tarnwick 1.pgn 1.res 2",
        "",
        "will examine 1.pgn and create file 1.res",
        "with all games which are with warning level higher than 2",
    };
    for (const char* line : lines) WriteStandardOutputLine(line);
}

std::int16_t ParseWarningThreshold(const char* argument) {
    const char* p = argument;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    const bool hex = *p == '$';
    if (hex) ++p;
    const int base = hex ? 16 : 10;
    // Decimal values may reach -2^31; hexadecimal ones are non-negative
    // numbers and must fit below 2^31 whatever their sign.
    const std::int64_t limit = (!hex && negative) ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    int digits = 0;
    for (; *p != '\0'; ++p, ++digits) {
        const int value = hex ? HexDigitValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (value < 0) return 0;
        magnitude = magnitude * base + value;
        if (magnitude > limit) return 0;
    }
    if (digits == 0) return 0;
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}
