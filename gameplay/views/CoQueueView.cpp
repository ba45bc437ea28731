/*
 * Lays out the panel of upcoming pieces and redraws the small previews on each refresh. Init finds
 * which badges the session's power-ups can need and reserves mesh fragments for the minos;
 * Activate places the frame, labels and badges and binds the fragments. Refresh then takes each
 * preview from the engine's custom bag or, failing that, from the queue, and passes it to
 * PiecePreview::Draw. The special-bag message sets mBadgeMode, which picks the visible badge and
 * can suppress the previews. Release gives back the fragments and the observer registrations.
 */
#include "gameplay/views/CoQueueView.h"

#include "board/Layout.h"
#include "board/LitShares.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "board/QuadBehaviors.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelQueue.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "game/powerups/FervoHelper.h"
#include "gameplay/views/PiecePreview.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kQueueFrenzyStartAndEnd = 1;
// Four frames at 15 a second: one pass of a badge animation takes about 0.27 seconds.
constexpr int32_t kBadgeFrames = 4;
constexpr int32_t kBadgeFramesPerSecond = 15;

float QueuePoints(float points) { return Layout::ApplyContentScale(points); }

} // namespace

// The four pointers are borrowed: this class deletes none of them, so they must outlive its use of
// them.
CoQueueView::CoQueueView(VududaDezor::FervoEngine* engine, RivoriCore::QuadrelQueue* queue, RivoriCore::Matrix* matrix,
                         VududaDezor::FervoFrenzy* frenzy)
    : mQueue(queue), mMatrix(matrix), mFrenzy(frenzy), mEngine(engine) {}

CoQueueView::~CoQueueView() {
    Subscribe(false);
}

void CoQueueView::Subscribe(bool on) {
    // Show and Hide may repeat, and the destructor calls this again; the flag keeps the handler
    // from being added or removed twice.
    if (on == mSubscribed) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        if (on) server->AddHandler(this, RivoriCore::kGameMsgSpecialBag, false, 0);
        else server->RemoveHandler(this, RivoriCore::kGameMsgSpecialBag, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

void CoQueueView::OnNotify(int32_t changeCode) {
    // The change code is not examined: both updates work out their state afresh, so they can run
    // on any notification.
    UpdateLabels();
    UpdateBadges();
    CoBaseViewIrr::OnNotify(changeCode);
}

void CoQueueView::PrepareBadge(int32_t powerUpId) {
    // The present flag stops a second setup when the same power-up turns up twice, for example in
    // a slot of its own and again behind the wild card. Other ids fall through without effect.
    if (powerUpId == kLuckySevenPowerUp && !mLuckySevenPresent) {
        mLuckySevenBadge.InitFromMesh(UI::kAnchorCenter, kLuckySevenLayer, UI::kFlipNone, nullptr);
        mLuckySevenBadge.AddBehavior(new UI::AnimationQuadBehavior("Lucky_Seven_Hold", kBadgeFrames, kBadgeFramesPerSecond));
        mLuckySevenPresent = true;
    } else if (powerUpId == kThreeStrikesPowerUp && !mThreeStrikesPresent) {
        mThreeStrikesBadge.InitFromMesh(UI::kAnchorBottomCenter, kThreeStrikesLayer, UI::kFlipNone, nullptr);
        mThreeStrikesBadge.AddBehavior(
            new UI::AnimationQuadBehavior("Three_Strikes_Hold", kBadgeFrames, kBadgeFramesPerSecond));
        mThreeStrikesPresent = true;
    }
}

bool CoQueueView::Init() {
    CoBaseView::Init();
    mLuckySevenPresent = false;
    mThreeStrikesPresent = false;
    const VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    // The session test sits in the loop condition, so without an engine or session no badge is
    // prepared. The rest of the class touches a badge only when its present flag is set.
    for (int32_t slot = 0; session && slot < 3; ++slot) {
        const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (!helper || !helper->IsPowerUp()) continue;
        if (helper->GetPowerUpId() == kWildCardPowerUp) {
            // The wild card has no badge itself; the three power-ups it can stand for are checked
            // instead.
            for (int32_t i = 0; i < 3; ++i) PrepareBadge(session->GetWildcardPowerUpId(i));
        } else {
            PrepareBadge(helper->GetPowerUpId());
        }
    }
    // Capacities and per-mino counts are set before CoBaseMinoView::Init, and the totals that size
    // the fragments are read after it, so keep this order. With three previews there are 3 *
    // kCellCount face slots and as many glow slots.
    mPreviewCount = PiecePreview::IsThreePreviewPlay() ? 3 : 1;
    mFaceCapacity = RivoriCore::Quadrel::kCellCount * mPreviewCount;
    mGlowCapacity = mFaceCapacity;
    mFaceIndicesPerMino = MinoRenderResources::GetMinoIndexCount();
    mFaceVerticesPerMino = MinoRenderResources::GetMinoVertexCount();
    CoBaseMinoView::Init();
    MinoRenderResources* minos = MinoRenderResources::GetInstance();
    MeshManager* meshes = MeshManager::GetInstance();
    // Faces and glow use different textures and layers, so each needs a fragment of its own. A
    // negative id means that none is held, which Refresh and Release test for.
    mFaceFragment = meshes->AllocateFragments(minos->GetMinoTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalFaceIndices),
                                              static_cast<uint32_t>(mTotalFaceVertices), PiecePreview::kFaceLayer, 1, -1);
    mGlowFragment = meshes->AllocateFragments(minos->GetGlowTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalGlowIndices),
                                              static_cast<uint32_t>(mTotalGlowVertices), PiecePreview::kGlowLayer, 1, -1);
    mDivider.CreatePieces(PiecePreview::kPanelLayer);
    for (UI::Quad* quad : {&mTabTop, &mTabCenter, &mTabBottom, &mBackground})
        quad->InitFromMesh(UI::kAnchorTopLeft, PiecePreview::kPanelLayer, UI::kFlipNone, nullptr);
    return true;
}

bool CoQueueView::Bind() {
    if (!CoBaseMinoView::Activate()) return false;
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    // A slot's indices depend only on its position in the fragment, not on the piece shown, so
    // they are written once per binding. Refresh calls this again when the binding is no longer
    // current.
    for (int32_t slot = 0; slot < mFaceCapacity; ++slot) minos->WriteMinoIndices(FaceIndices(slot), FaceFirstVertex(slot));
    return true;
}

bool CoQueueView::Activate() {
    CoBaseView::Activate();
    mBackground.Init("queuetab_center.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mTabTop.Init("nextTab_Top.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mTabCenter.Init("nextTab_Center.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mTabBottom.Init("nextTab_Bottom.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);

    const float screenWidth = static_cast<float>(Layout::GetPortraitWidth());
    const float tabWidth = QueuePoints(43.0f);
    const bool several = mPreviewCount >= 2;
    // The width is fixed in points while the caps keep their image height; the centre piece makes
    // up the remaining length.
    mTabTop.SetSize(tabWidth, mTabTop.PixelHeight());
    mTabBottom.SetSize(tabWidth, mTabBottom.PixelHeight());
    const float tabX = screenWidth - mTabTop.GetWidth();
    const float tabY = static_cast<float>(Layout::GetAboveMatrixY()) + QueuePoints(14.0f);
    mTabTop.SetPosition(tabX, tabY);
    // The whole tab is 270 or 180 points high, with the caps included. At content scale 1, with
    // three previews and caps 10 high, the centre is 270 - 20 = 250.
    const float centreHeight = QueuePoints(several ? 270.0f : 180.0f) - 2.0f * mTabBottom.GetHeight();
    mTabCenter.SetSize(tabWidth, centreHeight);
    mTabCenter.SetPosition(tabX, tabY + mTabTop.GetHeight());
    mTabBottom.SetPosition(tabX, tabY + mTabTop.GetHeight() + centreHeight);

    const float backgroundWidth = QueuePoints(42.0f);
    // The background starts under the top cap, so the cap's height comes off, and one more point
    // besides. With the same numbers it is 180 - 10 - 1 = 169 high and ends 179 below tabY.
    const float backgroundHeight = QueuePoints(several ? 180.0f : 90.0f) - mTabTop.GetHeight() - QueuePoints(1.0f);
    mBackground.SetSize(backgroundWidth, backgroundHeight);
    // Flush with the screen's right edge like the tab, but one point narrower, so a point of the
    // tab shows at its left.
    const float backgroundX = screenWidth - backgroundWidth;
    const float backgroundTop = tabY + mTabTop.GetHeight();
    mBackground.SetPosition(backgroundX, backgroundTop);
    // The two are opaque but for their rims: the layers below leave the rest undrawn while they
    // are shown at full alpha.
    if (MeshManager::HasInstance()) {
        for (UI::Quad* panel : {&mTabCenter, &mBackground})
            MeshManager::GetInstance()->SetFragmentOpaquePart(panel->GetFragment(), kQueueTabOpaqueLeftShare,
                                                              kQueueTabOpaqueTopShare, kQueueTabOpaqueRightShare,
                                                              kQueueTabOpaqueBottomShare);
    }

    if (mLuckySevenPresent) {
        mLuckySevenBadge.Init("Lucky_Seven_Hold_00.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        mLuckySevenBadge.SetSize(backgroundWidth, backgroundHeight);
        mLuckySevenBadge.SetPosition(backgroundX + mTabTop.GetWidth() / 2.0f,
                                     backgroundTop + backgroundHeight / 2.0f - QueuePoints(5.0f));
    }
    if (mThreeStrikesPresent) {
        mThreeStrikesBadge.Init("Three_Strikes_Hold_00.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        const float imageWidth = mThreeStrikesBadge.PixelWidth();
        // Scales by width alone to keep the image's proportions: an image 84 wide on a panel of 42
        // gets 0.5. The test avoids dividing by zero when the image has no width.
        if (imageWidth > 0.0f) mThreeStrikesBadge.SetUniformScale(backgroundWidth / imageWidth);
        mThreeStrikesBadge.SetPosition(backgroundX, tabY + backgroundHeight / 2.0f + 2.0f * Layout::GetUiScale());
    }

    mDivider.Init("dividertab", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mDivider.SetSize(backgroundWidth, mDivider.GetHeight());
    float bottomX = backgroundX + backgroundWidth / 2.0f;
    const float bottomY = backgroundTop + backgroundHeight;
    mDivider.SetPosition(bottomX, bottomY - mDivider.GetHeight() / 2.0f);

    const int32_t font = PiecePreview::IsRetroLook() ? 67 : 61;
    // Both labels share the same text id, font and position; UpdateLabels shows one of them at a
    // time.
    mLabel.Init(kLabelId, 106, 1, font, UI::kAnchorTopLeft, bottomX, bottomY - QueuePoints(20.0f), false);
    mFrenzyLabel.Init(kLabelId, 106, 1, font, UI::kAnchorTopLeft, bottomX, bottomY - QueuePoints(20.0f), false);
    // Centred on the panel at the screen's right edge, a label within the panel ends inside the screen.
    const float labelWidth = backgroundWidth - 2.0f * QueuePoints(PiecePreview::kLabelInset);
    mLabel.SetShrinkWidth(labelWidth);
    mFrenzyLabel.SetShrinkWidth(labelWidth);

    Layout::SetQueueTabHeight(mTabTop.GetHeight());
    Layout::SetQueueBottomY(bottomY);

    Bind();
    mVisible = true;
    // Must be set before the two updates below, which return at once while it is false.
    mActivated = true;
    UpdateLabels();
    UpdateBadges();
    CoBaseMinoView::Clear();
    // The previews follow the queue and the dealing power-ups, which announce nothing here.
    SetRefreshEveryTick(true);
    return true;
}

bool CoQueueView::Deactivate() {
    mLabel.Release();
    mFrenzyLabel.Release();
    // The labels have just been released; with the flag cleared, a later notification no longer
    // reaches them through UpdateLabels.
    mActivated = false;
    return CoBaseView::Deactivate();
}

bool CoQueueView::Release() {
    Subscribe(false);
    MeshManager* meshes = MeshManager::GetInstance();
    if (mFaceFragment >= 0) meshes->RemoveFragments(mFaceFragment, 1, false);
    if (mGlowFragment >= 0) meshes->RemoveFragments(mGlowFragment, 1, false);
    // Back to -1 so that a second Release removes nothing and Refresh stops at its first test.
    mFaceFragment = mGlowFragment = -1;
    mBackground.Release();
    mDivider.Release();
    mTabTop.Release();
    mTabCenter.Release();
    mTabBottom.Release();
    if (mLuckySevenPresent) mLuckySevenBadge.Release();
    if (mThreeStrikesPresent) mThreeStrikesBadge.Release();
    if (mQueue) mQueue->RemoveObserver(this);
    if (mFrenzy) mFrenzy->RemoveObserver(this, kQueueFrenzyStartAndEnd);
    return CoBaseView::Release();
}

bool CoQueueView::Show() {
    const bool result = CoBaseViewIrr::Show();
    if (mVisible) {
        UpdateLabels();
        for (UI::Quad* quad : {&mTabTop, &mTabCenter, &mTabBottom, &mBackground}) quad->SetVisible(true);
        mDivider.SetVisible(true);
        // Brings the badges in line with mBadgeMode, which the lines above do not touch.
        OnNotify(0);
    }
    Subscribe(true);
    return result;
}

bool CoQueueView::Hide() {
    const bool result = CoBaseView::Hide();
    mLabel.SetVisible(false);
    mFrenzyLabel.SetVisible(false);
    for (UI::Quad* quad : {&mTabTop, &mTabCenter, &mTabBottom, &mBackground}) quad->SetVisible(false);
    mDivider.SetVisible(false);
    if (mLuckySevenPresent) mLuckySevenBadge.SetVisible(false);
    if (mThreeStrikesPresent) mThreeStrikesBadge.SetVisible(false);
    // The preview minos live in the mesh fragments, not in the quads hidden above, so they need
    // clearing separately.
    CoBaseMinoView::Clear();
    Subscribe(false);
    return result;
}

void CoQueueView::UpdateLabels() {
    if (!mActivated || !IsShown()) return;
    // Without a frenzy object the ordinary label is used.
    const bool frenzy = mFrenzy && mFrenzy->IsActive();
    mLabel.SetVisible(!frenzy);
    mFrenzyLabel.SetVisible(frenzy);
}

void CoQueueView::UpdateBadges() {
    if (!mActivated) return;
    // A badge needs both the matching mode and a successful PrepareBadge. The mode holds one
    // value, so the two badges cannot show together.
    const bool threeStrikes = mBadgeMode == kBadgeThreeStrikes && mThreeStrikesPresent;
    const bool luckySeven = mBadgeMode == kBadgeLuckySeven && mLuckySevenPresent;
    if (mThreeStrikesPresent) mThreeStrikesBadge.SetVisible(threeStrikes);
    if (mLuckySevenPresent) mLuckySevenBadge.SetVisible(luckySeven);
}

bool CoQueueView::HandleMessage(unsigned int id, void* data) {
    if (id == RivoriCore::kGameMsgSpecialBag) {
        mBadgeMode = RivoriCore::GetPayloadWordInt(data);
        // The pieces on show may come from the previous bag. Refresh leaves a slot alone when its
        // entry has no piece, so old minos could otherwise linger there.
        CoBaseMinoView::Clear();
        UpdateBadges();
    }
    return false;
}

void CoQueueView::Refresh(uint32_t, int32_t) {
    if (mFaceFragment < 0) return;
    // If binding again fails, this pass is skipped and the next one tries again.
    if (!IsBindingCurrent() && !Bind()) return;
    const int32_t state = GetState();
    // Lucky Seven mode replaces the previews with its badge, while Three Strikes keeps them. The
    // state test also clears the minos as soon as the view is neither open nor opening.
    const bool drawn = mVisible && (state == kStateOpen || state == kStateOpening) && AreOpenedHooksApplied() &&
                       mBackground.IsShown() && mBadgeMode != kBadgeLuckySeven;
    if (!drawn) {
        CoBaseMinoView::Clear();
        return;
    }
    float topX = 0.0f;
    float topY = 0.0f;
    mBackground.GetAnchorPoint(UI::kAnchorTopCenter, &topX, &topY);
    const float anchorX = topX + QueuePoints(1.0f);
    const float anchorY = topY + QueuePoints(20.0f);
    VududaDezor::CustomQuadrelBag* bag = mEngine ? mEngine->GetCustomBag() : nullptr;
    // Starts before the first entry, since Next is called ahead of each Get.
    RivoriCore::QuadrelQueueIterator walk{mQueue, -1};
    for (int32_t i = 0; i < mPreviewCount; ++i) {
        RivoriCore::QuadrelDescription entry;
        if (bag) bag->Peek(entry, i);
        // A kind of -1 means that the bag had no piece for this place. The queue advances only
        // then: if the bag supplies preview 0 alone, preview 1 shows the queue's first entry, not
        // its second.
        if (entry.mKind == -1) {
            // The queue has run out, so the later previews are not drawn in this pass.
            if (!walk.Next() || !walk.Get()) break;
            entry = *walk.Get();
        }
        // An entry without a piece leaves its slots as they were.
        if (entry.mKind == -1) continue;
        // Each preview owns a block of kCellCount slots: preview 2 starts at 2 * kCellCount, the
        // last block of the capacity reserved for three. Its vertical offset is in whole steps of
        // the slot pitch.
        PiecePreview::Draw(*this, entry, mMatrix, anchorX,
                           anchorY + static_cast<float>(i * Layout::GetQueueSlotPitch()),
                           i * RivoriCore::Quadrel::kCellCount);
    }
}

} // namespace Zazi::RivoriApp
