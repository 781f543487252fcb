// The JSON Lines record of every game: one object a line, keys in a fixed
// order, null for a missing value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

// Appends `text` as a JSON string. Valid UTF-8 is copied; any other byte is
// taken as the Latin-1 character of the same number, so every line is
// valid UTF-8 whatever the input holds.
void AppendJsonString(std::string& out, std::string_view text);

// The parts of the current game's record that do not depend on the tags
// carried over from the game before: from "movetext_result" to "analysis"
// (with the comma after it) and from "plies" to the closing brace.
void AppendJsonClaims(std::string& out);
void AppendJsonReplay(std::string& out);

// The whole line from its parts.
void AppendJsonLine(std::string& out, std::int64_t number, std::int64_t offset, std::string_view white,
                    std::string_view black, ResultCode header, std::string_view claims, std::int16_t level,
                    bool reported, std::string_view replay);
