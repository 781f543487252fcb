#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/char_source.h"
#include "pgn/pgn_test_support.h"
#include "support/run_program.h"

namespace {

std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

const int WINDOW_SIZES[] = {1, 2, 255, 256, 257, 4096, WINDOW_CAPACITY};

}  // namespace

TEST(CharSource, EmptyInput) {
    for (int window : WINDOW_SIZES) {
        OpenBytes("", window);
        EXPECT_TRUE(TestReading().Source.EndOfInput);
        EXPECT_FALSE(TestReading().Source.EndOfLine);
        EXPECT_EQ(CurrentChar(TestReading().Source), '\0');
        EXPECT_EQ(NextChar(TestReading().Source), '\0');
        EXPECT_EQ(ReadLine(TestReading().Source), "");
        EXPECT_FALSE(TestReading().Source.EndOfLine);
    }
}

TEST(CharSource, NextCharReturnsEveryByteOnceAcrossWindowBoundaries) {
    for (std::size_t size : {255u, 256u, 257u, 511u, 512u, 513u, 1000u}) {
        const std::string bytes = Bytes(size);
        for (int window : WINDOW_SIZES) {
            OpenBytes(bytes, window);
            std::string read;
            for (std::size_t i = 0; i < size; ++i) {
                ASSERT_FALSE(TestReading().Source.EndOfInput) << size << " " << window << " at " << i;
                EXPECT_EQ(CurrentChar(TestReading().Source), bytes[i]);
                read += NextChar(TestReading().Source);
            }
            EXPECT_EQ(read, bytes);
            EXPECT_TRUE(TestReading().Source.EndOfInput);
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(CurrentChar(TestReading().Source), '\0');
                EXPECT_EQ(NextChar(TestReading().Source), '\0');
                EXPECT_FALSE(TestReading().Source.EndOfLine);
            }
        }
    }
}

TEST(CharSource, ReadLineWithEveryLineEnd) {
    struct Case {
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    const std::string long300(300, 'x');
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "wo"}},  // a lone CR takes the next character with it
        {"last line", {"last line"}},
        {"\n\nx", {"", "", "x"}},
        {long300 + "\nnext\n", {std::string(255, 'x'), "next"}},
    };
    for (const Case& test : cases) {
        for (int window : WINDOW_SIZES) {
            OpenBytes(test.Bytes, window);
            std::vector<std::string> lines;
            while (!TestReading().Source.EndOfInput) lines.emplace_back(ReadLine(TestReading().Source));
            EXPECT_EQ(lines, test.Lines) << window;
            EXPECT_EQ(ReadLine(TestReading().Source), "");
        }
    }
}

TEST(CharSource, LineEndOnTheLastSlotOfAWindow) {
    // Lines whose CR LF pair straddles a 256-byte window, and one whose
    // line end is the last byte of the window.
    for (std::size_t first : {254u, 255u, 256u}) {
        const std::string line1(first, 'a');
        const std::string bytes = line1 + "\r\n" + "b\r\n";
        for (int window : WINDOW_SIZES) {
            OpenBytes(bytes, window);
            EXPECT_EQ(ReadLine(TestReading().Source), line1.substr(0, 255));
            EXPECT_EQ(CurrentChar(TestReading().Source), 'b');
            EXPECT_EQ(ReadLine(TestReading().Source), "b");
            EXPECT_TRUE(TestReading().Source.EndOfInput);
        }
    }
}

TEST(CharSource, EndOfLineFlagFollowsTheCurrentCharacter) {
    OpenBytes("\nab\r\n", 2);
    EXPECT_TRUE(TestReading().Source.EndOfLine);
    NextChar(TestReading().Source);
    EXPECT_FALSE(TestReading().Source.EndOfLine);
    NextChar(TestReading().Source);
    NextChar(TestReading().Source);
    EXPECT_TRUE(TestReading().Source.EndOfLine);
    NextChar(TestReading().Source);
    EXPECT_TRUE(TestReading().Source.EndOfLine);
    NextChar(TestReading().Source);
    EXPECT_TRUE(TestReading().Source.EndOfInput);
    EXPECT_FALSE(TestReading().Source.EndOfLine);
}

// Damaged compressed data: every byte decoded before the damage is read,
// the same bytes at every window size, and the failure shows only once
// the reader asks for the byte after them.
TEST(CharSource, DamagedCompressedInputReadsTheSameBytesAtEveryWindowSize) {
    const std::string plain = ReadWholeFile(FixturePath("report_rules.pgn"));
    std::vector<const char*> extensions = {".gz", ".bz2", ".xz"};
#ifdef TARNWICK_HAVE_ZSTD
    extensions.push_back(".zst");
#endif
    for (const char* extension : extensions) {
        const std::string whole = ReadWholeFile(FixturePath(std::string("compressed/report_rules.pgn") + extension));
        // The cut ones first: what they give is a part of the plain file.
        std::vector<std::string> damaged;
        for (std::size_t cut = 10; cut < whole.size(); cut += 37) damaged.push_back(whole.substr(0, cut));
        const std::size_t cutOnes = damaged.size();
        for (std::size_t at = 20; at + 4 < whole.size(); at += 53) {
            std::string corrupt = whole;
            for (std::size_t i = at; i < at + 4; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
            damaged.push_back(corrupt);
        }
        // The damaged file the whole-run fuzz target found.
        if (std::string(extension) == ".xz") damaged.push_back(ReadWholeFile(FixturePath("compressed/damaged.pgn.xz")));
        for (std::size_t which = 0; which < damaged.size(); ++which) {
            std::string first;
            for (int window : {WINDOW_CAPACITY, 1, 7, 256, 4096}) {
                OpenBytes(damaged[which], window);
                std::string read;
                while (!TestReading().Source.EndOfInput) {
                    ASSERT_FALSE(TestReading().Source.ReadFailed) << extension << " input " << which << " window " << window;
                    read += NextChar(TestReading().Source);
                }
                if (window == WINDOW_CAPACITY) first = read;
                EXPECT_EQ(read, first) << extension << " input " << which << " window " << window;
                if (which < cutOnes) {
                    EXPECT_EQ(plain.compare(0, read.size(), read), 0) << extension << " input " << which;
                    EXPECT_TRUE(TestReading().Source.ReadFailed) << extension << " input " << which << " window " << window;
                }
            }
        }
    }
    CloseInputStream(TestInput());
}
