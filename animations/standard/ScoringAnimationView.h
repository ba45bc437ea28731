#pragma once
// The score pop-ups of a game: every scoring move and every bonus another effect asks for shows
// its points over the board and sends them to the score display when they arrive. Twenty pop-ups
// are made once and reused; with all of them in flight the points go to the display at once. The
// engine does not wait for pop-ups.
#include "animations/BasePowerUpAnimationView.h"
#include "animations/standard/SingleScoringAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class ScoringAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kPopUps = 20;
    // The scale of every score when the coefficients hold no scale table.
    static constexpr int32_t kDefaultScale = 100;

    struct ScaleStep {
        int32_t mMaxScore;
        int32_t mScale;
    };

    ScoringAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~ScoringAnimationView() override;

    void BuildView() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 3; }
    int32_t GetTypeId() override { return 0; }
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "ScoringAnimationView"; }

    // False when no pop-up was shown (skipped, or every pop-up busy).
    bool AddPopup(int32_t points, float x, float y, bool force);
    // Whether the game mode counts pop-ups with the engine and shows the pop-ups of locks.
    bool PassesPopUpTest() const;
    // The scale of a score by the table (a table of one entry gives its scale to every score).
    int32_t ScaleFor(int32_t points) const;

    const std::vector<ScaleStep>& GetScaleTable() const { return mScaleTable; }
    SingleScoringAnimationView* GetPopUp(int32_t index) const {
        return index >= 0 && index < kPopUps ? mPopUps[index] : nullptr;
    }
    int32_t GetBusyCount() const;

private:
    void Listen(bool on);
    void LoadScaleTable();
    void OnLocked(const void* data);

    ScorePopupStyle mPendingStyle;
    bool mStylePending = false;
    bool mSkipNext = false;
    SingleScoringAnimationView* mPopUps[kPopUps] = {};
    std::vector<ScaleStep> mScaleTable;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
