#include "output/report_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/short_copy.h"
#include "common/whole_number.h"
#include "notation/number_text.h"

namespace {

constexpr std::size_t MOVE_LINE_LIMIT = 70;

// A report in a regular file goes out in writes of at least this much:
// the file system's cost of a write falls by a third from 128 KB to
// 512 KB, and a report of a game or two a write cost the one-thread run a
// quarter of its time. A terminal, a pipe or standard output gets each
// game (or chunk of games) as it is settled.
constexpr std::size_t REPORT_BATCH_BYTES = 512 << 10;
// What a batch may take past its size before it goes out: a block of the
// usual size (a long game's block may grow it further).
constexpr std::size_t BATCH_BLOCK_ROOM = 64 << 10;

// Whether the report is written in batches to the descriptor.
bool WrittenInBatches(int descriptor) {
    struct stat status;
    return descriptor != STDOUT_FILENO && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void AppendLine(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// A move's number written again and again, one more each time: its
// digits counted up in place rather than written from the number.
class MoveNumberCounter {
public:
    // The digits stand at the end of the room, so that a carry has room
    // before them.
    explicit MoveNumberCounter(std::uint64_t first) {
        char digits[24];
        const auto length = static_cast<int>(WriteWholeNumber(digits, first) - digits);
        Begin = End - length;
        std::memcpy(Digits + Begin, digits, static_cast<std::size_t>(length));
    }
    void Next() {
        int at = End - 1;
        while (at >= Begin && Digits[at] == '9') Digits[at--] = '0';
        if (at >= Begin)
            ++Digits[at];
        else
            Digits[--Begin] = '1';
    }
    std::string_view Text() const { return std::string_view(Digits + Begin, static_cast<std::size_t>(End - Begin)); }

private:
    char Digits[24];  // a whole number has at most 20 digits
    int Begin;
    int End = sizeof Digits;
};

// The game's ply texts of plies 1 to `count`, a run at a time: the kept
// run whole, or the record's blocks.
template <typename Fn>
void ForEachRunOfMoves(const MoveTexts& moves, std::int32_t count, Fn fn) {
    if (moves.Run != nullptr)
        fn(moves.Run + 1, count);
    else
        ForEachRunOfPlies(*moves.Blocks, count, fn);
}

// The moves in lines of a little over 70 characters: a line ends after
// the part that takes it past 70, every other part is followed by a blank
// (the last line's last part too). Made in a buffer a line at a time.
void AppendMoveList(std::string& out, const CheckedGame& game) {
    // The longest line: 70 characters and a blank, then a move number
    // (at most 23 characters) or a move's room.
    static_assert(MOVE_TEXT_MAX >= 8 && MOVE_TEXT_MAX <= 16, "a move is copied as two pieces");
    char line[128];
    std::size_t used = 0;
    const auto partAdded = [&]() {
        if (used > MOVE_LINE_LIMIT) {
            AppendLine(out, std::string_view(line, used));
            used = 0;
        } else {
            line[used++] = ' ';
        }
    };
    if (game.PlyCount <= 0) return;
    // Only White's moves carry a number, but a game set up with Black to
    // move opens with the number of Black's move ("35... Kg7").
    const std::int64_t firstPly = AbsolutePly(game, 1);
    bool white = firstPly % 2 != 0;
    const std::int64_t firstWhiteNumber = white ? (firstPly + 1) / 2 : firstPly / 2 + 1;
    if (!white || firstWhiteNumber < 1) {
        used = static_cast<std::size_t>(WriteMoveNumber(line, firstPly) - line);
        partAdded();
    }
    // A number below 1 (from a set-up position's move number) is written
    // from the ply each time, as it takes a sign.
    const bool counted = firstWhiteNumber >= 1;
    MoveNumberCounter number(counted ? static_cast<std::uint64_t>(firstWhiteNumber) : 1);
    std::int32_t ply = 1;
    ForEachRunOfMoves(game.Moves, game.PlyCount, [&](const PlyText* texts, std::int32_t plies) {
        for (std::int32_t i = 0; i < plies; ++i, ++ply, white = !white) {
            if (white && (ply > 1 || counted)) {
                if (counted) {
                    const std::string_view digits = number.Text();
                    if (digits.size() <= 16)
                        CopyShort(line + used, digits.data(), digits.size());
                    else
                        std::memcpy(line + used, digits.data(), digits.size());
                    used += digits.size();
                    line[used++] = '.';
                    number.Next();
                } else {
                    used = static_cast<std::size_t>(WriteMoveNumber(line + used, AbsolutePly(game, ply)) - line);
                }
                partAdded();
            }
            // The text's whole room: what lies past its length is written
            // over or left out.
            const PlyText& text = texts[i];
            std::memcpy(line + used, text.Chars, 8);
            std::memcpy(line + used + 8, text.Chars + 8, MOVE_TEXT_MAX - 8);
            used += text.Length;
            partAdded();
        }
    });
    if (used != 0) AppendLine(out, std::string_view(line, used));
}

class ReportOutput final : public FileOutput {
public:
    ReportOutput(int descriptor, std::string name, std::string_view inputName, std::int16_t threshold,
                 bool noteDuplicates)
        : FileOutput(descriptor, std::move(name)),
          NoteDuplicates(noteDuplicates),
          BatchBytes(WrittenInBatches(descriptor) ? REPORT_BATCH_BYTES : 0) {
        std::string& out = File.Pending;
        // Room for a batch and a block past it, taken once: growing the
        // text as it fills would copy it again and again.
        if (BatchBytes != 0) out.reserve(BatchBytes + BATCH_BLOCK_ROOM);
        out += "File: ";
        AppendLine(out, inputName);
        out += "Level of warnings: ";
        AppendLine(out, NumberText(threshold));
        AppendLine(out, RULE_LINE);
    }

    void AddGame(const CheckedGame& game) override {
        // Straight into the pending text: the move list of a long game is large.
        if (game.Settled.Reported) AppendGameBlock(File.Pending, game, NoteDuplicates);
    }

    bool Flush(bool all) override {
        if (!all && File.Pending.size() < BatchBytes) return !File.WriteFailed;
        return FlushFile(File);
    }

    void Finish(const RunEnd& end) override {
        // A report cut short has no closing line, so that it never looks complete.
        if (end.WritingStopped || !end.InputComplete) return;
        if (end.GamesReported == 0) {
            AppendLine(File.Pending, "No warnings/errors found");
        } else {
            File.Pending += NumberText(end.GamesReported);
            AppendLine(File.Pending, " warnings/errors found");
        }
    }

private:
    bool NoteDuplicates;
    std::size_t BatchBytes;  // 0: each flush writes what is pending
};

}  // namespace

std::unique_ptr<GameOutput> MakeReportOutput(int descriptor, std::string name, std::string_view inputName,
                                             std::int16_t threshold, bool noteDuplicates) {
    return std::make_unique<ReportOutput>(descriptor, std::move(name), inputName, threshold, noteDuplicates);
}

void AppendReportBeforeLevel(std::string& out, const CheckedGame& game) {
    out += "\r\n\r\n";
    AppendMoveList(out, game);
    out += "\r\nResult  :";
    out += ResultText(game.MovetextResult);
    out += " ";
    AppendLine(out, game.ResultComment);
    out += "Warning level :";
}

void AppendReportAfterLevel(std::string& out, const CheckedGame& game) {
    out += "\r\nFinal position: ";
    AppendFinalPosition(out, game);
    out += "\r\n";
    out += "Analyze result:";
    out += ResultText(game.Judged->Analysed);
    out += " {";
    out += TextView(game.Judged->AnalysisText);
    AppendLine(out, "}");
    for (const std::string& note : ClaimNotes(game)) AppendLine(out, note);
}

void AppendGameBlock(std::string& out, const CheckedGame& game, bool noteDuplicates) {
    // The parts made ahead (on the threaded run) are the larger two of the
    // block, between the pieces that depend on the games before.
    const PreparedTexts* prepared = game.Prepared != nullptr && game.Prepared->HasReport ? game.Prepared : nullptr;
    out += "Game ";
    AppendNumber(out, game.Number);
    out += ": ";
    out += game.White;
    out += "-";
    out += game.Black;
    if (prepared != nullptr)
        out += prepared->ReportBeforeLevel;
    else
        AppendReportBeforeLevel(out, game);
    AppendNumber(out, game.Settled.Level);
    if (prepared != nullptr)
        out += prepared->ReportAfterLevel;
    else
        AppendReportAfterLevel(out, game);
    if (game.HeaderResult != game.MovetextResult) {
        out += "Inconsistent header result :";
        AppendLine(out, ResultText(game.HeaderResult));
    }
    if (game.CommentEndedAtNextGame) AppendLine(out, "! comment not closed before the next game");
    if (noteDuplicates && game.DuplicateOf != 0) {
        out += "! duplicate of game ";
        AppendNumber(out, game.DuplicateOf);
        out += "\r\n";
    }
    AppendLine(out, RULE_LINE);
}
