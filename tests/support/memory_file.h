// Files in memory, for runs over bytes without touching the disk.
#pragma once

#include <cstddef>
#include <string>

// A memory file holding the bytes, its read position at the start.
int MemoryFile(const char* name, const void* bytes, std::size_t size);

// Everything the file holds, read from its start.
std::string ReadMemoryFile(int descriptor);
