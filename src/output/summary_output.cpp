/*
 * Tallies games as they arrive and turns the counts into text only when Text is called; each form
 * other than SUMMARY_CSV, SUMMARY_NONE included, gives the aligned table.
 */
#include "output/summary_output.h"

#include "output/printed_output.h"
#include "output/summary_tally.h"

namespace {

class SummaryOutput final : public PrintedOutput {
public:
    SummaryOutput(SummaryForm form, std::FILE* stream) : PrintedOutput(stream, "the summary"), Form(form) {}

    void AddGame(const CheckedGame& game) override { TallyGame(Tally, game); }

private:
    std::string Text() const override { return Form == SUMMARY_CSV ? SummaryCsvText(Tally) : SummaryTableText(Tally); }

    SummaryForm Form;
    SummaryTally Tally;
};

}  // namespace

std::unique_ptr<GameOutput> MakeSummaryOutput(SummaryForm form, std::FILE* stream) {
    return std::make_unique<SummaryOutput>(form, stream);
}
