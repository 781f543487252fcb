// Reading back the JSON records of a fuzz run with a real parser. Kept in a
// file of its own, built without coverage: the parser is the tests', not
// code under test, and tracing it would slow every input.
#pragma once

#include <cstdint>
#include <string>

// The number of lines, each a JSON object whose "game" counts 1, 2, ...;
// -1 when a line is not that.
std::int64_t CountJsonGameLines(const std::string& records);
