/*
 * Wraps memfd_create so that bytes can be handed over as a descriptor and read back; a failure to
 * create or fill the file aborts the test program.
 */
#include "support/memory_file.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

int MemoryFile(const char* name, const void* bytes, std::size_t size) {
    const int descriptor = memfd_create(name, 0);
    if (descriptor < 0) std::abort();
    const auto* data = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t count = write(descriptor, data + done, size - done);
        if (count <= 0) std::abort();
        done += static_cast<std::size_t>(count);
    }
    lseek(descriptor, 0, SEEK_SET);
    return descriptor;
}

std::string ReadMemoryFile(int descriptor) {
    std::string bytes;
    // After writing, the offset stands at the end, where a read would find nothing.
    lseek(descriptor, 0, SEEK_SET);
    char buffer[65536];
    ssize_t count;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
}
