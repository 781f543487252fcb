// libFuzzer target: any bytes as a PGN file, through the whole run. The
// report always starts with its header; it ends with the closing line
// unless the input failed to read (corrupt or truncated compressed data),
// and then it must not. Both paths must give the same bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/run_settings.h"
#include "driver/output_files.h"
#include "driver/parallel_run.h"
#include "driver/report.h"
#include "driver/run.h"
#include "pgn/char_source.h"
#include "support/memory_file.h"

namespace {

struct RunOutcome {
    std::string Text;
    std::string Records;
    bool ReadFailed;
    bool operator==(const RunOutcome&) const = default;
};

// The report of one run over the bytes, on one thread or cut into chunks.
RunOutcome RunOver(const std::uint8_t* data, std::size_t size, bool parallel) {
    const int input = MemoryFile("input", data, size);
    const int report = memfd_create("report", 0);
    const int records = memfd_create("records", 0);
    Records.Descriptor = records;
    // Small windows make every boundary of the character source reachable.
    Source.WindowSize = parallel ? WINDOW_CAPACITY : (size > 0 ? 1 + data[0] % 64 : 1);
    OpenInputDescriptor(input);
    Report.Descriptor = report;
    WarningThreshold = -1;  // report every game, so that every block is written
    const bool written = parallel ? CheckOpenedInputParallel("fuzz.pgn") : CheckOpenedInput("fuzz.pgn");
    if (!written) std::abort();
    RunOutcome outcome{ReadMemoryFile(report), ReadMemoryFile(records), Source.ReadFailed};
    CloseInput();
    close(input);
    close(report);
    close(records);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Half the inputs replay set-up games from their FEN tags.
    Settings = RunSettings{};
    Settings.SetUp = size > 3 && (data[3] & 1) != 0;
    if (size > 3 && (data[3] & 2) != 0) Settings.JsonPath = "fuzz.jsonl";
    if (size > 3 && (data[3] & 4) != 0) Settings.MaxPlies = 1 + data[3] / 8;
    const RunOutcome serial = RunOver(data, size, false);
    if (serial.Text.rfind("File: fuzz.pgn\r\nLevel of warnings: -1\r\n", 0) != 0) std::abort();
    if (serial.Text.ends_with(" found\r\n") == serial.ReadFailed) std::abort();
    // Chunks of a few bytes put a boundary everywhere.
    const int chunk = size > 1 ? 1 + data[1] % 97 : 1;
    // Reads of a few bytes; the smallest ring. A game that runs a few
    // hundred bytes past its chunk goes back to the run's own thread for a
    // quarter of the inputs, and never for the others; the threads start
    // at once, or after a few hundred bytes.
    const std::int64_t read = 1 + (size > 2 ? data[2] : 0);
    const std::int64_t serialFrom = size > 1 && data[1] % 4 == 0 ? read + 64 : std::int64_t{1} << 40;
    const std::int64_t parallelFrom = size > 2 && data[2] % 2 != 0 ? 64 + data[2] : 1;
    Parallel = ParallelSettings{3, 1, chunk, read, serialFrom, parallelFrom};
    if (RunOver(data, size, true) != serial) std::abort();
    return 0;
}
