/*
 * Each game goes into a tally as it arrives, and the tally becomes text only when the base class
 * closes after a run that succeeded: CSV for RATINGS_CSV, aligned tables for any other form.
 */
#include "output/ratings_output.h"

#include "output/printed_output.h"
#include "output/ratings_tally.h"

namespace {

class RatingsOutput final : public PrintedOutput {
public:
    RatingsOutput(RatingsForm form, std::string anchor, std::FILE* stream)
        : PrintedOutput(stream, "the ratings"), Form(form), Anchor(std::move(anchor)) {}

    void AddGame(const CheckedGame& game) override { TallyRatings(Tally, game); }

private:
    std::string Text() const override {
        return Form == RATINGS_CSV ? RatingsCsvText(Tally, Anchor) : RatingsTableText(Tally, Anchor);
    }

    RatingsForm Form;
    std::string Anchor;
    RatingsTally Tally;
};

}  // namespace

std::unique_ptr<GameOutput> MakeRatingsOutput(RatingsForm form, std::string anchor, std::FILE* stream) {
    return std::make_unique<RatingsOutput>(form, std::move(anchor), stream);
}
