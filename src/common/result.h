// Result codes shared by every subsystem: what a game claims and what the
// analysis finds.
#pragma once

#include <cstdint>
#include <string_view>

using ResultCode = std::int16_t;

inline constexpr ResultCode RESULT_DRAW = 0;
inline constexpr ResultCode RESULT_WHITE_WINS = 1;
inline constexpr ResultCode RESULT_BLACK_WINS = 2;
inline constexpr ResultCode RESULT_UNFINISHED = 3;
// Held in AnalysedResult while the analysis runs: the board has legal moves.
inline constexpr ResultCode RESULT_NOT_OVER = 6;

inline std::string_view ResultText(ResultCode result) {
    switch (result) {
        case RESULT_DRAW: return "1/2-1/2";
        case RESULT_WHITE_WINS: return "1-0";
        case RESULT_BLACK_WINS: return "0-1";
        default: return "*";
    }
}
