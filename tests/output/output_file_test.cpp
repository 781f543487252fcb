#include "output/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <thread>
#include <vector>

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
