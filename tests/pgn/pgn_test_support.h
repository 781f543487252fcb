// Feeding bytes to the readers in tests.
#pragma once

#include <string>

#include "pgn/game_reading.h"

// The reading state the reader tests read with, and its input.
GameReading& TestReading();
InputStream& TestInput();

// Writes the bytes to a scratch file and opens it as the test reading's
// input, reading `windowSize` bytes at a time; the record and history are
// left as they were.
void OpenBytes(const std::string& bytes, int windowSize = 256);

// Writes the bytes to a scratch file and opens it as the test input
// alone, for reading its blocks directly.
void OpenStreamOnBytes(const std::string& bytes);
