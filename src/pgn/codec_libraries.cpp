/*
 * Each function binds one decompression library's calls into a static table and returns its
 * address, or null. The initializer of a second static fills the table; the language runs it once
 * while other threads asking meanwhile wait, so a failed load is remembered and not tried again.
 */
#include "pgn/codec_libraries.h"

#include "pgn/library_calls.h"

const GzipCalls* GzipLibrary() {
    static GzipCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(GZIP_LIBRARY_FILE);
        // In zlib inflateInit2 is a macro over inflateInit2_, so the exported name to look up ends
        // in the underscore.
        return BindCall(handle, "inflateInit2_", calls.InflateInit2) && BindCall(handle, "inflate", calls.Inflate) &&
               BindCall(handle, "inflateReset", calls.InflateReset) &&
               BindCall(handle, "inflateEnd", calls.InflateEnd);
    }();
    return loaded ? &calls : nullptr;
}

const Bzip2Calls* Bzip2Library() {
    static Bzip2Calls calls;
    static const bool loaded = [] {
        // Debian names the library libbz2.so.1.0, most others libbz2.so.1.
        void* handle = OpenLibrary(BZIP2_LIBRARY_FILE, "libbz2.so.1");
        return BindCall(handle, "BZ2_bzDecompressInit", calls.DecompressInit) &&
               BindCall(handle, "BZ2_bzDecompress", calls.Decompress) &&
               BindCall(handle, "BZ2_bzDecompressEnd", calls.DecompressEnd);
    }();
    return loaded ? &calls : nullptr;
}

const XzCalls* XzLibrary() {
    static XzCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(XZ_LIBRARY_FILE);
        // The threaded decoder is required too: a liblzma without it gives null even when one
        // thread would do.
        return BindCall(handle, "lzma_stream_decoder", calls.StreamDecoder) &&
               BindCall(handle, "lzma_stream_decoder_mt", calls.StreamDecoderThreaded) &&
               BindCall(handle, "lzma_code", calls.Code) && BindCall(handle, "lzma_end", calls.End);
    }();
    return loaded ? &calls : nullptr;
}

#ifdef TARNWICK_HAVE_ZSTD
const ZstdCalls* ZstdLibrary() {
    static ZstdCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(ZSTD_LIBRARY_FILE);
        return BindCall(handle, "ZSTD_createDStream", calls.CreateStream) &&
               BindCall(handle, "ZSTD_initDStream", calls.InitStream) &&
               BindCall(handle, "ZSTD_decompressStream", calls.DecompressStream) &&
               BindCall(handle, "ZSTD_isError", calls.IsError) &&
               BindCall(handle, "ZSTD_freeDStream", calls.FreeStream);
    }();
    // One missing call makes this null, so a partly filled table is not handed out.
    return loaded ? &calls : nullptr;
}
#endif
