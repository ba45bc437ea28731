/*
 * Two texts stacked on the circle's centre are given the same string, and the frenzy state picks
 * which of them is seen. Activate lays out tab, circle and texts and sets mTextsBuilt; until then
 * SetMultiplierText and ApplyFrenzyState do nothing. The number is pulled from the score on Show
 * and on the engine message, while a notification re-picks the visible text.
 */
#include "gameplay/views/CoFervoMultiplierView.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "gameplay/views/PiecePreview.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

// Neither pointer is owned and either may be null: without a score the number is left as it is,
// and without a frenzy the normal text is chosen.
CoFervoMultiplierView::CoFervoMultiplierView(RivoriCore::FervoScore* score, VududaDezor::FervoFrenzy* frenzy)
    : mScore(score), mFrenzy(frenzy) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
        server->AddHandler(this, RivoriCore::kMsgSnapshotEvent, false, 0);
}

CoFervoMultiplierView::~CoFervoMultiplierView() {
    // Undoes the constructor's AddHandler, so the server keeps no pointer to a destroyed view.
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
        server->RemoveHandler(this, RivoriCore::kMsgSnapshotEvent, Messaging::Server::kAnyPriority);
}

void CoFervoMultiplierView::OnNotify(int32_t changeCode) {
    ApplyFrenzyState();
    CoBaseViewIrr::OnNotify(changeCode);
}

bool CoFervoMultiplierView::Init() {
    CoBaseView::Init();
    mTab.InitFromMesh(UI::kAnchorTopLeft, kLayer, UI::kFlipNone, nullptr);
    mCircle.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    return true;
}

bool CoFervoMultiplierView::Activate() {
    CoBaseClickableViewIrr::Activate();
    const float scale = Layout::ApplyContentScale(1.0f);
    mTab.Init("queuetab_center.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    const float w = scale * 42.0f;
    // The tab takes what the queue tab leaves of 90 scaled units: at scale 1 with a queue tab 50
    // high, it is 40 high.
    const float h = scale * 90.0f - Layout::GetQueueTabHeight();
    mTab.SetSize(w, h);
    // Flush with the right edge: on a screen 320 wide at scale 1, tabX is 320 - 42 = 278 and the
    // centre is 299.
    const float tabX = static_cast<float>(Layout::GetPortraitWidth()) - w;
    const float tabY = Layout::GetQueueBottomY() + scale * 1.0f;
    mTab.SetPosition(tabX, tabY);

    mCircle.Init("multiplier_circle.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    const float cx = tabX + mTab.GetWidth() / 2.0f;
    const float cy = tabY + mTab.GetHeight() / 2.0f;
    mCircle.SetPosition(cx, cy);
    // The size is read back after Init has set the picture, then cut to 80 percent, so 50 becomes
    // 40.
    mCircle.SetSize(0.8f * mCircle.GetWidth(), 0.8f * mCircle.GetHeight());

    int32_t normalFont = 61;
    int32_t frenzyFont = 61;
    // The retro look wins over the snow look; in the snow look alone the two texts differ in font.
    if (!PiecePreview::IsRetroLook() && PiecePreview::IsSnowLook()) {
        normalFont = 64;
        frenzyFont = 65;
    }
    mText.Init("", 103, 7, normalFont, UI::kAnchorTopLeft, cx, cy, true);
    mFrenzyText.Init("", 103, 7, frenzyFont, UI::kAnchorTopLeft, cx, cy, true);
    mTextsBuilt = true;

    Layout::SetMultiplierAnchorX(cx);
    Layout::SetMultiplierAnchor(cy);
    ApplyFrenzyState();
    return true;
}

bool CoFervoMultiplierView::Deactivate() {
    const bool result = CoBaseClickableViewIrr::Deactivate();
    mText.Release();
    mFrenzyText.Release();
    return result;
}

bool CoFervoMultiplierView::Release() {
    mTab.Release();
    mCircle.Release();
    mTextsBuilt = false;
    // The destructor does not do this, so Release has to run while the frenzy object still exists.
    if (mFrenzy) mFrenzy->RemoveObserver(this, 1);
    return CoBaseView::Release();
}

bool CoFervoMultiplierView::HandleMessage(unsigned int id, void*) {
    if (id != RivoriCore::kMsgSnapshotEvent) return false;
    if (mScore) SetMultiplierText(mScore->GetMultiplier());
    return true;
}

bool CoFervoMultiplierView::Show() {
    CoBaseViewIrr::Show();
    mText.SetVisible(true);
    mFrenzyText.SetVisible(true);
    mTab.SetVisible(true);
    mCircle.SetVisible(true);
    CoBaseViewIrr::OnNotify(0);
    if (mScore) SetMultiplierText(mScore->GetMultiplier());
    return true;
}

bool CoFervoMultiplierView::Hide() {
    CoBaseView::Hide();
    mText.SetVisible(false);
    mFrenzyText.SetVisible(false);
    mTab.SetVisible(false);
    mCircle.SetVisible(false);
    return true;
}

bool CoFervoMultiplierView::HitTest(int32_t x, int32_t y) {
    return mTab.IsShown() && mTab.ContainsPoint(static_cast<float>(x), static_cast<float>(y));
}

void CoFervoMultiplierView::ApplyFrenzyState() {
    // A notification can come while the view is hidden; without this check it would bring a text
    // back on screen.
    if (!mTextsBuilt || !IsShown()) return;
    const bool frenzy = mFrenzy && mFrenzy->IsActive();
    mText.SetVisible(!frenzy);
    mFrenzyText.SetVisible(frenzy);
}

void CoFervoMultiplierView::SetMultiplierText(int32_t value) {
    if (!mTextsBuilt) return;
    // With a comma as separator, 12000 gives "x12,000". Both texts get it, so a frenzy switch
    // needs no new string.
    const kelvstl::string text = "x" + FormatNumberWithSeparator(value, GetThousandsSeparator());
    mText.SetText(text.c_str(), true, -1.0f);
    mFrenzyText.SetText(text.c_str(), true, -1.0f);
}

} // namespace Zazi::RivoriApp
