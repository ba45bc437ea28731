/*
 * Flies an elf in, lets it hover and drop gifts while the power-up paints the matrix row by row,
 * then flies it out and has the colours restored. Step drives this as a chain of phases, most of
 * which end when the elf has no running tween. Painting is a loop through the engine's messages:
 * Step calls PaintRow, the power-up reports the row, HandleMessage flashes its cells, and the next
 * row waits until those flashes end. Activate reads the tuning values and builds the lasting fades
 * and pulses, so it has to run before OnStart.
 */
#include "animations/views/Christmas15AnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpChristmas15.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kElfBank = "POWERUP_HOLIDAY_ELFFY";
constexpr const char* kElfImage = "christmas_elf.png";
constexpr const char* kElfFlameImage = "flame0001.png";
constexpr const char* kElfLightImages[] = {"lightBlue.png", "lightGreen.png", "lightOrange.png", "lightPurple.png",
                                           "lightYellow.png"};
// Offsets from the elf's top-left corner in per cent of its size: the two flames, then the lights.
constexpr float kElfOffsets[][2] = {{42, 102}, {77, 93}, {14, 80}, {51, 80}, {18, 84}, {46, 82}, {74, 78}};
constexpr const char* kWhiteFlash = "MinoWhiteFull.tga";
constexpr const char* kRedFlash = "MinoRedFull.tga";

using UI::Easing::AlphaTweener;
using UI::Easing::PositionTweener;
using UI::Easing::ScaleTweener;

// A there-and-back move of one coordinate of the elf, repeated.
PositionTweener* MakeFloat(int32_t durationMs, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t repeats,
                           bool moveX) {
    // Each tween writes a single axis, which lets Hover run a sideways and an upright one on the
    // elf together without either overwriting the other.
    PositionTweener* move = PositionTweener::Create();
    move->SetEasing(UI::Easing::kSine, UI::Easing::kInOut);
    move->mPlayMode = UI::Easing::kPingPong;
    move->mLoopsLeft = repeats;
    move->mAnimateX = moveX;
    move->mAnimateY = !moveX;
    move->Setup(static_cast<float>(durationMs), x0, y0, x1, y1);
    return move;
}

} // namespace

// mQuads lists the two flames first and then the five lights. Activate chooses image and offset by
// that index, so this order must match kElfOffsets.
Christmas15AnimationView::Christmas15AnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager),
      mQuads{&mFlame1, &mFlame2, &mLights[0], &mLights[1], &mLights[2], &mLights[3], &mLights[4]} {}

Christmas15AnimationView::~Christmas15AnimationView() {
    Listen(false);
    if (IsRegistered()) Unregister();
}

int32_t Christmas15AnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void Christmas15AnimationView::Listen(bool on) {
    // Asking for the state already held does nothing, so the handler is neither added twice nor
    // removed twice.
    if (on == mListening) return;
    Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer();
    if (!engine) {
        mListening = false;
        return;
    }
    if (on) {
        engine->AddHandler(this, VududaDezor::kMsgEffectCellReached, false, 0);
    } else {
        engine->RemoveHandler(this, VududaDezor::kMsgEffectCellReached, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool Christmas15AnimationView::Init() {
    CoBaseView::Init();
    mElf.InitFromMesh(UI::kAnchorTopCenter, kLayer, UI::kFlipNone, nullptr);
    // Clearing first keeps a repeated Init from adding to the old boxes. The pool takes mGiftCount
    // as it stands now; Activate may change that number later, and DropGifts then uses the smaller
    // of the two.
    mGifts.clear();
    for (int32_t i = 0; i < mGiftCount; ++i) {
        mGifts.push_back(std::make_unique<UI::UrlQuad>());
        mGifts.back()->InitFromMesh(UI::kAnchorTopCenter, kLayer, UI::kFlipNone, nullptr);
    }
    for (UI::Quad& flash : mFlashes) flash.InitFromMesh(UI::kAnchorCenter, kFlashLayer, UI::kFlipNone, nullptr);
    for (UI::UrlQuad* quad : mQuads) quad->InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    ViewSounds::LoadBank(kElfBank);
    return true;
}

bool Christmas15AnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mElf.Init("", UI::kAnchorTopLeft, 0, 0);
    mElf.SetTexture(kElfImage, false);
    // The flames and lights below are placed in per cent of the elf's size, so the elf must have
    // its image's size before they are.
    mElf.FitToImage();
    for (size_t i = 0; i < mGifts.size(); ++i) {
        UI::UrlQuad& gift = *mGifts[i];
        gift.Init("", UI::kAnchorTopLeft, 0, 0);
        gift.SetTexture(i % 2 == 1 ? "giftbox_01.png" : "giftbox_02.png", false);
        // A box can start above this area, and the clip hides it until it falls in.
        gift.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                         Layout::GetMatrixBottomEdgeY());
        gift.ClearBehaviors();
        gift.FitToImage();
    }
    const float width = mElf.GetWidth();
    const float height = mElf.GetHeight();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        UI::UrlQuad& quad = *mQuads[i];
        // A restart activates the view again: the fades of the last game go first.
        quad.ClearBehaviors();
        quad.Init("", UI::kAnchorTopLeft, 0, 0);
        quad.SetTexture(i < 2 ? kElfFlameImage : kElfLightImages[i - 2], false);
        quad.FitToImage();
        quad.SetParent(&mElf);
        // The position is relative to the elf, so the quad travels with it. For an elf 200 wide
        // and 300 high, the first flame lies at 42% and 102%, that is at 84, 306, just under the
        // lower edge.
        quad.SetPosition(UI::kAnchorTopLeft, kElfOffsets[i][0] / 100.0f * width, kElfOffsets[i][1] / 100.0f * height);
    }
    for (int32_t i = 0; i < kLightCount; ++i) {
        // The fades are made once per activation. Step starts them again one by one, which
        // staggers the lights, and Finish stops them.
        mLightFades[i] = new AlphaTweener();
        mLightFades[i]->SetEasing(UI::Easing::kExpo, UI::Easing::kInOut);
        mLightFades[i]->Start(kLightFadeMs, 0, 255);
        mLightFades[i]->mPlayMode = UI::Easing::kPingPong;
        mLightFades[i]->mLoopsLeft = -1;
        // A fade the light does not accept is forgotten, so any pointer left here belongs to a
        // behaviour the light holds.
        if (!mLights[i].AddBehavior(mLightFades[i])) mLightFades[i] = nullptr;
    }

    // The second argument is the value used when the definition does not give one.
    mAppearanceMs = GetIntParam(u"SantaAppearanceTime", 250);
    mDisappearanceMs = GetIntParam(u"SantaDisappearanceTime", 250);
    mFloatMs = GetIntParam(u"SantaFloatTime", 1000);
    mGiftCount = GetIntParam(u"TotalGifts", 5);
    mFloatCycles = GetIntParam(u"FloatCycles", 3);
    mRowsToPaint = GetIntParam(u"totalAffectedRows", 20);
    mAppearanceY = static_cast<int32_t>(Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"SantaAppearanceY", 85))));
    mPulseMs = GetIntParam(u"QuakeAnimTime", 100);

    for (int32_t i = 0; i < kFlashCount; ++i) {
        UI::Quad& flash = mFlashes[i];
        flash.ClearBehaviors();
        flash.Init(kWhiteFlash, UI::kAnchorTopLeft, 0, 0);
        const float flashWidth = flash.GetWidth();
        // The pulse runs between one and two block widths, whatever the image's size. A 64 wide
        // image with blocks of 32 gives u = 0.5, so the scale swings between 0.5 and 1. An image
        // without a width falls back to 1 and avoids a division by zero.
        const float u = flashWidth > 0 ? static_cast<float>(Layout::GetBlockSize()) / flashWidth : 1.0f;
        mPulses[i] = ScaleTweener::Create();
        mPulses[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mPulses[i]->mPlayMode = UI::Easing::kPingPong;
        // Start with arguments stores the duration and range, and the Stop after it leaves the
        // pulse idle until FlashRow starts it for a cell.
        mPulses[i]->Start(static_cast<float>(mPulseMs), u, u, 2.0f * u, 2.0f * u);
        mPulses[i]->Stop();
        if (!flash.AddBehavior(mPulses[i])) mPulses[i] = nullptr;
    }
    mElf.ClearBehaviors();
    mElf.FitToImage();
    return true;
}

bool Christmas15AnimationView::Release() {
    CoBaseView::Release();
    mElf.ClearBehaviors();
    mElf.Release();
    for (auto& gift : mGifts) {
        gift->ClearBehaviors();
        gift->Release();
    }
    mGifts.clear();
    for (UI::Quad& flash : mFlashes) {
        flash.ClearBehaviors();
        flash.Release();
    }
    for (UI::UrlQuad* quad : mQuads) {
        quad->ClearBehaviors();
        quad->Release();
    }
    // The quads dropped these tweeners in ClearBehaviors above, so the pointers must not outlive
    // them.
    for (auto& fade : mLightFades) fade = nullptr;
    for (auto& pulse : mPulses) pulse = nullptr;
    ViewSounds::UnloadBank(kElfBank);
    return true;
}

void Christmas15AnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // Only the flashes, flames and lights are hidden here; the elf and the gifts are hidden by
    // Finish.
    for (UI::Quad& flash : mFlashes) flash.SetVisible(false);
    for (UI::UrlQuad* quad : mQuads) quad->SetVisible(false);
}

void Christmas15AnimationView::OnPause() {
    mElf.Pause();
    for (auto& gift : mGifts) gift->Pause();
    for (UI::Quad& flash : mFlashes) flash.Pause();
    for (UI::UrlQuad* quad : mQuads) quad->Pause();
}

void Christmas15AnimationView::OnResume() {
    mElf.Resume();
    for (auto& gift : mGifts) gift->Resume();
    for (UI::Quad& flash : mFlashes) flash.Resume();
    for (UI::UrlQuad* quad : mQuads) quad->Resume();
}

void Christmas15AnimationView::OnStart() {
    for (UI::UrlQuad& light : mLights) light.SetVisible(true);
    mFlame1.SetVisible(true);
    mFlame2.SetVisible(true);
    mElf.SetVisible(true);
    const float width = mElf.GetWidth();
    const int32_t y = mAppearanceY;
    PositionTweener* entrance = PositionTweener::Create();
    entrance->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    // The elf starts one portrait width plus its own width to the left: -420 for a screen of 320
    // and an elf of 100. It stops 14 right of the centre, exactly where the sway in Hover begins,
    // so there is no jump between the two.
    entrance->Setup(static_cast<float>(mAppearanceMs),
                    static_cast<int32_t>(-static_cast<float>(Layout::GetPortraitWidth()) - width), y,
                    static_cast<int32_t>(Layout::GetCenterXf() + 14.0f), y);
    if (mElf.AddBehavior(entrance)) entrance->Start();
    ViewSounds::Play("SFX_Elffy_Hover");
    mPhase = kPhaseStart;
    mPhaseMs = 0;
    mLightMs = 0;
    mNextRow = 0;
    mNextLight = 0;
    mFlashesInUse = 0;
    // The view must be listening before the first PaintRow, or that row's flashes would be missed.
    Listen(true);
    if (!IsRegistered()) Register();
}

// With no flash in use the answer is true, and a missing pulse counts as ended.
bool Christmas15AnimationView::AreFlashesDone() {
    for (int32_t i = 0; i < mFlashesInUse; ++i) {
        if (mPulses[i] && mPulses[i]->IsRunning()) return false;
    }
    return true;
}

void Christmas15AnimationView::UpdateFlashes() {
    // Finished flashes are hidden from the front up to the first one still running. The count
    // drops to 0 only when all have ended, because FlashRow appends at that index. With ten in use
    // and the first four done, four are hidden and the count stays ten.
    int32_t i = 0;
    for (; i < mFlashesInUse; ++i) {
        if (mPulses[i] && mPulses[i]->IsRunning()) break;
        mFlashes[i].SetVisible(false);
    }
    if (i == mFlashesInUse) mFlashesInUse = 0;
}

void Christmas15AnimationView::Hover() {
    const float centre = Layout::GetCenterXf();
    // The bob starts from the height at which the entrance left the elf and rises 7 from there, in
    // half the time the sway takes.
    const int32_t x = static_cast<int32_t>(mElf.GetLocalX());
    const int32_t y = static_cast<int32_t>(mElf.GetLocalY());
    const int32_t repeats = mFloatCycles - 1;
    PositionTweener* sway = MakeFloat(mFloatMs, static_cast<int32_t>(centre + 14.0f), y,
                                      static_cast<int32_t>(centre - 14.0f), y, repeats, true);
    PositionTweener* bob = MakeFloat(mFloatMs / 2, x, y, x, y - 7, repeats, false);
    if (mElf.AddBehavior(sway)) sway->Start();
    if (mElf.AddBehavior(bob)) bob->Start();
}

void Christmas15AnimationView::DropGifts() {
    ViewSounds::Play("SFX_Elffy_GiftDrop");
    // Only the boxes made at Init can fall, and a count of none (or less) from the definition
    // divides nothing.
    const int32_t count = std::min(mGiftCount, static_cast<int32_t>(mGifts.size()));
    if (count <= 0) return;
    const float x0 = static_cast<float>(Layout::GetMatrixCornerX()) + Layout::ApplyContentScale(20.0f);
    const int32_t s = static_cast<int32_t>(Layout::ApplyContentScale(500.0f)) / 100;
    // The draws come from a local generator started from the engine's seed, so they do not advance
    // the engine's own sequence.
    const uint32_t seed = GetEngine() ? GetEngine()->GetRand().GetSeed() : 0;
    for (int32_t i = 0; i < count; ++i) {
        UI::UrlQuad& gift = *mGifts[static_cast<size_t>(i)];
        gift.SetVisible(true);
        RivoriCore::RivoriRand random(seed);
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        // Multiplying before dividing spreads the boxes over the full width in whole steps. A
        // matrix 320 wide with five boxes gives offsets of 0, 64, 128, 192 and 256.
        const float x = x0 + static_cast<float>(i * Layout::GetMatrixWidth() / count);
        // The unsigned product may wrap, but the remainder still keeps this part between 0 and 99.
        const float y = static_cast<float>((static_cast<uint32_t>(s) * r1) % 100u) +
                        static_cast<float>(Layout::GetAboveMatrixY()) -
                        Layout::ApplyContentScale(60.0f) * static_cast<float>(r2 % static_cast<uint32_t>(count));
        PositionTweener* fall = PositionTweener::Create();
        fall->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
        fall->Setup(kGiftFallMs, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x),
                    static_cast<int32_t>(y) + Layout::GetMatrixHeight());
        if (gift.AddBehavior(fall)) fall->Start();
        AlphaTweener* fade = new AlphaTweener();
        fade->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
        // Fall and fade last equally long, so a box has vanished by the time it has dropped one
        // matrix height.
        fade->Start(kGiftFallMs, 255, 0);
        if (gift.AddBehavior(fade)) fade->Start();
    }
}

void Christmas15AnimationView::Exit() {
    // The hover tweens have to go first, or they would keep pulling the elf while it leaves.
    mElf.ClearBehaviors();
    PositionTweener* exit = PositionTweener::Create();
    exit->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    exit->Setup(static_cast<float>(mDisappearanceMs), static_cast<int32_t>(mElf.GetLocalX()),
                static_cast<int32_t>(mElf.GetLocalY()),
                static_cast<int32_t>(static_cast<float>(Layout::GetMatrixWidth()) * 0.5f + mElf.GetWidth()), 0);
    // With the default of 250 ms the elf waits 125 ms and then moves for 250, so leaving takes 375
    // ms.
    exit->mStartDelayMs = mDisappearanceMs / 2;
    if (mElf.AddBehavior(exit)) exit->Start();
    ViewSounds::Stop("SFX_Elffy_Hover");
    ViewSounds::Play("SFX_Elffy_MoveOut");
}

void Christmas15AnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    // Finished flashes are cleared before the test below, so a new row begins again at the first
    // slot.
    UpdateFlashes();
    const bool flashesDone = AreFlashesDone();
    mPhaseMs += dtMs;
    mLightMs += dtMs;
    switch (mPhase) {
    case kPhaseStart:
        // One step passes here before the next phase starts testing whether the entrance has
        // ended.
        mPhase = kPhaseEntering;
        mPhaseMs = 0;
        break;
    case kPhaseEntering:
        if (!mElf.HasRunningBehavior()) {
            mPhaseMs = 0;
            mPhase = kPhasePainting;
            Hover();
            DropGifts();
        }
        break;
    case kPhasePainting:
        // Each row waits for the flashes of the row before it.
        if (!flashesDone || mPhaseMs < kRowWalkStartMs) break;
        // mPhaseMs is not reset between rows, so the start delay holds back the first row only.
        // After that the flashes alone set the pace, and a row without minos lets the next one
        // follow on the next step.
        if (mNextRow < mRowsToPaint) {
            auto* stripes = dynamic_cast<VududaDezor::PowerUpChristmas15*>(GetAnimator());
            const int32_t row = mNextRow++;
            if (stripes) stripes->PaintRow(row);
        } else {
            mPhaseMs = 0;
            mPhase = kPhaseLeaving;
            Exit();
        }
        break;
    case kPhaseLeaving:
        if (!mElf.HasRunningBehavior()) {
            mPhaseMs = 0;
            mPhase = kPhaseRestoring;
        }
        break;
    case kPhaseRestoring:
        if (!mElf.HasRunningBehavior()) {
            // The messages and RestoreColours come before Finish because the power-up is still
            // held here and is gone afterwards. The return matters too: the code below could start
            // a light's fade again after Finish has stopped it.
            RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectTakeModifier);
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
            RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineEliminate);
            if (auto* stripes = dynamic_cast<VududaDezor::PowerUpChristmas15*>(GetAnimator())) stripes->RestoreColours();
            Finish();
            return;
        }
        break;
    default: break;
    }
    // One light starts each time the stagger has passed, in whatever phase the view is, until all
    // are blinking.
    if (mNextLight < kLightCount && mLightMs > kLightStaggerMs) {
        if (mLightFades[mNextLight]) mLightFades[mNextLight]->Start();
        mLightMs = 0;
        ++mNextLight;
    }
    // The elf may have moved since the last step, and its flames and lights have to follow.
    for (UI::UrlQuad* quad : mQuads) quad->RefreshPosition();
}

void Christmas15AnimationView::FlashRow(int32_t row) {
    const auto* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // The row comes with the message: one outside the matrix has no cells to flash.
    if (!matrix || matrix->GetWidth() < 1 || !matrix->IsRowInside(row)) return;
    const char* image = row % 2 != 0 ? kWhiteFlash : kRedFlash;
    for (UI::Quad& flash : mFlashes) flash.SetTexture(image, true);
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    // The loop also ends when the flashes run out, so a row wider than the free slots leaves its
    // last cells without one.
    for (int32_t column = 0; column < matrix->GetWidth() && mFlashesInUse < kFlashCount; ++column) {
        // Empty cells take no slot, so flash index and column can differ.
        if (!matrix->GetMino(column, row)) continue;
        const int32_t index = mFlashesInUse++;
        UI::Quad& flash = mFlashes[index];
        // This is the middle of the cell, with rows counted upward from the bottom edge. With
        // blocks and cells of 32, column 2 and row 3 give 64 + 16 = 80 right of the corner and 96
        // + 16 = 112 above the bottom.
        flash.SetPosition(static_cast<float>(Layout::GetMatrixCornerX() + column * block + block / 2),
                          static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2));
        flash.SetVisible(true);
        if (mPulses[index]) mPulses[index]->Start();
    }
}

bool Christmas15AnimationView::HandleMessage(unsigned int id, void* data) {
    // Other messages go to the base; this one is consumed here. Its data is a number and not an
    // address, so a null pointer means row 0 and must not be turned away.
    if (id != VududaDezor::kMsgEffectCellReached) return BasePowerUpAnimationView::HandleMessage(id, data);
    ViewSounds::Play("SFX_Elffy_ChangeMinoColor");
    // The painting power-up carries the row in the payload word itself.
    FlashRow(RivoriCore::GetPayloadWordInt(data));
    return true;
}

void Christmas15AnimationView::Finish() {
    // Only a held power-up is completed, and only once: the base forgets it before its hook runs,
    // so a second Finish (the behaviour listener's end, a late step) finds nothing to complete.
    if (IsStarted() && GetAnimator()) ViewSounds::Play("SFX_Elffy_PostAnimCascade");
    BasePowerUpAnimationView::Finish();
    mElf.SetVisible(false);
    // The tweens of the elf and the gifts are made anew in each run and can be dropped. The
    // lights' fades come from Activate, so they are only stopped below.
    mElf.ClearBehaviors();
    for (auto& gift : mGifts) {
        gift->ClearBehaviors();
        gift->SetVisible(false);
    }
    for (UI::UrlQuad* quad : mQuads) quad->SetVisible(false);
    for (AlphaTweener* fade : mLightFades) {
        if (fade) fade->Stop();
    }
    Listen(false);
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
