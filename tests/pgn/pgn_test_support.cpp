/*
 * Keeps one reading state and one input stream for the whole test program, and feeds them bytes
 * through a scratch file that each call overwrites.
 */
#include "pgn/pgn_test_support.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/run_program.h"

// Options, record and history set by one test are still there in the next, which must reset what
// it relies on.
GameReading& TestReading() {
    static const std::unique_ptr<GameReading> reading = [] {
        auto made = std::make_unique<GameReading>();
        StartGameReading(*made, ReadOptions{});
        return made;
    }();
    return *reading;
}

InputStream& TestInput() {
    static const std::unique_ptr<InputStream> input = std::make_unique<InputStream>();
    return *input;
}

void OpenStreamOnBytes(const std::string& bytes) {
    static const std::string directory = MakeScratchDirectory();
    const std::string path = directory + "/input.pgn";
    WriteWholeFile(path, bytes);
    // The stream object is shared, so what the preceding call opened is closed before reopening.
    CloseInputStream(TestInput());
    ASSERT_TRUE(OpenInputStream(TestInput(), path.c_str(), false));
}

void OpenBytes(const std::string& bytes, int windowSize) {
    OpenStreamOnBytes(bytes);
    OpenCharSource(TestReading().Source, TestInput(), windowSize);
}
