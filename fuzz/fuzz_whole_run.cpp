// libFuzzer target: any bytes as a PGN file, through the whole run. The
// report must always be complete: header first, closing line last.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "driver/report.h"
#include "driver/run.h"
#include "pgn/char_source.h"

namespace {

int MemoryFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const int descriptor = memfd_create(name, 0);
    if (descriptor < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = write(descriptor, data + done, size - done);
        if (count <= 0) std::abort();
        done += static_cast<std::size_t>(count);
    }
    lseek(descriptor, 0, SEEK_SET);
    return descriptor;
}

std::string ReadBack(int descriptor) {
    std::string bytes;
    lseek(descriptor, 0, SEEK_SET);
    char buffer[65536];
    ssize_t count;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int input = MemoryFile("input", data, size);
    const int report = memfd_create("report", 0);
    // Small windows make every boundary of the character source reachable.
    Source.WindowSize = size > 0 ? 1 + data[0] % 64 : 1;
    OpenInputDescriptor(input);
    Report.Descriptor = report;
    WarningThreshold = -1;  // report every game, so that every block is written
    if (!CheckOpenedInput("fuzz.pgn")) std::abort();
    const std::string text = ReadBack(report);
    if (text.rfind("File: fuzz.pgn\r\nLevel of warnings: -1\r\n", 0) != 0) std::abort();
    if (!text.ends_with(" found\r\n")) std::abort();
    close(input);
    close(report);
    Source.Descriptor = -1;
    return 0;
}
