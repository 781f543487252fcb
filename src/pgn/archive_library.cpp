/*
 * Fills a table of libarchive function pointers from a library opened at run time, and closes that
 * library again. Loading is all or nothing: a call that fails to bind undoes the open, so Handle
 * is null after a false return.
 */
#include "pgn/archive_library.h"

#include <dlfcn.h>

#include "pgn/library_calls.h"

bool LoadArchiveLibrary(ArchiveLibrary& library) {
    library.Handle = OpenLibrary(ARCHIVE_LIBRARY_FILE, "libarchive.so");
    if (library.Handle == nullptr) return false;
    void* handle = library.Handle;
    // Binding stops at the first call that fails, and the pointers have no initial values, so none
    // may be used unless the result is true.
    const bool bound = BindCall(handle, "archive_read_new", library.ReadNew) &&
                       BindCall(handle, "archive_read_support_format_zip", library.SupportFormatZip) &&
                       BindCall(handle, "archive_read_set_read_callback", library.SetReadCallback) &&
                       BindCall(handle, "archive_read_set_seek_callback", library.SetSeekCallback) &&
                       BindCall(handle, "archive_read_set_callback_data", library.SetCallbackData) &&
                       BindCall(handle, "archive_read_open1", library.Open) &&
                       BindCall(handle, "archive_read_next_header", library.NextHeader) &&
                       BindCall(handle, "archive_read_data", library.ReadData) &&
                       BindCall(handle, "archive_read_free", library.Free) &&
                       BindCall(handle, "archive_entry_filetype", library.EntryFiletype) &&
                       BindCall(handle, "archive_entry_pathname", library.EntryPathname) &&
                       BindCall(handle, "archive_entry_is_encrypted", library.EntryIsEncrypted);
    if (!bound) UnloadArchiveLibrary(library);
    return bound;
}

void UnloadArchiveLibrary(ArchiveLibrary& library) {
    if (library.Handle != nullptr) dlclose(library.Handle);
    // A second unload then does nothing. The function pointers keep their old values and must not
    // be called any more.
    library.Handle = nullptr;
}
