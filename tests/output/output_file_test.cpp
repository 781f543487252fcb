#include "output/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

// Texts written from where they are reach the file whole and in order:
// more of them than one gathered write takes, empty ones among them, after
// what the file held pending, through a pipe that takes a part at a time.
TEST(OutputFile, TextsWrittenInPlaceArriveWholeAndInOrder) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(count));
    });
    OutputFile file;
    file.Descriptor = ends[1];
    file.Pending = "head;";
    std::vector<std::string> texts;
    std::string expected = "head;";
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), 'x'));
        expected += texts.back();
    }
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    EXPECT_TRUE(WriteTexts(file, views));
    EXPECT_TRUE(file.Pending.empty());
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(received, expected);
}

// A failed write is the file's failure, as for what it holds pending.
TEST(OutputFile, TextsThatCannotBeWrittenFailTheFile) {
    OutputFile file;
    file.Descriptor = open("/dev/full", O_WRONLY);
    ASSERT_GE(file.Descriptor, 0);
    const std::vector<std::string_view> views{"one", "two"};
    EXPECT_FALSE(WriteTexts(file, views));
    EXPECT_TRUE(file.WriteFailed);
    EXPECT_EQ(file.WriteError, ENOSPC);
    close(file.Descriptor);
}

// An emptied file of a run on all cores begins to go out to the disk
// every step written, on a thread of its own; on one thread, nothing goes
// out before the close. Either way the file holds what was written.
TEST(OutputFile, AnEmptiedFileOnAllCoresGoesOutAsItIsWritten) {
    const std::string directory = MakeScratchDirectory();
    const std::string half(static_cast<std::size_t>(WRITTEN_OUT_STEP / 2) + 1, 'r');
    for (const bool allCores : {false, true}) {
        const std::string path = directory + (allCores ? "/all.res" : "/one.res");
        OutputFile file;
        file.Descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file.Descriptor, 0);
        file.Emptied = true;
        file.WritesOutAsWritten = allCores;
        file.Pending = half;
        ASSERT_TRUE(FlushFile(file));
        EXPECT_EQ(file.WriteOut, nullptr) << "half a step written";
        ASSERT_TRUE(WriteTexts(file, {half, "end"}));
        EXPECT_EQ(file.WriteOut != nullptr, allCores);
        EXPECT_EQ(file.WriteOutAskedTo, allCores ? file.WrittenBytes : 0);
        int error = 0;
        ASSERT_TRUE(CloseFile(file, error)) << error;
        EXPECT_EQ(ReadWholeFile(path), half + half + "end") << allCores;
    }
}

// A file whose write failed fails its close too, with the reason: the
// close of a file that is not written whole or not at all passed before.
TEST(OutputFile, AFileWhoseWriteFailedFailsItsClose) {
    OutputFile file;
    file.Descriptor = open("/dev/full", O_WRONLY);
    ASSERT_GE(file.Descriptor, 0);
    file.Pending = "a line of the report\n";
    EXPECT_FALSE(FlushFile(file));
    int error = 0;
    EXPECT_FALSE(CloseFile(file, error));
    EXPECT_EQ(error, ENOSPC);
}
