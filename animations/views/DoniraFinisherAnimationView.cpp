/*
 * Plays a finisher animation in four stages, driven by Update: pour, pause, a cascade that moves
 * row by row, and a short wait before Finish. Init creates the tweeners and hands them to the
 * quads; OnStart loads the pictures, sets the tweeners up for the current layout and registers for
 * ticks. mStageMs is the time spent in the current mStage. During the pour the fill's height is
 * derived from the sheet's position; in the cascade StepCascade shrinks it and narrows the clip
 * rects. Release drops the tweeners, so Init must run again before a start can move anything.
 */
#include "animations/views/DoniraFinisherAnimationView.h"

#include "animations/views/FinisherBonusPopUp.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/FinisherDonira.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kFillLayer = 26;
constexpr int32_t kPictureLayer = 27;
constexpr int32_t kLineLayer = 28;
constexpr int32_t kCascadeLayer = 29;
// One millisecond less than kPourMs, so the drop's time is up when Update leaves the pour stage.
constexpr int32_t kDropMs = 3500;
constexpr int32_t kSwayMs = 500;
constexpr int32_t kGrowMs = 600;
constexpr int32_t kBeanMs = 1400;
constexpr float kBeanColumns[DoniraFinisherAnimationView::kBeanCount] = {0.1f, 0.2f, 0.35f, 0.65f, 0.8f, 0.9f};
// Matched by index with kBeanColumns: bean 1, at 0.2 of the width, starts at once, and bean 4, at
// 0.8, starts last, after 1120 ms.
constexpr int32_t kBeanDelays[DoniraFinisherAnimationView::kBeanCount] = {420, 0, 980, 700, 1120, 140};

// Only y is wanted, so the corner is taken at column 0. Higher rows have smaller y, which
// StepCascade relies on when it subtracts a row's y from the fill's.
float DoniraRowY(int32_t row) {
    Layout::CellPoint corner;
    Layout::GetCellCorner(corner, 0.0f, static_cast<float>(row));
    return static_cast<float>(corner.y);
}

// Height over width of a picture as its quad reports it (1 while there is no picture).
float Aspect(UI::UrlQuad& quad) {
    const float width = quad.GetImageHalfWidth();
    return width > 0.0f ? quad.GetImageHalfHeight() / width : 1.0f;
}

using UI::Easing::PositionTweener;
using UI::Easing::SizeTweener;

} // namespace

DoniraFinisherAnimationView::DoniraFinisherAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

DoniraFinisherAnimationView::~DoniraFinisherAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t DoniraFinisherAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

// The lines are left out because they carry no tweener. A new animated quad has to be added here,
// or Reset, Release, OnPause and OnResume will miss it.
template <class Visit>
void DoniraFinisherAnimationView::ForEachAnimatedQuad(Visit visit) {
    visit(mSheet);
    visit(mFill);
    visit(mCascadeBar);
    visit(mCup);
    visit(mLogo);
    for (UI::UrlQuad& bean : mBeans) visit(bean);
}

bool DoniraFinisherAnimationView::Init() {
    CoBaseView::Init();
    mSheet.InitFromMesh(UI::kAnchorTopLeft, kPictureLayer, UI::kFlipNone, nullptr);
    mFill.InitFromMesh(UI::kAnchorBottomLeft, kFillLayer, UI::kFlipNone, nullptr);
    mCascadeBar.InitFromMesh(UI::kAnchorBottomCenter, kCascadeLayer, UI::kFlipNone, nullptr);
    mCup.InitFromMesh(UI::kAnchorCenter, kPictureLayer, UI::kFlipNone, nullptr);
    mLogo.InitFromMesh(UI::kAnchorCenter, kPictureLayer, UI::kFlipNone, nullptr);
    for (UI::UrlQuad& bean : mBeans) bean.InitFromMesh(UI::kAnchorTopCenter, kPictureLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& line : mLines) line.InitFromMesh(UI::kAnchorBottomCenter, kLineLayer, UI::kFlipNone, nullptr);

    // Drop and sway both move the sheet, so each gives up one axis: the drop drives y and the sway
    // x. With both axes on they would overwrite each other's position.
    mDrop = PositionTweener::Create();
    mDrop->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mDrop->mAnimateX = false;
    mSway = PositionTweener::Create();
    mSway->mAnimateY = false;
    mSway->mPlayMode = UI::Easing::kPingPong;
    mSway->mLoopsLeft = 7;
    // A refused tweener is forgotten at once, so a pointer that is not null means the quad took
    // it. OnStart tests for null before using one.
    if (!mSheet.AddBehavior(mDrop)) mDrop = nullptr;
    if (!mSheet.AddBehavior(mSway)) mSway = nullptr;
    mCupGrow = SizeTweener::Create();
    mCupGrow->SetEasing(UI::Easing::kElastic, UI::Easing::kOut);
    if (!mCup.AddBehavior(mCupGrow)) mCupGrow = nullptr;
    mLogoGrow = SizeTweener::Create();
    mLogoGrow->SetEasing(UI::Easing::kElastic, UI::Easing::kOut);
    if (!mLogo.AddBehavior(mLogoGrow)) mLogoGrow = nullptr;
    for (int32_t i = 0; i < kBeanCount; ++i) {
        mBeanMoves[i] = PositionTweener::Create();
        mBeanMoves[i]->mLoopsLeft = 1;
        if (!mBeans[i].AddBehavior(mBeanMoves[i])) mBeanMoves[i] = nullptr;
    }
    return true;
}

bool DoniraFinisherAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    const float centre = static_cast<float>(Layout::GetCenterX());
    // matrixTop holds the y of the matrix's bottom edge, the larger value, and belowMatrix the
    // smaller y above the matrix. OnStart uses the same two names.
    const float matrixTop = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    const float belowMatrix = static_cast<float>(Layout::GetAboveMatrixY());
    mSheet.Init("", UI::kAnchorTopLeft, centre, matrixTop);
    mFill.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFill.SetColor(82, 41, 3, 255);
    mFill.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()), matrixTop);
    mCup.Init("", UI::kAnchorTopLeft, centre, belowMatrix + 0.5f * matrixTop);
    mLogo.Init("", UI::kAnchorTopLeft, centre, belowMatrix + 0.08f * matrixTop);
    mCascadeBar.Init("Cascade.tga", UI::kAnchorTopLeft, centre, static_cast<float>(Layout::GetPortraitHeight()));
    for (UI::UrlQuad& bean : mBeans) bean.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    float y = matrixTop;
    // Stacks the lines from the bottom edge towards smaller y. The height is read after Init,
    // which names the texture.
    for (UI::Quad& line : mLines) {
        line.Init("MatrixLine.tga", UI::kAnchorTopLeft, centre, y);
        y -= line.GetHeight();
    }
    return true;
}

bool DoniraFinisherAnimationView::Release() {
    CoBaseView::Release();
    ForEachAnimatedQuad([](UI::Quad& quad) {
        quad.ClearBehaviors();
        quad.Release();
    });
    for (UI::Quad& line : mLines) line.Release();
    // The quads owned the tweeners and have just cleared them, so these pointers must not outlive
    // the call.
    mDrop = mSway = nullptr;
    mCupGrow = mLogoGrow = nullptr;
    for (PositionTweener*& move : mBeanMoves) move = nullptr;
    return true;
}

bool DoniraFinisherAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool DoniraFinisherAnimationView::Hide() {
    CoBaseView::Hide();
    // Reset also unregisters, so a hidden view gets no more ticks.
    Reset();
    return true;
}

void DoniraFinisherAnimationView::OnStart() {
    // Reset hides the quads but leaves the stage and the once-per-start flags alone, so they are
    // set back here.
    mStage = kPour;
    mStageMs = 0;
    mBonusShown = false;
    mSponsorShown = false;
    // Textures come before the sizes below, because Aspect reads the picture's dimensions.
    mSheet.SetTexture("Coffee.png", true);
    mCup.SetTexture("Coffee_Cup.png", false);
    mLogo.SetTexture("Coffee_Break.png", false);
    for (UI::UrlQuad& bean : mBeans) bean.SetTexture("Coffee_Bean.png", true);

    const int32_t corner = Layout::GetMatrixCornerX();
    const int32_t right = Layout::GetMatrixRightX();
    const int32_t belowMatrix = Layout::GetAboveMatrixY();
    const int32_t matrixTop = Layout::GetMatrixBottomEdgeY();
    mFill.SetSize(static_cast<float>(right - corner), 0.0f);
    mCup.SetSize(1.0f, 1.0f);
    mLogo.SetSize(1.0f, 1.0f);
    // The arguments run left, right, smaller y, larger y. A cascade narrows these rects, so the
    // sheet and the beans get the whole matrix back for each run.
    mSheet.SetClipRect(corner, right, belowMatrix, matrixTop);
    for (UI::UrlQuad& bean : mBeans) bean.SetClipRect(corner, right, belowMatrix, matrixTop);

    const float c = static_cast<float>(Layout::GetCellSize());
    const float width = static_cast<float>(Layout::GetMatrixWidth());
    // With 32-pixel cells and a picture of aspect 1.5 the sheet is 480 by 720.
    mSheet.SetSize(15.0f * c, 15.0f * c * Aspect(mSheet));
    if (mDrop) {
        mDrop->Setup(kDropMs, 0, matrixTop, 0, static_cast<int32_t>(static_cast<float>(belowMatrix) - mSheet.GetHeight()));
        mDrop->Start();
    }
    if (mSway) {
        // The sheet's left edge swings between the matrix corner and corner - 15 cells + 1.21
        // widths. For a matrix ten cells wide that is 2.9 cells left of the corner, where the
        // 15-cell sheet still reaches 12.1 cells to the right, so neither side of the matrix is
        // bared.
        mSway->Setup(kSwayMs, corner, 0, static_cast<int32_t>(static_cast<float>(corner) - 15.0f * c + 1.21f * width), 0);
        mSway->mLoopsLeft = 7;
        mSway->Start();
    }
    if (mCupGrow) {
        mCupGrow->Setup(kGrowMs, 1.0f, 1.0f, 10.0f * c, 10.0f * c * Aspect(mCup));
        mCupGrow->Start();
    }
    if (mLogoGrow) {
        mLogoGrow->Setup(kGrowMs, 1.0f, 1.0f, 10.0f * c, 10.0f * c * Aspect(mLogo));
        mLogoGrow->Start();
    }
    for (int32_t i = 0; i < kBeanCount; ++i) {
        PositionTweener* move = mBeanMoves[i];
        if (!move) continue;
        const int32_t x = static_cast<int32_t>(static_cast<float>(corner) + width * kBeanColumns[i]);
        // The beans travel against the sheet, towards larger y, and x is the same at both ends so
        // that they move straight. With a width of 320, bean 1 runs at corner + 64.
        move->Setup(kBeanMs, x, static_cast<int32_t>(static_cast<float>(belowMatrix) - 3.0f * c * Aspect(mBeans[i])), x,
                    matrixTop);
        move->mLoopsLeft = 1;
        move->mStartDelayMs = kBeanDelays[i];
        move->Start();
    }
    mLogo.SetVisible(true);
    mCup.SetVisible(true);
    for (UI::UrlQuad& bean : mBeans) bean.SetVisible(true);
    mSheet.SetVisible(true);
    mFill.SetVisible(true);
    // The test keeps a restart without a Reset in between from registering twice.
    if (!IsRegistered()) Register();
}

void DoniraFinisherAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    ForEachAnimatedQuad([](UI::Quad& quad) { quad.SetVisible(false); });
    for (UI::Quad& line : mLines) line.SetVisible(false);
}

void DoniraFinisherAnimationView::OnPause() {
    ForEachAnimatedQuad([](UI::Quad& quad) { quad.Pause(); });
}

void DoniraFinisherAnimationView::OnResume() {
    ForEachAnimatedQuad([](UI::Quad& quad) { quad.Resume(); });
}

void DoniraFinisherAnimationView::Update(int64_t, int32_t tickMs) {
    // While paused, neither the stage time nor the cascade row advances.
    if (!UpdatePauseState()) return;
    mStageMs += tickMs;
    switch (mStage) {
    case kPour: {
        // The fill stands on the matrix's bottom edge, so its height is the distance to the
        // sheet's y plus a small overlap. The cap stops it just over the matrix height while the
        // sheet moves on beyond.
        const float follow = std::max(0.0f, mFill.GetY() - mSheet.GetY() + Layout::ApplyContentScale(2.0f));
        mFill.SetSize(mFill.GetWidth(),
                      std::min(follow, static_cast<float>(Layout::GetMatrixHeight()) + Layout::ApplyContentScale(5.0f)));
        if (mStageMs >= kPourMs) {
            mStage = kPause;
            mStageMs = 0;
        }
        break;
    }
    case kPause:
        if (mStageMs < kPauseMs) break;
        mStage = kCascade;
        mStageMs = 0;
        mCascadeRow = kFirstCascadeRow;
        // Keeps the message to one per start; the flag is set even when there is no server to send
        // to.
        if (!mSponsorShown) {
            mSponsorShown = true;
            if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
                game->MessageSend(kGameMsgCascadeBegins, this);
        }
        break;
    // One row per tick, whatever tickMs is, so the sweep's length follows the tick rate: rows 20
    // down to -13 take 34 ticks.
    case kCascade: StepCascade(); break;
    case kAfterCascade:
        if (mStageMs <= kEndAfterMs) break;
        mStageMs = 0;
        // Unregistered before Finish, so that this stage does not come round again and finish
        // twice.
        if (IsRegistered()) Unregister();
        Finish();
        break;
    default: break;
    }
}

void DoniraFinisherAnimationView::StepCascade() {
    const int32_t r = mCascadeRow;
    // The score is added here, not only shown, so a run that is reset before row 5 never reaches
    // it. An animator of another type gives 0 points, and the pop-up is still sent.
    if (!mBonusShown && r == kBonusRow) {
        mBonusShown = true;
        auto* donira = dynamic_cast<VududaDezor::FinisherDonira*>(GetAnimator());
        const int32_t points = donira ? donira->AddBonusScore() : 0;
        FinisherBonusPopUp::Send(points, Layout::GetCenterXf(), DoniraRowY(kBonusPopUpRow));
    }
    mCascadeBar.SetVisible(true);
    mCascadeBar.SetPosition(static_cast<float>(Layout::GetCenterX()), DoniraRowY(r));
    if (r >= 0 && r < kLineCount) mLines[r].SetVisible(true);
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (int32_t d = 0; d <= 4; ++d) {
        const int32_t index = r + d;
        // r runs on below zero, so this also keeps the index inside the array.
        if (index < 1 || index > 20) continue;
        UI::Quad& line = mLines[index];
        const float texture = Layout::ApplyContentScale(static_cast<float>(line.GetImageWidth()));
        if (texture > 0.0f) line.SetScale(static_cast<float>(2 * d + 2) * cell / texture, 1.0f, true);
    }
    mCascadeRow = r - 1;
    // Row -12 is still a normal step; the one with r = -13 ends the sweep.
    if (r < kLastCascadeRow) {
        mCascadeBar.SetVisible(false);
        mSheet.SetVisible(false);
        mFill.SetVisible(false);
        mStage = kAfterCascade;
        mStageMs = 0;
        return;
    }
    // The wipe trails the bar by four rows, cutting at the line that has just reached full width.
    // It begins at r = 16 with row 20.
    if (r + 4 > 20) return;
    const float y = DoniraRowY(r + 4);
    const int32_t top = static_cast<int32_t>(y);
    mSheet.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), top, Layout::GetMatrixBottomEdgeY());
    // Once r + 4 drops below row 0 the difference can turn negative, so the height is held at
    // zero.
    mFill.SetSize(mFill.GetWidth(), std::max(0.0f, mFill.GetY() - y));
    mCup.SetClipRect(0, static_cast<int32_t>(Layout::GetPortraitWidth()), top,
                     static_cast<int32_t>(Layout::GetPortraitHeight()));
    mLogo.SetClipRect(0, static_cast<int32_t>(Layout::GetPortraitWidth()), top,
                      static_cast<int32_t>(Layout::GetPortraitHeight()));
    for (UI::UrlQuad& bean : mBeans)
        bean.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), top, Layout::GetMatrixBottomEdgeY());
}

} // namespace Zazi::RivoriApp
