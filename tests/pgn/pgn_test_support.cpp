#include "pgn/pgn_test_support.h"

#include <gtest/gtest.h>

#include "pgn/char_source.h"
#include "support/run_program.h"

void OpenBytes(const std::string& bytes, int windowSize) {
    static thread_local std::string directory = MakeScratchDirectory();
    const std::string path = directory + "/input.pgn";
    WriteWholeFile(path, bytes);
    CloseInput();
    Source.WindowSize = windowSize;
    ASSERT_TRUE(OpenInput(path.c_str()));
}
