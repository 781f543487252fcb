#include "output/ratings_output.h"

#include "output/ratings_tally.h"
#include "output/standard_output.h"

namespace {

class RatingsOutput final : public GameOutput {
public:
    RatingsOutput(RatingsForm form, std::string anchor, std::FILE* stream)
        : Form(form), Anchor(std::move(anchor)), Stream(stream) {}

    void AddGame(const CheckedGame& game) override { TallyRatings(Tally, game); }
    bool Flush(bool) override { return true; }
    void Finish(const RunEnd&) override {}

    // Ratings of a run cut short would look complete.
    bool Close(bool runSucceeded, int& error) override {
        error = 0;
        if (!runSucceeded) return true;
        std::fputs((Form == RATINGS_CSV ? RatingsCsvText(Tally, Anchor) : RatingsTableText(Tally, Anchor)).c_str(),
                   Stream);
        if (Stream == stdout) FlushStandardOutput();
        return true;
    }

    bool WriteFailed() const override { return false; }
    int WriteError() const override { return 0; }
    const std::string& Name() const override { return Label; }

private:
    RatingsForm Form;
    std::string Anchor;
    std::FILE* Stream;
    RatingsTally Tally;
    std::string Label = "the ratings";
};

}  // namespace

std::unique_ptr<GameOutput> MakeRatingsOutput(RatingsForm form, std::string anchor, std::FILE* stream) {
    return std::make_unique<RatingsOutput>(form, std::move(anchor), stream);
}
