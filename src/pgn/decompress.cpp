#include "pgn/decompress.h"

#include <bzlib.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#ifdef TARNWICK_HAVE_ZSTD
#include <zstd.h>
#endif

#include "common/run_settings.h"
#include "pgn/char_source.h"

constinit thread_local RawInput Raw{};

namespace {

// Threads of the xz decoder, and the memory they may take before it keeps
// to one.
constexpr unsigned XZ_DECODER_THREADS = 4;
constexpr std::uint64_t XZ_THREADED_MEMORY = 256u << 20;

// The decoder always fills a buffer of the same size, so that what it
// gives, damaged data included, does not depend on how many bytes the
// reader asks for at a time.
inline constexpr int STAGE_CAPACITY = 1 << 16;

struct DecoderStreams {
    z_stream Gzip;
    bz_stream Bzip2;
    lzma_stream Xz;
};

struct DecoderState {
    InputFormat Format;
    bool StreamEnded;                      // the last stream ended cleanly
    unsigned char Staged[STAGE_CAPACITY];  // decoded, not yet handed out
    std::int32_t StagedStart;
    std::int32_t StagedEnd;
    bool FailurePending;  // the data failed after the staged bytes
    // The libraries' streams live on the heap: zlib and bzip2 check that a
    // stream stays where it was set up, and the decoding may move to
    // another thread's state (SaveDecoding).
    DecoderStreams* Streams;
#ifdef TARNWICK_HAVE_ZSTD
    ZSTD_DStream* Zstd;
    std::size_t ZstdHint;  // 0 once a frame has ended
#endif
};

constinit thread_local DecoderState Decoder{};

void Fail(const char* text) {
    Source.ReadFailed = true;
    Source.ReadError = 0;
    Source.ReadErrorText = text;
}

// Raw bytes at hand, reading more when none are; false at the end or on
// a failed read.
bool RawAvailable() {
    if (Raw.Start < Raw.End) return true;
    if (Raw.Ended) return false;
    return RefillRaw() && Raw.Start < Raw.End;
}

std::int32_t DecodeGzip(unsigned char* out, std::int32_t capacity) {
    z_stream& z = Decoder.Streams->Gzip;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(capacity);
    while (z.avail_out > 0) {
        if (Decoder.StreamEnded) {
            // Another member may follow, as in concatenated .gz files.
            if (!RawAvailable()) break;
            inflateReset(&z);
            Decoder.StreamEnded = false;
        }
        // With no input left the decoder may still hold output; it is
        // drained before the data counts as cut short.
        if (z.avail_in == 0 && RawAvailable()) {
            z.next_in = Raw.Bytes + Raw.Start;
            z.avail_in = static_cast<uInt>(Raw.End - Raw.Start);
        } else if (z.avail_in == 0 && Source.ReadFailed) {
            break;
        }
        const uInt before = z.avail_in;
        const uInt roomBefore = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        Raw.Start += static_cast<std::int32_t>(before - z.avail_in);
        if (status == Z_STREAM_END) {
            Decoder.StreamEnded = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            Fail("corrupt gzip data");
            break;
        } else if (before == 0 && z.avail_out == roomBefore) {
            Fail("truncated gzip data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(z.avail_out);
}

std::int32_t DecodeBzip2(unsigned char* out, std::int32_t capacity) {
    bz_stream& b = Decoder.Streams->Bzip2;
    b.next_out = reinterpret_cast<char*>(out);
    b.avail_out = static_cast<unsigned>(capacity);
    while (b.avail_out > 0) {
        if (Decoder.StreamEnded) {
            // Another stream may follow, as in concatenated .bz2 files.
            if (!RawAvailable()) break;
            char* const nextOut = b.next_out;
            const unsigned availOut = b.avail_out;
            BZ2_bzDecompressEnd(&b);
            std::memset(&b, 0, sizeof b);
            BZ2_bzDecompressInit(&b, 0, 0);
            b.next_out = nextOut;
            b.avail_out = availOut;
            Decoder.StreamEnded = false;
        }
        if (b.avail_in == 0 && RawAvailable()) {
            b.next_in = reinterpret_cast<char*>(Raw.Bytes + Raw.Start);
            b.avail_in = static_cast<unsigned>(Raw.End - Raw.Start);
        } else if (b.avail_in == 0 && Source.ReadFailed) {
            break;
        }
        const unsigned before = b.avail_in;
        const unsigned roomBefore = b.avail_out;
        const int status = BZ2_bzDecompress(&b);
        Raw.Start += static_cast<std::int32_t>(before - b.avail_in);
        if (status == BZ_STREAM_END) {
            Decoder.StreamEnded = true;
        } else if (status != BZ_OK) {
            Fail("corrupt bzip2 data");
            break;
        } else if (before == 0 && b.avail_out == roomBefore) {
            Fail("truncated bzip2 data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(b.avail_out);
}

std::int32_t DecodeXz(unsigned char* out, std::int32_t capacity) {
    lzma_stream& x = Decoder.Streams->Xz;
    x.next_out = out;
    x.avail_out = static_cast<std::size_t>(capacity);
    while (x.avail_out > 0 && !Decoder.StreamEnded) {
        lzma_action action = LZMA_RUN;
        if (x.avail_in == 0) {
            if (RawAvailable()) {
                x.next_in = Raw.Bytes + Raw.Start;
                x.avail_in = static_cast<std::size_t>(Raw.End - Raw.Start);
            } else if (Source.ReadFailed) {
                break;
            } else {
                action = LZMA_FINISH;
            }
        }
        const std::size_t before = x.avail_in;
        const lzma_ret status = lzma_code(&x, action);
        Raw.Start += static_cast<std::int32_t>(before - x.avail_in);
        if (status == LZMA_STREAM_END) {
            Decoder.StreamEnded = true;
        } else if (status == LZMA_BUF_ERROR && action == LZMA_FINISH) {
            Fail("truncated xz data");
            break;
        } else if (status != LZMA_OK) {
            Fail("corrupt xz data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(x.avail_out);
}

#ifdef TARNWICK_HAVE_ZSTD
std::int32_t DecodeZstd(unsigned char* out, std::int32_t capacity) {
    ZSTD_outBuffer output{out, static_cast<std::size_t>(capacity), 0};
    while (output.pos < output.size) {
        if (Raw.Start == Raw.End && !RawAvailable() && Source.ReadFailed) break;
        ZSTD_inBuffer input{Raw.Bytes + Raw.Start, static_cast<std::size_t>(Raw.End - Raw.Start), 0};
        const std::size_t outputBefore = output.pos;
        const std::size_t hint = ZSTD_decompressStream(Decoder.Zstd, &output, &input);
        Raw.Start += static_cast<std::int32_t>(input.pos);
        if (ZSTD_isError(hint)) {
            Fail("corrupt zstd data");
            break;
        }
        // No input left and nothing more came out: the end, clean when
        // the last frame was complete before this call.
        if (input.size == 0 && output.pos == outputBefore) {
            if (Decoder.ZstdHint != 0) Fail("truncated zstd data");
            break;
        }
        Decoder.ZstdHint = hint;
    }
    return static_cast<std::int32_t>(output.pos);
}
#endif

}  // namespace

std::int32_t ReadInput(unsigned char* out, std::int32_t capacity) {
    if (Raw.Ended || Source.ReadFailed) return 0;
    for (;;) {
        const ssize_t count = read(Source.Descriptor, out, static_cast<std::size_t>(capacity));
        if (count > 0) {
            Raw.Consumed += static_cast<std::uint64_t>(count);
            return static_cast<std::int32_t>(count);
        }
        if (count == 0) {
            Raw.Ended = true;
            return 0;
        }
        if (errno == EINTR) continue;
        Source.ReadFailed = true;
        Source.ReadError = errno;
        return 0;
    }
}

bool RefillRaw() {
    Raw.Start = 0;
    Raw.End = 0;
    if (Raw.Ended || Source.ReadFailed) return false;
    Raw.End = ReadInput(Raw.Bytes, RAW_CAPACITY);
    return !Source.ReadFailed;
}

InputFormat FormatOfFirstBytes(const unsigned char* b, std::size_t n) {
    if (n >= 2 && b[0] == 0x1F && b[1] == 0x8B) return FORMAT_GZIP;
    if (n >= 3 && b[0] == 'B' && b[1] == 'Z' && b[2] == 'h') return FORMAT_BZIP2;
    if (n >= 6 && std::memcmp(b, "\xFD" "7zXZ\0", 6) == 0) return FORMAT_XZ;
    if (n >= 4 && b[0] == 0x28 && b[1] == 0xB5 && b[2] == 0x2F && b[3] == 0xFD) return FORMAT_ZSTD;
    return FORMAT_PLAIN;
}

InputFormat DetectFormat() {
    // Pipes may deliver the first bytes a few at a time.
    while (Raw.End < FORMAT_MAGIC_BYTES && !Raw.Ended && !Source.ReadFailed)
        Raw.End += ReadInput(Raw.Bytes + Raw.End, RAW_CAPACITY - Raw.End);
    return FormatOfFirstBytes(Raw.Bytes, static_cast<std::size_t>(Raw.End));
}

bool FormatSupported(InputFormat format) {
#ifdef TARNWICK_HAVE_ZSTD
    (void)format;
    return true;
#else
    return format != FORMAT_ZSTD;
#endif
}

const char* FormatName(InputFormat format) {
    switch (format) {
        case FORMAT_GZIP:
            return "gzip";
        case FORMAT_BZIP2:
            return "bzip2";
        case FORMAT_XZ:
            return "xz";
        case FORMAT_ZSTD:
            return "zstd";
        default:
            return "plain";
    }
}

bool StartDecoder(InputFormat format) {
    Decoder.Format = format;
    Decoder.StreamEnded = false;
    Decoder.StagedStart = Decoder.StagedEnd = 0;
    Decoder.FailurePending = false;
    if (format == FORMAT_GZIP || format == FORMAT_BZIP2 || format == FORMAT_XZ) Decoder.Streams = new DecoderStreams{};
    switch (format) {
        case FORMAT_GZIP:
            return inflateInit2(&Decoder.Streams->Gzip, 15 + 16) == Z_OK;
        case FORMAT_BZIP2:
            return BZ2_bzDecompressInit(&Decoder.Streams->Bzip2, 0, 0) == BZ_OK;
        case FORMAT_XZ: {
            Decoder.Streams->Xz = LZMA_STREAM_INIT;
            // Files of several blocks (xz -T0) are decoded on several
            // threads unless the run keeps to one. Without LZMA_FAIL_FAST
            // the threaded decoder gives out every byte before damage, as
            // the plain one does. Each thread holds a block, so they are
            // few, and past the memory limit it decodes on one.
            const unsigned cores = std::thread::hardware_concurrency();
            if (Settings.Threads == 1 || cores < 2)
                return lzma_stream_decoder(&Decoder.Streams->Xz, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
            lzma_mt options{};
            options.flags = LZMA_CONCATENATED;
            options.threads = std::min(cores, XZ_DECODER_THREADS);
            options.memlimit_threading = XZ_THREADED_MEMORY;
            options.memlimit_stop = UINT64_MAX;
            return lzma_stream_decoder_mt(&Decoder.Streams->Xz, &options) == LZMA_OK;
        }
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            Decoder.Zstd = ZSTD_createDStream();
            Decoder.ZstdHint = 1;
            return Decoder.Zstd != nullptr && !ZSTD_isError(ZSTD_initDStream(Decoder.Zstd));
#endif
        default:
            return true;
    }
}

void EndDecoder() {
    switch (Decoder.Format) {
        case FORMAT_GZIP:
            inflateEnd(&Decoder.Streams->Gzip);
            break;
        case FORMAT_BZIP2:
            BZ2_bzDecompressEnd(&Decoder.Streams->Bzip2);
            break;
        case FORMAT_XZ:
            lzma_end(&Decoder.Streams->Xz);
            break;
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            ZSTD_freeDStream(Decoder.Zstd);
            break;
#endif
        default:
            break;
    }
    delete Decoder.Streams;
    Decoder.Streams = nullptr;
    Decoder.Format = FORMAT_PLAIN;
}

struct DecodingState {
    RawInput Raw;
    DecoderState Decoder;
};

DecodingState* SaveDecoding() {
    return new DecodingState{Raw, Decoder};
}

void RestoreDecoding(DecodingState* saved) {
    Raw = saved->Raw;
    Decoder = saved->Decoder;
    delete saved;
}

namespace {

std::int32_t DecodeFormat(unsigned char* out, std::int32_t capacity) {
    switch (Decoder.Format) {
        case FORMAT_GZIP:
            return DecodeGzip(out, capacity);
        case FORMAT_BZIP2:
            return DecodeBzip2(out, capacity);
        case FORMAT_XZ:
            return DecodeXz(out, capacity);
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            return DecodeZstd(out, capacity);
#endif
        default:
            return 0;
    }
}

}  // namespace

std::int32_t Decode(unsigned char* out, std::int32_t capacity) {
    if (Decoder.StagedStart == Decoder.StagedEnd) {
        if (Decoder.FailurePending) {
            Decoder.FailurePending = false;
            Source.ReadFailed = true;
            return 0;
        }
        Decoder.StagedStart = 0;
        Decoder.StagedEnd = DecodeFormat(Decoder.Staged, STAGE_CAPACITY);
        // Every byte decoded before the damage is read; the failure shows
        // when the reader asks for the byte after them.
        if (Source.ReadFailed && Decoder.StagedEnd > 0) {
            Source.ReadFailed = false;
            Decoder.FailurePending = true;
        }
    }
    const std::int32_t count = std::min(capacity, Decoder.StagedEnd - Decoder.StagedStart);
    std::memcpy(out, Decoder.Staged + Decoder.StagedStart, static_cast<std::size_t>(count));
    Decoder.StagedStart += count;
    return count;
}
