// How messages quote a name or a value: 'in.pgn'.
#pragma once

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}
