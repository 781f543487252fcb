// A file an output writes: what it holds to write, and whether a write to
// it has failed. Writes wait for a stopping signal to end them whole.
#pragma once

#include <string>

struct OutputFile {
    int Descriptor = -1;
    std::string Pending;  // written, not yet out
    bool WriteFailed = false;
    int WriteError = 0;
    // An output held in memory (the runs of the tests and fuzz targets):
    // written out here, not to the descriptor.
    std::string* Held = nullptr;
};

// Writes out what the file holds pending; false once a write has failed.
bool FlushFile(OutputFile& file);

// Writes out the rest and closes the file (standard output stays open for
// the program's end, which checks it); false, with the reason in `error`,
// when a write or the close failed.
bool CloseFile(OutputFile& file, int& error);
