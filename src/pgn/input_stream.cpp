#include "pgn/input_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>

#include "pgn/archive_library.h"
#include "pgn/codec_libraries.h"

namespace {

// Threads of the xz decoder, and the memory they may take: liblzma runs
// fewer (down to one) to stay within it. A thread holds a whole block
// (24 MB for xz -6), so files of large blocks decode on one thread: the
// run stays within 64 MB on all cores, at some cost in speed.
constexpr unsigned XZ_DECODER_THREADS = 4;
constexpr std::uint64_t XZ_THREADED_MEMORY = 24u << 20;

// The decoder always fills a buffer of the same size, so that what it
// gives, damaged data included, does not depend on how many bytes the
// reader asks for at a time.
inline constexpr int STAGE_CAPACITY = 1 << 16;

}  // namespace

// On the heap, where it stays while the stream lives (zlib and bzip2
// check that a stream stays where it was set up).
struct DecoderState {
    InputFormat Format;
    bool StreamEnded;                      // the last stream ended cleanly
    unsigned char Staged[STAGE_CAPACITY];  // decoded, not yet handed out
    std::int32_t StagedStart;
    std::int32_t StagedEnd;
    bool FailurePending;  // the data failed after the staged bytes
    // The format's library, loaded at the open; null for the others.
    const GzipCalls* GzipLib;
    const Bzip2Calls* Bzip2Lib;
    const XzCalls* XzLib;
#ifdef TARNWICK_HAVE_ZSTD
    const ZstdCalls* ZstdLib;
#endif
    z_stream Gzip;
    bz_stream Bzip2;
    lzma_stream Xz;
#ifdef TARNWICK_HAVE_ZSTD
    ZSTD_DStream* Zstd;
    std::size_t ZstdHint;  // 0 once a frame has ended
#endif
    // A zip archive: the library, its reader, whether a PGN member is being
    // read, and whether one was found at all.
    ArchiveLibrary Archive;
    struct archive* Zip;
    bool ZipInMember;
    bool ZipFoundPgn;
};

namespace {

void Fail(InputStream& stream, const char* text) {
    stream.Failed = true;
    stream.Error = 0;
    stream.ErrorText = text;
}

// One read of up to `capacity` bytes of the input into `out`: the count, 0
// at its end (RawEnded is then set) or after a failed read (Failed and
// Error are then set). Interrupted reads are repeated.
// Waits for the descriptor to have bytes, looking at the stop flag every
// tenth of a second; false when a stop came first.
bool WaitForBytesUnlessStopped(InputStream& stream) {
    for (;;) {
        if (stream.StopFlag->load(std::memory_order_relaxed) != 0) return false;
        struct pollfd ready{stream.Descriptor, POLLIN, 0};
        const int count = poll(&ready, 1, 100);
        // Bytes, the end, or an error for the read to tell; a signal, and
        // the flag is looked at again.
        if (count > 0 || (count < 0 && errno != EINTR)) return true;
    }
}

std::int32_t ReadInput(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    if (stream.RawEnded || stream.Failed) return 0;
    if (stream.StopFlag != nullptr && !WaitForBytesUnlessStopped(stream)) {
        stream.RawEnded = true;
        return 0;
    }
    for (;;) {
        const ssize_t count = read(stream.Descriptor, out, static_cast<std::size_t>(capacity));
        if (count > 0) {
            stream.Consumed += static_cast<std::uint64_t>(count);
            return static_cast<std::int32_t>(count);
        }
        if (count == 0) {
            stream.RawEnded = true;
            return 0;
        }
        if (errno == EINTR) continue;
        stream.Failed = true;
        stream.Error = errno;
        return 0;
    }
}

// Reads more raw bytes when all held ones are used; false on a failed read.
bool RefillRaw(InputStream& stream) {
    stream.RawStart = 0;
    stream.RawEnd = 0;
    if (stream.RawEnded || stream.Failed) return false;
    stream.RawEnd = ReadInput(stream, stream.Raw, RAW_CAPACITY);
    return !stream.Failed;
}

// Raw bytes at hand, reading more when none are; false at the end or on
// a failed read.
bool RawAvailable(InputStream& stream) {
    if (stream.RawStart < stream.RawEnd) return true;
    if (stream.RawEnded) return false;
    return RefillRaw(stream) && stream.RawStart < stream.RawEnd;
}

std::int32_t DecodeGzip(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    z_stream& z = decoder.Gzip;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(capacity);
    while (z.avail_out > 0) {
        if (decoder.StreamEnded) {
            // Another member may follow, as in concatenated .gz files.
            if (!RawAvailable(stream)) break;
            decoder.GzipLib->InflateReset(&z);
            decoder.StreamEnded = false;
        }
        // With no input left the decoder may still hold output; it is
        // drained before the data counts as cut short.
        if (z.avail_in == 0 && RawAvailable(stream)) {
            z.next_in = stream.Raw + stream.RawStart;
            z.avail_in = static_cast<uInt>(stream.RawEnd - stream.RawStart);
        } else if (z.avail_in == 0 && stream.Failed) {
            break;
        }
        const uInt before = z.avail_in;
        const uInt roomBefore = z.avail_out;
        const int status = decoder.GzipLib->Inflate(&z, Z_NO_FLUSH);
        stream.RawStart += static_cast<std::int32_t>(before - z.avail_in);
        if (status == Z_STREAM_END) {
            decoder.StreamEnded = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            Fail(stream, "corrupt gzip data");
            break;
        } else if (before == 0 && z.avail_out == roomBefore) {
            Fail(stream, "truncated gzip data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(z.avail_out);
}

std::int32_t DecodeBzip2(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    bz_stream& b = decoder.Bzip2;
    b.next_out = reinterpret_cast<char*>(out);
    b.avail_out = static_cast<unsigned>(capacity);
    while (b.avail_out > 0) {
        if (decoder.StreamEnded) {
            // Another stream may follow, as in concatenated .bz2 files.
            if (!RawAvailable(stream)) break;
            char* const nextOut = b.next_out;
            const unsigned availOut = b.avail_out;
            decoder.Bzip2Lib->DecompressEnd(&b);
            std::memset(&b, 0, sizeof b);
            decoder.Bzip2Lib->DecompressInit(&b, 0, 0);
            b.next_out = nextOut;
            b.avail_out = availOut;
            decoder.StreamEnded = false;
        }
        if (b.avail_in == 0 && RawAvailable(stream)) {
            b.next_in = reinterpret_cast<char*>(stream.Raw + stream.RawStart);
            b.avail_in = static_cast<unsigned>(stream.RawEnd - stream.RawStart);
        } else if (b.avail_in == 0 && stream.Failed) {
            break;
        }
        const unsigned before = b.avail_in;
        const unsigned roomBefore = b.avail_out;
        const int status = decoder.Bzip2Lib->Decompress(&b);
        stream.RawStart += static_cast<std::int32_t>(before - b.avail_in);
        if (status == BZ_STREAM_END) {
            decoder.StreamEnded = true;
        } else if (status != BZ_OK) {
            Fail(stream, "corrupt bzip2 data");
            break;
        } else if (before == 0 && b.avail_out == roomBefore) {
            Fail(stream, "truncated bzip2 data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(b.avail_out);
}

std::int32_t DecodeXz(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    lzma_stream& x = decoder.Xz;
    x.next_out = out;
    x.avail_out = static_cast<std::size_t>(capacity);
    while (x.avail_out > 0 && !decoder.StreamEnded) {
        lzma_action action = LZMA_RUN;
        if (x.avail_in == 0) {
            if (RawAvailable(stream)) {
                x.next_in = stream.Raw + stream.RawStart;
                x.avail_in = static_cast<std::size_t>(stream.RawEnd - stream.RawStart);
            } else if (stream.Failed) {
                break;
            } else {
                action = LZMA_FINISH;
            }
        }
        const std::size_t before = x.avail_in;
        const lzma_ret status = decoder.XzLib->Code(&x, action);
        stream.RawStart += static_cast<std::int32_t>(before - x.avail_in);
        if (status == LZMA_STREAM_END) {
            decoder.StreamEnded = true;
        } else if (status == LZMA_BUF_ERROR && action == LZMA_FINISH) {
            Fail(stream, "truncated xz data");
            break;
        } else if (status != LZMA_OK) {
            Fail(stream, "corrupt xz data");
            break;
        }
    }
    return capacity - static_cast<std::int32_t>(x.avail_out);
}

#ifdef TARNWICK_HAVE_ZSTD
std::int32_t DecodeZstd(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    ZSTD_outBuffer output{out, static_cast<std::size_t>(capacity), 0};
    while (output.pos < output.size) {
        if (stream.RawStart == stream.RawEnd && !RawAvailable(stream) && stream.Failed) break;
        ZSTD_inBuffer input{stream.Raw + stream.RawStart, static_cast<std::size_t>(stream.RawEnd - stream.RawStart), 0};
        const std::size_t outputBefore = output.pos;
        const std::size_t hint = decoder.ZstdLib->DecompressStream(decoder.Zstd, &output, &input);
        stream.RawStart += static_cast<std::int32_t>(input.pos);
        if (decoder.ZstdLib->IsError(hint)) {
            Fail(stream, "corrupt zstd data");
            break;
        }
        // No input left and nothing more came out: the end, clean when
        // the last frame was complete before this call.
        if (input.size == 0 && output.pos == outputBefore) {
            if (decoder.ZstdHint != 0) Fail(stream, "truncated zstd data");
            break;
        }
        decoder.ZstdHint = hint;
    }
    return static_cast<std::int32_t>(output.pos);
}
#endif

// libarchive reads the archive through these: the raw bytes held first,
// then the descriptor; a regular file may be sought in (its central
// directory is read first then, as the archive's order of members).
la_ssize_t ReadZipBytes(struct archive*, void* data, const void** buffer) {
    InputStream& stream = *static_cast<InputStream*>(data);
    if (stream.RawStart >= stream.RawEnd && !RefillRaw(stream)) return stream.Failed ? ARCHIVE_FATAL : 0;
    *buffer = stream.Raw + stream.RawStart;
    const la_ssize_t count = stream.RawEnd - stream.RawStart;
    stream.RawStart = stream.RawEnd;
    return count;
}

la_int64_t SeekZipBytes(struct archive*, void* data, la_int64_t offset, int whence) {
    InputStream& stream = *static_cast<InputStream*>(data);
    const off_t at = lseek(stream.Descriptor, static_cast<off_t>(offset), whence);
    if (at < 0) return ARCHIVE_FATAL;
    stream.RawStart = stream.RawEnd = 0;
    stream.RawEnded = false;
    return at;
}

bool IsPgnMemberName(const char* path) {
    if (path == nullptr) return false;
    const std::string_view name(path);
    // macOS adds a resource file "__MACOSX/._name.pgn" beside each member.
    const std::size_t slash = name.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (name.starts_with("__MACOSX/") || base.starts_with("._") || base.size() < 4) return false;
    const std::string_view suffix = base.substr(base.size() - 4);
    return suffix[0] == '.' && (suffix[1] | 0x20) == 'p' && (suffix[2] | 0x20) == 'g' && (suffix[3] | 0x20) == 'n';
}

// Moves the archive on to its next PGN member; false at the end of the
// archive (with no PGN member at all, or damaged data: the input fails).
bool EnterNextPgnMember(InputStream& stream) {
    DecoderState& decoder = *stream.Decoder;
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int status = decoder.Archive.NextHeader(decoder.Zip, &entry);
        if (status == ARCHIVE_EOF) {
            if (!decoder.ZipFoundPgn) Fail(stream, "the zip archive holds no .pgn file");
            return false;
        }
        if (status < ARCHIVE_WARN) {
            // A failed read of the descriptor has said why already.
            if (!stream.Failed) Fail(stream, "corrupt zip data");
            return false;
        }
        if (decoder.Archive.EntryFiletype(entry) != AE_IFREG || !IsPgnMemberName(decoder.Archive.EntryPathname(entry)))
            continue;
        if (decoder.Archive.EntryIsEncrypted(entry)) {
            Fail(stream, "an encrypted member in the zip archive");
            return false;
        }
        decoder.ZipInMember = decoder.ZipFoundPgn = true;
        return true;
    }
}

// The PGN members' bytes one after another, as one input.
std::int32_t DecodeZip(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    std::int32_t count = 0;
    while (count < capacity && !decoder.StreamEnded) {
        if (!decoder.ZipInMember && !EnterNextPgnMember(stream)) {
            decoder.StreamEnded = true;
            break;
        }
        const la_ssize_t got =
            decoder.Archive.ReadData(decoder.Zip, out + count, static_cast<std::size_t>(capacity - count));
        if (got < 0) {
            if (!stream.Failed) Fail(stream, "corrupt zip data");
            break;
        }
        if (got == 0) decoder.ZipInMember = false;
        count += static_cast<std::int32_t>(got);
    }
    return count;
}

// The reader set up on the archive and standing on its first PGN member:
// an archive with none fails before any output is made.
bool StartZip(InputStream& stream) {
    DecoderState& decoder = *stream.Decoder;
    const ArchiveLibrary& archive = decoder.Archive;
    decoder.Zip = archive.ReadNew();
    if (decoder.Zip == nullptr) return false;
    archive.SupportFormatZip(decoder.Zip);
    // A regular file is read from its start again, with seeking.
    struct stat file;
    if (fstat(stream.Descriptor, &file) == 0 && S_ISREG(file.st_mode) && lseek(stream.Descriptor, 0, SEEK_SET) == 0) {
        stream.RawStart = stream.RawEnd = 0;
        stream.RawEnded = false;
        archive.SetSeekCallback(decoder.Zip, SeekZipBytes);
    }
    archive.SetReadCallback(decoder.Zip, ReadZipBytes);
    archive.SetCallbackData(decoder.Zip, &stream);
    if (archive.Open(decoder.Zip) != ARCHIVE_OK) return false;
    if (!EnterNextPgnMember(stream)) {
        decoder.StreamEnded = true;
        stream.UnreadableAtOpen = true;
    }
    return true;
}

// Looks at the first bytes (reading until there are enough or the input
// ends) and names the format.
InputFormat DetectFormat(InputStream& stream) {
    // Pipes may deliver the first bytes a few at a time.
    while (stream.RawEnd < FORMAT_MAGIC_BYTES && !stream.RawEnded && !stream.Failed)
        stream.RawEnd += ReadInput(stream, stream.Raw + stream.RawEnd, RAW_CAPACITY - stream.RawEnd);
    return FormatOfFirstBytes(stream.Raw, static_cast<std::size_t>(stream.RawEnd));
}

// The calls of the format's library, loaded once for the run; false when
// it cannot be loaded (true for a format that needs none).
bool LoadCodecLibrary(DecoderState& decoder) {
    switch (decoder.Format) {
        case FORMAT_GZIP:
            return (decoder.GzipLib = GzipLibrary()) != nullptr;
        case FORMAT_BZIP2:
            return (decoder.Bzip2Lib = Bzip2Library()) != nullptr;
        case FORMAT_XZ:
            return (decoder.XzLib = XzLibrary()) != nullptr;
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            return (decoder.ZstdLib = ZstdLibrary()) != nullptr;
#endif
        default:
            return true;
    }
}

// What the open says when the format's library cannot be loaded: each
// names the file the loader asks for.
constexpr const char* GZIP_MISSING = "it is gzip data, and the library that reads it (libz.so.1) cannot be loaded";
constexpr const char* BZIP2_MISSING =
    "it is bzip2 data, and the library that reads it (libbz2.so.1.0) cannot be loaded";
constexpr const char* XZ_MISSING = "it is xz data, and the library that reads it (liblzma.so.5) cannot be loaded";
constexpr const char* ZSTD_MISSING = "it is zstd data, and the library that reads it (libzstd.so.1) cannot be loaded";
static_assert(std::string_view(GZIP_MISSING).find(GZIP_LIBRARY_FILE) != std::string_view::npos &&
              std::string_view(BZIP2_MISSING).find(BZIP2_LIBRARY_FILE) != std::string_view::npos &&
              std::string_view(XZ_MISSING).find(XZ_LIBRARY_FILE) != std::string_view::npos &&
              std::string_view(ZSTD_MISSING).find(ZSTD_LIBRARY_FILE) != std::string_view::npos);

const char* CodecMissingText(InputFormat format) {
    switch (format) {
        case FORMAT_GZIP:
            return GZIP_MISSING;
        case FORMAT_BZIP2:
            return BZIP2_MISSING;
        case FORMAT_XZ:
            return XZ_MISSING;
        default:
            return ZSTD_MISSING;
    }
}

// Prepares the decoder for the format; false when it cannot be set up.
bool StartDecoder(InputStream& stream, bool decoderThreads) {
    DecoderState& decoder = *stream.Decoder;
    const InputFormat format = stream.Format;
    switch (format) {
        case FORMAT_GZIP:
            return decoder.GzipLib->InflateInit2(&decoder.Gzip, 15 + 16, ZLIB_VERSION,
                                                 static_cast<int>(sizeof(z_stream))) == Z_OK;
        case FORMAT_BZIP2:
            return decoder.Bzip2Lib->DecompressInit(&decoder.Bzip2, 0, 0) == BZ_OK;
        case FORMAT_XZ: {
            decoder.Xz = LZMA_STREAM_INIT;
            // Files of several blocks (xz -T0) are decoded on several
            // threads unless the run keeps to one. Without LZMA_FAIL_FAST
            // the threaded decoder gives out every byte before damage, as
            // the plain one does. Each thread holds a block, so they are
            // few, and past the memory limit it decodes on one.
            const unsigned cores = std::thread::hardware_concurrency();
            if (!decoderThreads || cores < 2)
                return decoder.XzLib->StreamDecoder(&decoder.Xz, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
            lzma_mt options{};
            options.flags = LZMA_CONCATENATED;
            options.threads = std::min(cores, XZ_DECODER_THREADS);
            options.memlimit_threading = XZ_THREADED_MEMORY;
            options.memlimit_stop = UINT64_MAX;
            return decoder.XzLib->StreamDecoderThreaded(&decoder.Xz, &options) == LZMA_OK;
        }
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            decoder.Zstd = decoder.ZstdLib->CreateStream();
            decoder.ZstdHint = 1;
            return decoder.Zstd != nullptr && !decoder.ZstdLib->IsError(decoder.ZstdLib->InitStream(decoder.Zstd));
#endif
        case FORMAT_ZIP:
            return StartZip(stream);
        default:
            return true;
    }
}

void EndDecoder(DecoderState& decoder) {
    switch (decoder.Format) {
        case FORMAT_GZIP:
            if (decoder.GzipLib != nullptr) decoder.GzipLib->InflateEnd(&decoder.Gzip);
            break;
        case FORMAT_BZIP2:
            if (decoder.Bzip2Lib != nullptr) decoder.Bzip2Lib->DecompressEnd(&decoder.Bzip2);
            break;
        case FORMAT_XZ:
            if (decoder.XzLib != nullptr) decoder.XzLib->End(&decoder.Xz);
            break;
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            if (decoder.ZstdLib != nullptr) decoder.ZstdLib->FreeStream(decoder.Zstd);
            break;
#endif
        case FORMAT_ZIP:
            if (decoder.Zip != nullptr) decoder.Archive.Free(decoder.Zip);
            UnloadArchiveLibrary(decoder.Archive);
            break;
        default:
            break;
    }
}

std::int32_t DecodeFormat(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    switch (stream.Format) {
        case FORMAT_GZIP:
            return DecodeGzip(stream, out, capacity);
        case FORMAT_BZIP2:
            return DecodeBzip2(stream, out, capacity);
        case FORMAT_XZ:
            return DecodeXz(stream, out, capacity);
#ifdef TARNWICK_HAVE_ZSTD
        case FORMAT_ZSTD:
            return DecodeZstd(stream, out, capacity);
#endif
        case FORMAT_ZIP:
            return DecodeZip(stream, out, capacity);
        default:
            return 0;
    }
}

// Decodes up to `capacity` bytes into `out`; the count, 0 at the end of
// the data. A corrupt or truncated stream fails once the bytes decoded
// before the damage are out.
std::int32_t Decode(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    DecoderState& decoder = *stream.Decoder;
    if (decoder.StagedStart == decoder.StagedEnd && !decoder.FailurePending && capacity >= STAGE_CAPACITY) {
        // Room for whole buffers: decoded straight into it, a buffer's
        // worth at a time, so the decoder sees the same calls as when
        // staging. A short buffer is the end of the data or its damage.
        std::int32_t count = 0;
        while (capacity - count >= STAGE_CAPACITY) {
            const std::int32_t piece = DecodeFormat(stream, out + count, STAGE_CAPACITY);
            count += piece;
            if (piece < STAGE_CAPACITY || stream.Failed) break;
        }
        if (stream.Failed && count > 0) {
            stream.Failed = false;
            decoder.FailurePending = true;
        }
        return count;
    }
    if (decoder.StagedStart == decoder.StagedEnd) {
        if (decoder.FailurePending) {
            decoder.FailurePending = false;
            stream.Failed = true;
            return 0;
        }
        decoder.StagedStart = 0;
        decoder.StagedEnd = DecodeFormat(stream, decoder.Staged, STAGE_CAPACITY);
        // Every byte decoded before the damage is read; the failure shows
        // when the reader asks for the byte after them.
        if (stream.Failed && decoder.StagedEnd > 0) {
            stream.Failed = false;
            decoder.FailurePending = true;
        }
    }
    const std::int32_t count = std::min(capacity, decoder.StagedEnd - decoder.StagedStart);
    std::memcpy(out, decoder.Staged + decoder.StagedStart, static_cast<std::size_t>(count));
    decoder.StagedStart += count;
    return count;
}

}  // namespace

InputFormat FormatOfFirstBytes(const unsigned char* b, std::size_t n) {
    if (n >= 2 && b[0] == 0x1F && b[1] == 0x8B) return FORMAT_GZIP;
    if (n >= 3 && b[0] == 'B' && b[1] == 'Z' && b[2] == 'h') return FORMAT_BZIP2;
    if (n >= 6 && std::memcmp(b, "\xFD" "7zXZ\0", 6) == 0) return FORMAT_XZ;
    if (n >= 4 && b[0] == 0x28 && b[1] == 0xB5 && b[2] == 0x2F && b[3] == 0xFD) return FORMAT_ZSTD;
    // A zip archive's first local header, or the end record of an empty one.
    if (n >= 4 && b[0] == 'P' && b[1] == 'K' && ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6)))
        return FORMAT_ZIP;
    return FORMAT_PLAIN;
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
        case FORMAT_ZIP:
            return "zip";
        default:
            return "plain";
    }
}

bool OpenInputStream(InputStream& stream, const char* name, bool decoderThreads) {
    const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        stream.Descriptor = -1;
        stream.Error = errno;
        return false;
    }
    OpenInputStream(stream, descriptor, decoderThreads);
    return true;
}

void OpenInputStream(InputStream& stream, int descriptor, bool decoderThreads) {
    stream.Descriptor = descriptor;
    stream.Failed = false;
    stream.Error = 0;
    stream.ErrorText = nullptr;
    stream.FormatUnsupported = false;
    stream.RawStart = stream.RawEnd = 0;
    stream.RawEnded = false;
    stream.Consumed = 0;
    stream.Binary = false;
    stream.UnreadableAtOpen = false;
    stream.Format = DetectFormat(stream);
    if (!FormatSupported(stream.Format)) {
        stream.FormatUnsupported = true;
        return;
    }
    if (stream.Format == FORMAT_PLAIN) {
        // Text has no NUL byte: the first bytes read tell (of a file as many
        // as Raw holds; of a pipe what came at once, not to wait for more).
        stream.Binary = std::memchr(stream.Raw, 0, static_cast<std::size_t>(stream.RawEnd)) != nullptr;
        return;
    }
    stream.Decoder = new DecoderState{};
    stream.Decoder->Format = stream.Format;
    if (stream.Format == FORMAT_ZIP && !LoadArchiveLibrary(stream.Decoder->Archive)) {
        Fail(stream, "it is a zip archive, and the library that reads those (libarchive.so.13) cannot be loaded");
        stream.UnreadableAtOpen = true;
        return;
    }
    if (!LoadCodecLibrary(*stream.Decoder)) {
        Fail(stream, CodecMissingText(stream.Format));
        stream.UnreadableAtOpen = true;
        return;
    }
    if (!StartDecoder(stream, decoderThreads)) {
        stream.Failed = true;
        stream.ErrorText = stream.Format == FORMAT_ZIP ? "not a zip archive this build reads" : "cannot set up the decompressor";
        stream.UnreadableAtOpen = true;
    }
}

void CloseInputStream(InputStream& stream) {
    if (stream.Decoder != nullptr) {
        EndDecoder(*stream.Decoder);
        delete stream.Decoder;
        stream.Decoder = nullptr;
    }
    if (stream.Descriptor > 2) close(stream.Descriptor);
    stream.Descriptor = -1;
}

std::int32_t ReadBlock(InputStream& stream, unsigned char* out, std::int32_t capacity) {
    if (stream.Descriptor < 0 || stream.Failed || stream.FormatUnsupported) return 0;
    if (stream.Format != FORMAT_PLAIN) return Decode(stream, out, capacity);
    // Plain input: the bytes read ahead to recognise the format first,
    // then straight from the descriptor.
    if (stream.RawStart < stream.RawEnd) {
        const std::int32_t count = std::min(capacity, stream.RawEnd - stream.RawStart);
        std::memcpy(out, stream.Raw + stream.RawStart, static_cast<std::size_t>(count));
        stream.RawStart += count;
        return count;
    }
    return ReadInput(stream, out, capacity);
}

std::int64_t PlainFileOffset(const InputStream& stream) {
    if (stream.Descriptor < 0 || stream.Format != FORMAT_PLAIN || stream.Failed || stream.RawEnded ||
        stream.RawStart < stream.RawEnd)
        return -1;
    struct stat file;
    if (fstat(stream.Descriptor, &file) != 0 || !S_ISREG(file.st_mode)) return -1;
    const off_t offset = lseek(stream.Descriptor, 0, SEEK_CUR);
    return offset < 0 ? -1 : static_cast<std::int64_t>(offset);
}

void SeekPlainFile(InputStream& stream, std::int64_t offset) {
    lseek(stream.Descriptor, static_cast<off_t>(offset), SEEK_SET);
    stream.Consumed = static_cast<std::uint64_t>(offset);
}

void SkipPlainBytes(InputStream& stream, std::int64_t count) {
    lseek(stream.Descriptor, static_cast<off_t>(count), SEEK_CUR);
    stream.Consumed += static_cast<std::uint64_t>(count);
}
