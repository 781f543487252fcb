// libFuzzer target: any bytes as a PGN file, through the whole run. The
// report always starts with its header; it ends with the closing line
// unless the input failed to read (corrupt or truncated compressed data),
// and then it must not. Both paths must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/run.h"
#include "text_search.h"
#include "support/memory_run.h"

namespace {

struct RunOutcome {
    std::string Text;
    std::string Records;
    std::string Page;
    std::string Pgn;
    std::string Summary;
    bool ReadFailed;
    bool operator==(const RunOutcome&) const = default;
};

// The report of one run over the bytes, on one thread or cut into chunks.
RunOutcome RunOver(const std::string& bytes, RunSettings settings, bool parallel) {
    const MemoryRun run = RunInMemory(bytes, settings, parallel);
    if (!run.Written) std::abort();
    return RunOutcome{run.Report, run.Records, run.Page, run.Pgn, run.Summary, run.ReadFailed};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RunSettings settings;
    settings.InputName = "fuzz.pgn";
    settings.Threshold = -1;  // report every game, so that every block is written
    // Half the inputs replay set-up games from their FEN tags.
    settings.Reading.SetUp = size > 3 && (data[3] & 1) != 0;
    if (size > 3 && (data[3] & 2) != 0) settings.JsonPath = "fuzz.jsonl";
    if (size > 3 && (data[3] & 4) != 0) settings.Reading.MaxPlies = 1 + data[3] / 16;
    if (size > 3 && (data[3] & 8) != 0) settings.Reading.Comments = COMMENTS_ANY;
    // The outputs that hold games back (the page) or tell duplicates.
    if (size > 3 && (data[3] & 16) != 0) {
        settings.HtmlPath = "fuzz.html";
        settings.Summary = SUMMARY_CSV;
        settings.NoteDuplicates = true;
    }
    // The games written as read, and the ratings, with the JSON record.
    if (size > 3 && (data[3] & 2) != 0) {
        settings.PgnPath = "fuzz.out.pgn";
        settings.Ratings = RATINGS_CSV;
        if (settings.Summary == SUMMARY_CSV) settings.Ratings = RATINGS_TABLE;
    }
    // Small windows make every boundary of the character source reachable.
    RunSettings serialSettings = settings;
    serialSettings.WindowSize = size > 0 ? 1 + data[0] % 64 : 1;
    const RunOutcome serial = RunOver(bytes, serialSettings, false);
    if (!TextStartsWith(serial.Text, "File: fuzz.pgn\r\nLevel of warnings: -1\r\n")) std::abort();
    if (TextEndsWith(serial.Text, " found\r\n") == serial.ReadFailed) std::abort();
    // Chunks of a few bytes put a boundary everywhere.
    const int chunk = size > 1 ? 1 + data[1] % 97 : 1;
    // Reads of a few bytes; the smallest ring, or none (bit 5 of the fourth
    // byte: the workers read the file at its offsets). A game that runs a few
    // hundred bytes past its chunk goes back to the run's own thread for a
    // quarter of the inputs, and never for the others; the threads start
    // at once, or after a few hundred bytes.
    const std::int64_t read = 1 + (size > 2 ? data[2] : 0);
    const std::int64_t serialFrom = size > 1 && data[1] % 4 == 0 ? read + 64 : std::int64_t{1} << 40;
    const std::int64_t parallelFrom = size > 2 && data[2] % 2 != 0 ? 64 + data[2] : 1;
    const std::int64_t ring = size > 3 && (data[3] & 32) != 0 ? 0 : 1;
    // Bit 7 of the fourth byte: the reading thread's reads of the usual
    // megabyte, which a decoder fills many of its buffers at a time.
    const std::int64_t reads = size > 3 && (data[3] & 128) != 0 ? 0 : read;
    settings.Pipeline = PipelineSettings{3, ring, chunk, reads, serialFrom, parallelFrom};
    if (RunOver(bytes, settings, true) != serial) std::abort();
    return 0;
}
