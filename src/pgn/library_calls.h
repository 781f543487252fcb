// Calls into a library opened while the program runs (the decompressors,
// the zip reader): opened under one of its names, its calls bound by name.
#pragma once

#include <dlfcn.h>

// The library under the first of its names that loads, or null.
inline void* OpenLibrary(const char* name, const char* otherName = nullptr) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && otherName != nullptr) handle = dlopen(otherName, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The named call into `slot`; false when the library (null when it did
// not load) has none.
template <typename Function>
bool BindCall(void* handle, const char* name, Function& slot) {
    void* address = handle == nullptr ? nullptr : dlsym(handle, name);
    slot = reinterpret_cast<Function>(address);
    return address != nullptr;
}
