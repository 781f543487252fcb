// libarchive, which reads zip archives, loaded when an input is one: the
// library and what it needs (libxml2, ICU, libcrypto...) cost every other
// run some milliseconds to load at its start.
#pragma once

#include <archive.h>
#include <archive_entry.h>

// The functions of libarchive the zip reading calls.
struct ArchiveLibrary {
    void* Handle = nullptr;
    struct archive* (*ReadNew)();
    int (*SupportFormatZip)(struct archive*);
    int (*SetReadCallback)(struct archive*, archive_read_callback*);
    int (*SetSeekCallback)(struct archive*, archive_seek_callback*);
    int (*SetCallbackData)(struct archive*, void*);
    int (*Open)(struct archive*);
    int (*NextHeader)(struct archive*, struct archive_entry**);
    la_ssize_t (*ReadData)(struct archive*, void*, size_t);
    int (*Free)(struct archive*);
    __LA_MODE_T (*EntryFiletype)(struct archive_entry*);
    const char* (*EntryPathname)(struct archive_entry*);
    int (*EntryIsEncrypted)(struct archive_entry*);
};

// Loads the library; false when it or one of its functions is missing.
bool LoadArchiveLibrary(ArchiveLibrary& library);
void UnloadArchiveLibrary(ArchiveLibrary& library);

// The library's file, as a message names it.
inline constexpr const char* ARCHIVE_LIBRARY_FILE = "libarchive.so.13";
