// libFuzzer target: any bytes as a PGN file through the one-thread run,
// every game reported, the options chosen by the first byte (--setup,
// --json, a small --max-plies). The checks cost little: the report opens
// with its header and ends with its closing line exactly when the input
// did not fail to read; game numbers rise one by one; every final
// position is a legal position the FEN reader takes back; every JSON line
// parses and there is one for every game.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "common/run_settings.h"
#include "driver/output_files.h"
#include "driver/report.h"
#include "driver/run.h"
#include "json_lines_check.h"
#include "notation/fen_reader.h"
#include "pgn/char_source.h"
#include "support/memory_file.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckReport(const std::string& report, bool readFailed, std::int64_t& games) {
    static constexpr std::string_view HEADER =
        "File: fuzz.pgn\r\nLevel of warnings: -1\r\n=============================================================================\r\n";
    Check(report.starts_with(HEADER));
    Check(report.ends_with(" found\r\n") != readFailed);
    games = 0;
    for (std::size_t at = HEADER.size(); (at = report.find("\r\nGame ", at - 2)) != std::string::npos; at += 7) {
        at += 2;
        Check(std::stoll(report.substr(at + 5, 20)) > games);
        games = std::stoll(report.substr(at + 5, 20));
        const std::size_t position = report.find("\r\nFinal position: ", at);
        Check(position != std::string::npos);
        const std::size_t end = report.find("\r\n", position + 2);
        std::int32_t fullmove = 0;
        Check(SetUpFromFen(std::string_view(report).substr(position + 18, end - position - 18), fullmove).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Settings = RunSettings{};
    Settings.SetUp = (data[0] & 1) != 0;
    if (data[0] & 2) Settings.JsonPath = "fuzz.jsonl";
    if (data[0] & 4) Settings.MaxPlies = 1 + data[0] / 8;
    ++data;
    --size;

    const int input = MemoryFile("input", data, size);
    Report.Descriptor = memfd_create("report", 0);
    Records.Descriptor = memfd_create("records", 0);
    Source.WindowSize = WINDOW_CAPACITY;
    OpenInputDescriptor(input);
    WarningThreshold = -1;  // every game reported, every block written
    Check(CheckOpenedInput("fuzz.pgn"));
    const bool readFailed = Source.ReadFailed;
    CloseInput();
    close(input);

    std::int64_t games = 0;
    CheckReport(ReadMemoryFile(Report.Descriptor), readFailed, games);
    Check(games == GameNumber);
    if (Settings.JsonPath != nullptr) {
        Check(CountJsonGameLines(ReadMemoryFile(Records.Descriptor)) == games);
    }
    close(Report.Descriptor);
    close(Records.Descriptor);
    return 0;
}
