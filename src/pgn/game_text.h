// Whether bytes hold PGN games as the readers would find them: for the
// check that no output is written over a file of games, whatever comes
// before its first tag line.
#pragma once

#include <cstddef>

// True when a line of the text is a tag pair ([Name "value"]), or when the
// movetext reader, started at the text's beginning (after a byte-order
// mark and lines of "%" escapes), replays a legal first move from the
// standard start, passing over comments as match runners write them.
bool TextHoldsGames(const unsigned char* bytes, std::size_t count);
