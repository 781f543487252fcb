#include "output/summary_output.h"

#include "output/standard_output.h"
#include "output/summary_tally.h"

namespace {

class SummaryOutput final : public GameOutput {
public:
    SummaryOutput(SummaryForm form, std::FILE* stream) : Form(form), Stream(stream) {}

    void AddGame(const CheckedGame& game) override { TallyGame(Tally, game); }
    bool Flush(bool) override { return true; }
    void Finish(const RunEnd&) override {}

    // A summary of a run cut short would look complete.
    bool Close(bool runSucceeded, int& error) override {
        error = 0;
        if (!runSucceeded) return true;
        std::fputs((Form == SUMMARY_CSV ? SummaryCsvText(Tally) : SummaryTableText(Tally)).c_str(), Stream);
        // A failed write to standard output fails the run at its end.
        if (Stream == stdout) FlushStandardOutput();
        return true;
    }

    bool WriteFailed() const override { return false; }
    int WriteError() const override { return 0; }
    const std::string& Name() const override { return Label; }

private:
    SummaryForm Form;
    std::FILE* Stream;
    SummaryTally Tally;
    std::string Label = "the summary";
};

}  // namespace

std::unique_ptr<GameOutput> MakeSummaryOutput(SummaryForm form, std::FILE* stream) {
    return std::make_unique<SummaryOutput>(form, stream);
}
