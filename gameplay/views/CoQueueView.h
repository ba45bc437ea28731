#pragma once
// The "next" panel at the right edge of the screen: a tab-shaped frame with the word for next
// and the next one or three pieces drawn small, one under the other. While the Lucky Seven or
// Three Strikes power-up deals its pieces, its animated badge shows over the panel.
#include "board/CoBaseViewIrr.h"
#include "board/NineSlice.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "gameplay/views/CoBaseMinoView.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Matrix;
class QuadrelQueue;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {
class FervoEngine;
class FervoFrenzy;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class CoQueueView : public CoBaseViewIrr, public CoBaseMinoView {
public:
    // Badge modes of game message 1122.
    enum BadgeMode : int32_t { kBadgeNone = 0, kBadgeLuckySeven = 1, kBadgeThreeStrikes = 2 };
    static constexpr int32_t kLuckySevenPowerUp = 7;
    static constexpr int32_t kThreeStrikesPowerUp = 8;
    // The wild card: it stands for the power-ups of the session's used list.
    static constexpr int32_t kWildCardPowerUp = 26;
    static constexpr int32_t kLuckySevenLayer = 78;
    static constexpr int32_t kThreeStrikesLayer = 79;
    static constexpr const char* kLabelId = "STRID_CORE_GENERIC_NEXTSHORT";

    CoQueueView(VududaDezor::FervoEngine* engine, RivoriCore::QuadrelQueue* queue, RivoriCore::Matrix* matrix,
                VududaDezor::FervoFrenzy* frenzy);
    ~CoQueueView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    bool WantsOpenedHook() override { return false; }
    void OnClosingHook() override { CoBaseMinoView::Clear(); }
    void Refresh(uint32_t nowMs, int32_t tickMs) override;

    int32_t GetPreviewCount() const { return mPreviewCount; }
    int32_t GetBadgeMode() const { return mBadgeMode; }
    UI::Text& GetLabel() { return mLabel; }
    UI::Text& GetFrenzyLabel() { return mFrenzyLabel; }
    bool HasLuckySevenBadge() const { return mLuckySevenPresent; }
    bool HasThreeStrikesBadge() const { return mThreeStrikesPresent; }
    UI::Quad& GetLuckySevenBadge() { return mLuckySevenBadge; }
    UI::Quad& GetThreeStrikesBadge() { return mThreeStrikesBadge; }
    UI::Quad& GetBackground() { return mBackground; }
    UI::Quad& GetTabTop() { return mTabTop; }
    UI::Quad& GetTabCenter() { return mTabCenter; }
    UI::Quad& GetTabBottom() { return mTabBottom; }

private:
    void Subscribe(bool on);
    void UpdateLabels();
    void UpdateBadges();
    void PrepareBadge(int32_t powerUpId);
    bool Bind();

    RivoriCore::QuadrelQueue* mQueue;
    RivoriCore::Matrix* mMatrix;
    VududaDezor::FervoFrenzy* mFrenzy;
    VududaDezor::FervoEngine* mEngine;
    int32_t mPreviewCount = 1;
    UI::Text mLabel;
    UI::Text mFrenzyLabel;
    bool mVisible = true;
    int32_t mBadgeMode = kBadgeNone;
    UI::Quad mLuckySevenBadge;
    UI::Quad mThreeStrikesBadge;
    UI::ThreeSlice mDivider;
    bool mLuckySevenPresent = false;
    bool mThreeStrikesPresent = false;
    UI::Quad mTabTop;
    UI::Quad mTabCenter;
    UI::Quad mTabBottom;
    UI::Quad mBackground;
    bool mSubscribed = false;
    bool mActivated = false;
};

} // namespace Zazi::RivoriApp
