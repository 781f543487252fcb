#include "pgn/archive_library.h"

#include <dlfcn.h>

namespace {

// The named function into `slot`; false when the library has none.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot) {
    void* address = dlsym(handle, name);
    slot = reinterpret_cast<Function>(address);
    return address != nullptr;
}

}  // namespace

bool LoadArchiveLibrary(ArchiveLibrary& library) {
    library.Handle = dlopen(ARCHIVE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library.Handle == nullptr) library.Handle = dlopen("libarchive.so", RTLD_NOW | RTLD_LOCAL);
    if (library.Handle == nullptr) return false;
    void* handle = library.Handle;
    const bool bound = Bind(handle, "archive_read_new", library.ReadNew) &&
                       Bind(handle, "archive_read_support_format_zip", library.SupportFormatZip) &&
                       Bind(handle, "archive_read_set_read_callback", library.SetReadCallback) &&
                       Bind(handle, "archive_read_set_seek_callback", library.SetSeekCallback) &&
                       Bind(handle, "archive_read_set_callback_data", library.SetCallbackData) &&
                       Bind(handle, "archive_read_open1", library.Open) &&
                       Bind(handle, "archive_read_next_header", library.NextHeader) &&
                       Bind(handle, "archive_read_data", library.ReadData) &&
                       Bind(handle, "archive_read_free", library.Free) &&
                       Bind(handle, "archive_entry_filetype", library.EntryFiletype) &&
                       Bind(handle, "archive_entry_pathname", library.EntryPathname) &&
                       Bind(handle, "archive_entry_is_encrypted", library.EntryIsEncrypted);
    if (!bound) UnloadArchiveLibrary(library);
    return bound;
}

void UnloadArchiveLibrary(ArchiveLibrary& library) {
    if (library.Handle != nullptr) dlclose(library.Handle);
    library.Handle = nullptr;
}
