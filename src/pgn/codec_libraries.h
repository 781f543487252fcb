// The decompressors' libraries (zlib, libbz2, liblzma, libzstd), loaded
// when an input first needs one, as the zip reader is: linked, the four
// are mapped and bound at every start, most of a short run's start-up
// (a quarter of a million instructions against the program's own few
// thousand before its first game).
#pragma once

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#ifdef TARNWICK_HAVE_ZSTD
#include <zstd.h>
#endif

struct GzipCalls {
    decltype(&::inflateInit2_) InflateInit2;
    decltype(&::inflate) Inflate;
    decltype(&::inflateReset) InflateReset;
    decltype(&::inflateEnd) InflateEnd;
};

struct Bzip2Calls {
    decltype(&::BZ2_bzDecompressInit) DecompressInit;
    decltype(&::BZ2_bzDecompress) Decompress;
    decltype(&::BZ2_bzDecompressEnd) DecompressEnd;
};

struct XzCalls {
    decltype(&::lzma_stream_decoder) StreamDecoder;
    decltype(&::lzma_stream_decoder_mt) StreamDecoderThreaded;
    decltype(&::lzma_code) Code;
    decltype(&::lzma_end) End;
};

#ifdef TARNWICK_HAVE_ZSTD
struct ZstdCalls {
    decltype(&::ZSTD_createDStream) CreateStream;
    decltype(&::ZSTD_initDStream) InitStream;
    decltype(&::ZSTD_decompressStream) DecompressStream;
    decltype(&::ZSTD_isError) IsError;
    decltype(&::ZSTD_freeDStream) FreeStream;
};
#endif

// The library's calls, loaded on the first ask and kept for the run (the
// first ask may come from any thread); null when the library or one of
// its calls cannot be loaded.
const GzipCalls* GzipLibrary();
const Bzip2Calls* Bzip2Library();
const XzCalls* XzLibrary();
#ifdef TARNWICK_HAVE_ZSTD
const ZstdCalls* ZstdLibrary();
#endif

// The library's file, as a message names it.
inline constexpr const char* GZIP_LIBRARY_FILE = "libz.so.1";
inline constexpr const char* BZIP2_LIBRARY_FILE = "libbz2.so.1.0";
inline constexpr const char* XZ_LIBRARY_FILE = "liblzma.so.5";
inline constexpr const char* ZSTD_LIBRARY_FILE = "libzstd.so.1";
