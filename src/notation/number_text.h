// Numbers and move numbers as every text of the system writes them.
#pragma once

#include <cstdint>
#include <string>

// Decimal text, "-" for negatives, no blanks or leading zeros.
std::string NumberText(std::int64_t n);

// Appends the same text, without a string of its own: a number of one
// digit (the levels) inline, the others out of line.
void AppendNumberOfDigits(std::string& out, std::int64_t n);
inline void AppendNumber(std::string& out, std::int64_t n) {
    if (n >= 0 && n < 10)
        out.push_back(static_cast<char>('0' + n));
    else
        AppendNumberOfDigits(out, n);
}

// Appends the move number of ply `ply` (counted from the standard start)
// with its dots: "12." for a White ply, "12..." for a Black one.
void AppendMoveNumber(std::string& out, std::int64_t ply);

// The same written at `at` (room for 24 characters); returns the end.
char* WriteMoveNumber(char* at, std::int64_t ply);

// "12. " for an odd (White) ply, "12... " for an even one: the label of a
// ply as the report and the analysis texts write it.
std::string PlyLabel(std::int64_t ply);
