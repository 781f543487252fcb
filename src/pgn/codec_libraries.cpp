#include "pgn/codec_libraries.h"

#include <dlfcn.h>

namespace {

// The library under the first of its names that loads, or null. Never
// unloaded: the calls stay good for the whole run.
void* OpenLibrary(const char* name, const char* otherName = nullptr) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && otherName != nullptr) handle = dlopen(otherName, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The named call into `slot`; false when the library has none.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot) {
    void* address = handle == nullptr ? nullptr : dlsym(handle, name);
    slot = reinterpret_cast<Function>(address);
    return address != nullptr;
}

}  // namespace

const GzipCalls* GzipLibrary() {
    static GzipCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(GZIP_LIBRARY_FILE);
        return Bind(handle, "inflateInit2_", calls.InflateInit2) && Bind(handle, "inflate", calls.Inflate) &&
               Bind(handle, "inflateReset", calls.InflateReset) && Bind(handle, "inflateEnd", calls.InflateEnd);
    }();
    return loaded ? &calls : nullptr;
}

const Bzip2Calls* Bzip2Library() {
    static Bzip2Calls calls;
    static const bool loaded = [] {
        // Debian names the library libbz2.so.1.0, most others libbz2.so.1.
        void* handle = OpenLibrary(BZIP2_LIBRARY_FILE, "libbz2.so.1");
        return Bind(handle, "BZ2_bzDecompressInit", calls.DecompressInit) &&
               Bind(handle, "BZ2_bzDecompress", calls.Decompress) &&
               Bind(handle, "BZ2_bzDecompressEnd", calls.DecompressEnd);
    }();
    return loaded ? &calls : nullptr;
}

const XzCalls* XzLibrary() {
    static XzCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(XZ_LIBRARY_FILE);
        return Bind(handle, "lzma_stream_decoder", calls.StreamDecoder) &&
               Bind(handle, "lzma_stream_decoder_mt", calls.StreamDecoderThreaded) &&
               Bind(handle, "lzma_code", calls.Code) && Bind(handle, "lzma_end", calls.End);
    }();
    return loaded ? &calls : nullptr;
}

#ifdef TARNWICK_HAVE_ZSTD
const ZstdCalls* ZstdLibrary() {
    static ZstdCalls calls;
    static const bool loaded = [] {
        void* handle = OpenLibrary(ZSTD_LIBRARY_FILE);
        return Bind(handle, "ZSTD_createDStream", calls.CreateStream) &&
               Bind(handle, "ZSTD_initDStream", calls.InitStream) &&
               Bind(handle, "ZSTD_decompressStream", calls.DecompressStream) &&
               Bind(handle, "ZSTD_isError", calls.IsError) && Bind(handle, "ZSTD_freeDStream", calls.FreeStream);
    }();
    return loaded ? &calls : nullptr;
}
#endif
