/*
 * Checks that text read character by character, line by line or block by block comes out the same
 * however the reading is divided. OpenBytes puts a byte string behind TestReading().Source with a
 * chosen window size, and CurrentChar, NextChar and ReadLine then walk over it; OpenStreamOnBytes
 * and ReadBlock exercise the decoding stream, TestInput(), without that window. Both objects are
 * shared by the tests, so each test opens its own input before it reads. Compressed input is also
 * cut short or altered, and the decoded bytes and the failure flag must still agree between all
 * the sizes tried.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>
#ifdef TARNWICK_HAVE_ZSTD
#include <zstd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pgn/char_source.h"
#include "pgn/pgn_test_support.h"
#include "support/run_program.h"

namespace {

// The alphabet repeats every 26 bytes, which does not divide 256: byte 0 is 'a' but byte 256 is
// 'w' (256 % 26 = 22). A window that is read twice or skipped therefore shows up as wrong letters,
// not only as a wrong length.
std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

// A window of 1 puts a boundary after every byte, 2 can part a CR from its LF, and 255 to 257
// place the boundary just before, on and just after byte 256.
const int WINDOW_SIZES[] = {1, 2, 255, 256, 257, 4096, WINDOW_CAPACITY};

}  // namespace

// Empty input is at its end as soon as it is opened, before any read. Reading on is allowed and
// gives '\0' or an empty line, and it must not set EndOfLine.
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

// CurrentChar looks without moving; NextChar returns that same character and then moves on.
// EndOfInput must be clear before each byte and set right after the last one, without a further
// read to discover it.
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
            // Reading past the end is repeatable: the source stays at its end and goes on giving
            // '\0'.
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(CurrentChar(TestReading().Source), '\0');
                EXPECT_EQ(NextChar(TestReading().Source), '\0');
                EXPECT_FALSE(TestReading().Source.EndOfLine);
            }
        }
    }
}

// ReadLine drops the line end and keeps at most 255 characters. CR LF is one line end, while a
// bare LF takes nothing after it, so "\n\nx" is two empty lines and then "x". Of the 300 x's the
// last 45 are thrown away with their line end, and do not turn up as a line of their own.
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

// With 254 letters the CR is byte 254 and the LF byte 255, the last slot; with 255 the CR takes
// the last slot and the LF opens the next window; with 256 both lie in the second window, and the
// line loses its last letter to the 255 limit.
TEST(CharSource, LineEndOnTheLastSlotOfAWindow) {
    // Lines whose CR LF pair straddles a 256-byte window, and one whose
    // line end is the last byte of the window.
    for (std::size_t first : {254u, 255u, 256u}) {
        const std::string line1(first, 'a');
        const std::string bytes = line1 + "\r\n" + "b\r\n";
        for (int window : WINDOW_SIZES) {
            OpenBytes(bytes, window);
            EXPECT_EQ(ReadLine(TestReading().Source), line1.substr(0, 255));
            // Standing on 'b' proves that the LF went with its CR even when a refill came between
            // them; a leftover LF would read as an extra empty line.
            EXPECT_EQ(CurrentChar(TestReading().Source), 'b');
            EXPECT_EQ(ReadLine(TestReading().Source), "b");
            EXPECT_TRUE(TestReading().Source.EndOfInput);
        }
    }
}

// The flag describes the character about to be read, not the one just returned, and both CR and LF
// set it. With a window of 2 the input splits into "\na", "b\r" and "\n", so the flag must also be
// right straight after a refill.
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
        // The cut is always shorter than the file, so each of these inputs lacks at least its last
        // byte and has to end in a failure.
        for (std::size_t cut = 10; cut < whole.size(); cut += 37) damaged.push_back(whole.substr(0, cut));
        const std::size_t cutOnes = damaged.size();
        for (std::size_t at = 20; at + 4 < whole.size(); at += 53) {
            std::string corrupt = whole;
            // Inverting all the bits makes sure that each of the four bytes really changes.
            for (std::size_t i = at; i < at + 4; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
            damaged.push_back(corrupt);
        }
        // The damaged file the whole-run fuzz target found.
        if (std::string(extension) == ".xz") damaged.push_back(ReadWholeFile(FixturePath("compressed/damaged.pgn.xz")));
        for (std::size_t which = 0; which < damaged.size(); ++which) {
            std::string first;
            // The largest window comes first because its result is the reference that the other
            // sizes are compared with.
            for (int window : {WINDOW_CAPACITY, 1, 7, 256, 4096}) {
                OpenBytes(damaged[which], window);
                std::string read;
                while (!TestReading().Source.EndOfInput) {
                    // Inside the loop a byte is still waiting to be read, so a failure seen here
                    // would have been announced too early.
                    ASSERT_FALSE(TestReading().Source.ReadFailed) << extension << " input " << which << " window " << window;
                    read += NextChar(TestReading().Source);
                }
                if (window == WINDOW_CAPACITY) first = read;
                EXPECT_EQ(read, first) << extension << " input " << which << " window " << window;
                // Only cut inputs are held to the plain text and to a failure. Altered bytes may
                // decode to other text before a checksum notices, so for those only the agreement
                // between windows is asked.
                if (which < cutOnes) {
                    EXPECT_EQ(plain.compare(0, read.size(), read), 0) << extension << " input " << which;
                    EXPECT_TRUE(TestReading().Source.ReadFailed) << extension << " input " << which << " window " << window;
                }
            }
        }
    }
    CloseInputStream(TestInput());
}

namespace {

// 300 KB of text that packs only a little, so that the decoders give it out
// a little at a time and a cut in the packed bytes ends it anywhere.
std::string LoosePackingText() {
    std::string text;
    // The fixed seed and the wrapping 32-bit arithmetic give the same text on every run, so a
    // failing input can be reproduced.
    std::uint32_t state = 12345;
    while (text.size() < 300000) {
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // cycles. Of the 40 values, 26 are letters, 10 spaces, 3 full stops and 1 a newline; the
        // first step gives 54236, and 54236 % 40 = 36, so the text starts with a full stop.
        const unsigned pick = (state >> 16) % 40;
        text += pick < 26 ? static_cast<char>('a' + pick) : pick < 36 ? ' ' : pick < 39 ? '.' : '\n';
    }
    return text;
}

std::string Gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper instead of its own. The bound is
    // taken after this call so that it covers that wrapper, and leaves room for the single deflate
    // call to finish.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

std::string Bzipped(const std::string& text) {
    // bzip2 may need slightly more room than its input when data does not pack; 300000 bytes get
    // 307000 here. The size variable goes in as the room available and comes back as the length
    // used.
    std::string packed(text.size() + text.size() / 50 + 1000, '\0');
    auto size = static_cast<unsigned>(packed.size());
    // Blocks of 100 KB: the decoder gives out a block at a time.
    BZ2_bzBuffToBuffCompress(packed.data(), &size, const_cast<char*>(text.data()), static_cast<unsigned>(text.size()), 1, 0, 0);
    packed.resize(size);
    return packed;
}

std::string Xzed(const std::string& text) {
    std::string packed(lzma_stream_buffer_bound(text.size()), '\0');
    // This is the write position in the output: the encoder starts there and moves it on, so
    // afterwards it is the packed length.
    std::size_t size = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                                text.size(), reinterpret_cast<std::uint8_t*>(packed.data()), &size, packed.size()) != LZMA_OK)
        return "";
    packed.resize(size);
    return packed;
}

#ifdef TARNWICK_HAVE_ZSTD
std::string Zstded(const std::string& text) {
    std::string packed(ZSTD_compressBound(text.size()), '\0');
    // The arguments are evaluated before resize runs, so the compressor still sees the full bound,
    // and the string is then cut to the length returned.
    packed.resize(ZSTD_compress(packed.data(), packed.size(), text.data(), text.size(), 3));
    return packed;
}
#endif

}  // namespace

// Reads of any size get the same decoded bytes and the same failure after
// them, reads of many of the decoder's buffers at once (as the threaded
// run reads) included.
TEST(InputStream, DecodedBytesAndTheirFailureDoNotDependOnTheReadSize) {
    const std::string plain = LoosePackingText();
    std::vector<std::pair<const char*, std::string>> formats = {
        {"gzip", Gzipped(plain)}, {"bzip2", Bzipped(plain)}, {"xz", Xzed(plain)}};
#ifdef TARNWICK_HAVE_ZSTD
    formats.emplace_back("zstd", Zstded(plain));
#endif
    for (const auto& [format, whole] : formats) {
        // The order matters to the checks below: input 0 is whole, 1 to 7 are cut after that many
        // eighths, and 8 to 14 have one byte inverted at those same places.
        std::vector<std::string> inputs = {whole};
        for (int eighth = 1; eighth < 8; ++eighth) inputs.push_back(whole.substr(0, whole.size() * eighth / 8));
        for (int eighth = 1; eighth < 8; ++eighth) {
            std::string corrupt = whole;
            corrupt[whole.size() * eighth / 8] = static_cast<char>(~corrupt[whole.size() * eighth / 8]);
            inputs.push_back(corrupt);
        }
        std::size_t longestCut = 0;
        for (std::size_t which = 0; which < inputs.size(); ++which) {
            std::string first;
            bool firstFailed = false;
            // The first size, 1048576, is larger than the whole text and sets the reference. The
            // second is no multiple of BLOCK_CAPACITY, so its reads end partway through a block,
            // and 1000 takes many reads to get through the text.
            for (int capacity : {1 << 20, 3 * BLOCK_CAPACITY + 5, BLOCK_CAPACITY, 1000}) {
                OpenStreamOnBytes(inputs[which]);
                std::vector<unsigned char> buffer(static_cast<std::size_t>(capacity));
                std::string read;
                // A count of 0 ends the loop for a finished and for a failed input alike; only the
                // Failed flag, read afterwards, tells them apart.
                while (const std::int32_t count = ReadBlock(TestInput(), buffer.data(), capacity))
                    read.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(count));
                const bool failed = TestInput().Failed;
                if (capacity == 1 << 20) {
                    first = read;
                    firstFailed = failed;
                }
                EXPECT_EQ(read, first) << format << " input " << which << " reads of " << capacity;
                EXPECT_EQ(failed, firstFailed) << format << " input " << which << " reads of " << capacity;
            }
            if (which == 0) {
                EXPECT_EQ(first, plain) << format;
                EXPECT_FALSE(firstFailed) << format;
            } else if (which < 8) {
                EXPECT_EQ(plain.compare(0, first.size(), first), 0) << format << " cut " << which;
                EXPECT_TRUE(firstFailed) << format << " cut " << which;
                // Kept so that the test cannot pass on short output alone: if every cut failed
                // within the first blocks, the large reads would never have to join several blocks
                // before a failure.
                longestCut = std::max(longestCut, first.size());
            }
        }
        // Some cut ends past the first few of the decoder's buffers.
        EXPECT_GT(longestCut, static_cast<std::size_t>(2 * BLOCK_CAPACITY)) << format;
    }
    CloseInputStream(TestInput());
}
