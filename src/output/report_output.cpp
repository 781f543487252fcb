#include "output/report_output.h"

#include "common/short_copy.h"
#include "notation/number_text.h"

namespace {

constexpr std::size_t MOVE_LINE_LIMIT = 70;

void AppendLine(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// The moves in lines of a little over 70 characters: a line ends after
// the part that takes it past 70, every other part is followed by a blank
// (the last line's last part too). Made in a buffer a line at a time.
void AppendMoveList(std::string& out, const CheckedGame& game) {
    // The longest line: 70 characters and a blank, then a move number
    // (at most 23 characters) or a move.
    static_assert(MOVE_TEXT_MAX <= 16, "a move is copied as a short text");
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
    for (std::int32_t ply = 1; ply <= game.PlyCount; ++ply) {
        // Only White's moves carry a number, but a game set up with Black
        // to move opens with the number of Black's move ("35... Kg7").
        const std::int64_t absolute = AbsolutePly(game, ply);
        if (absolute % 2 != 0 || ply == 1) {
            used = static_cast<std::size_t>(WriteMoveNumber(line + used, absolute) - line);
            partAdded();
        }
        const std::string_view move = MoveTextOfPly(game, ply);
        CopyShort(line + used, move.data(), move.size());
        used += move.size();
        partAdded();
    }
    if (used != 0) AppendLine(out, std::string_view(line, used));
}

class ReportOutput final : public FileOutput {
public:
    ReportOutput(int descriptor, std::string name, std::string_view inputName, std::int16_t threshold,
                 bool noteDuplicates)
        : FileOutput(descriptor, std::move(name)), NoteDuplicates(noteDuplicates) {
        std::string& out = File.Pending;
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

    bool Flush(bool) override { return FlushFile(File); }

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
