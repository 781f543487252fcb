// Feeding bytes to the character source in tests.
#pragma once

#include <string>

// Writes the bytes to a scratch file and opens it as the input, reading
// `windowSize` bytes at a time.
void OpenBytes(const std::string& bytes, int windowSize = 256);
