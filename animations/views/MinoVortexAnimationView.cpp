/*
 * Plays the vortex as a chain of timed phases. OnStart reads the parameters, opens the vortex and
 * registers for ticks; Update then takes one fill mino from the animator per interval and gives it
 * to Launch, which sets a mino, a trail and a sparkle quad moving on their own tweens. The end of
 * a mino's flight comes back as a game message, and HandleMessage turns it into a placement sound.
 * Once the flights have had their time, EndRun reveals the real minos, hides the quads and
 * finishes.
 */
#include "animations/views/MinoVortexAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpMinoVortex.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kVortexBank = "POWERUP_MINO_VORTEX_BANK";
constexpr int32_t kVortexAtlases[] = {9, 10};
// By number, the minos, trails and sparkles lie between the two vortex images, with the dimming
// lowest.
constexpr int32_t kTopVortexLayer = 97;
constexpr int32_t kBottomVortexLayer = 92;
constexpr int32_t kMinoLayer = 95;
constexpr int32_t kTrailLayer = 96;
constexpr int32_t kSparkleLayer = 93;
constexpr int32_t kDimmingLayer = 88;
constexpr int32_t kLandingSounds = 12;
// These values index mDimming and also the mesh, anchor and size tables, so a change of order must
// be made in all of them.
enum Dimming : int32_t { kCentre = 0, kLeft = 1, kTop = 2, kRight = 3, kBottom = 4 };
// The mesh pivot and the screen anchor of each dimming quad, in the order above.
constexpr int32_t kDimmingMeshes[] = {UI::kAnchorCenter, UI::kAnchorLeftMiddle, UI::kAnchorTopCenter,
                                      UI::kAnchorRightMiddle, UI::kAnchorBottomCenter};
constexpr int32_t kDimmingAnchors[] = {UI::kAnchorCenter, UI::kAnchorLeftMiddle, UI::kAnchorTopCenter,
                                       UI::kAnchorRightMiddle, UI::kAnchorBottomCenter};

} // namespace

// The count of 2 must match the length of kVortexAtlases, as Init and Release walk the array by
// that count alone.
MinoVortexAnimationView::MinoVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : MinoVortexAnimationView(engine, manager,
                              VortexStyle{kTypeId, kVortexBank, kVortexAtlases, 2, "SFX_MV_VortexEffect_01",
                                          "SFX_MV_MinoPlacement_", true}) {}

// The style is copied, but its strings and atlas list are held as bare pointers, so a twin must
// pass data that outlives the view.
MinoVortexAnimationView::MinoVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                                                 const VortexStyle& style)
    : BasePowerUpAnimationView(engine, manager), mStyle(style) {}

void MinoVortexAnimationView::GetLaunchStart(float& x, float& y) {
    x = mTopVortex.GetX();
    y = mTopVortex.GetY();
}

// The message server holds a pointer to this view while it listens, so the handler has to go
// before the object does.
MinoVortexAnimationView::~MinoVortexAnimationView() {
    ListenForLandings(false);
    if (IsRegistered()) Unregister();
}

int32_t MinoVortexAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

const char* MinoVortexAnimationView::GetTrailTextureName(int32_t colour) {
    switch (colour) {
    case 0: return "minoTrail_yellow.tga";
    case 1: return "minoTrail_cyan.tga";
    case 2: return "minoTrail_purple.tga";
    case 3: return "minoTrail_orange.tga";
    case 4: return "minoTrail_blue.tga";
    case 5: return "minoTrail_green.tga";
    default: return "minoTrail_red.tga";
    }
}

// The vortex images are visited only when the style has them, because Init gives them no mesh
// otherwise. Release, OnPause and OnResume all go through here and so keep to that rule.
template <class Visit>
void MinoVortexAnimationView::ForEachQuad(Visit visit) {
    if (mStyle.mVortexQuads) {
        visit(mTopVortex);
        visit(mBottomVortex);
    }
    for (UI::Quad& quad : mDimming) visit(quad);
    for (int32_t i = 0; i < kRingSize; ++i) {
        visit(mMinos[i]);
        visit(mTrails[i]);
        visit(mSparkles[i]);
    }
}

// Repeated calls with the same value do nothing, so the handler is not added twice. mListening
// changes only after a server was found, which lets a later call try again if there was none.
void MinoVortexAnimationView::ListenForLandings(bool on) {
    if (on == mListening) return;
    Messaging::Server* game = GameFoundation::GameMessaging::GetServer();
    if (!game) return;
    if (on) {
        game->AddHandler(this, kGameMsgMinoLanded, false, 0);
    } else {
        game->RemoveHandler(this, kGameMsgMinoLanded, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool MinoVortexAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) {
        for (int32_t i = 0; i < mStyle.mAtlasCount; ++i) atlas->LoadAtlas(mStyle.mAtlases[i]);
    }
    CoBaseView::Init();
    ViewSounds::LoadBank(mStyle.mBank);
    for (int32_t i = 0; i < kDimmingCount; ++i)
        mDimming[i].InitFromMesh(kDimmingMeshes[i], kDimmingLayer, UI::kFlipNone, nullptr);
    if (mStyle.mVortexQuads) {
        mTopVortex.InitFromMesh(UI::kAnchorCenter, kTopVortexLayer, UI::kFlipNone, nullptr);
        mBottomVortex.InitFromMesh(UI::kAnchorCenter, kBottomVortexLayer, UI::kFlipNone, nullptr);
    }
    for (UI::Quad& quad : mMinos) quad.InitFromMesh(UI::kAnchorCenter, kMinoLayer, UI::kFlipNone, nullptr);
    // The trail hangs from its bottom centre while the mino turns about its middle, so giving both
    // the same position puts the trail's end on the mino's centre.
    for (UI::Quad& quad : mTrails) quad.InitFromMesh(UI::kAnchorBottomCenter, kTrailLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& quad : mSparkles) quad.InitFromMesh(UI::kAnchorCenter, kSparkleLayer, UI::kFlipNone, nullptr);
    return true;
}

bool MinoVortexAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    const float left = static_cast<float>(Layout::GetMatrixCornerX());
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    const float above = static_cast<float>(Layout::GetAboveMatrixY());
    const float below = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    // The five rectangles tile the screen without overlapping, so no strip is darkened twice: left
    // and right take the full height, top and bottom only the matrix's width. With a width of 640
    // and matrix edges at 100 and 540, the widths are 100, 440 and 100.
    const float sizes[kDimmingCount][2] = {
        {right - left, below - above}, {left, height}, {right - left, above}, {width - right, height},
        {right - left, height - below}};
    for (int32_t i = 0; i < kDimmingCount; ++i) {
        mDimming[i].Init("", kDimmingAnchors[i], 0.0f, 0.0f);
        mDimming[i].SetSize(sizes[i][0], sizes[i][1]);
    }
    // This quad is anchored to the screen's centre, so its Y is the distance from there to the
    // matrix's centre, less a small scaled correction.
    mDimming[kCentre].SetY(static_cast<float>(Layout::GetMatrixCenterY()) - Layout::GetCenterYf() -
                           Layout::ApplyContentScale(3.0f));
    for (int32_t i = 0; i < kRingSize; ++i) {
        mMinos[i].Init("MinoRedFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        mTrails[i].Init("minoTrail_red.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        mSparkles[i].Init("sparkle.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    }
    if (mStyle.mVortexQuads) {
        mTopVortex.Init("vortex_flare2.tga", UI::kAnchorCenter, 0.0f, 0.0f);
        mBottomVortex.Init("vortex_flare1.tga", UI::kAnchorCenter, 0.0f, 0.0f);
    }
    return true;
}

bool MinoVortexAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) {
        for (int32_t i = 0; i < mStyle.mAtlasCount; ++i) Atlas::GetInstance()->UnloadAtlas(mStyle.mAtlases[i]);
    }
    ListenForLandings(false);
    ForEachQuad([](UI::Quad& quad) {
        quad.ClearBehaviors();
        quad.Release();
    });
    ViewSounds::UnloadBank(mStyle.mBank);
    return true;
}

// The data is read as a row number only for the landing message; other messages, and a landing
// without data, go to the base class.
bool MinoVortexAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id != kGameMsgMinoLanded || !data) return BasePowerUpAnimationView::HandleMessage(id, data);
    const int32_t row = *static_cast<const int32_t*>(data);
    // The remainder is taken twice because % keeps the sign of a negative row. Row 0 gives 1, row
    // 12 wraps round to 1 again and row -1 gives 12, so the number stays within 1 to 12.
    const int32_t number = ((row % kLandingSounds) + kLandingSounds) % kLandingSounds + 1;
    char sound[40];
    // Two digits are used, so row 4 asks for the sound ending in 05. A prefix too long for the
    // buffer is cut off, not written past its end.
    std::snprintf(sound, sizeof(sound), "%s%02d", mStyle.mPlacementPrefix, number);
    ViewSounds::Play(sound);
    return true;
}

// The parameters must be read before OpenVortex, whose fades use mVortexFadeInTime, and the
// listener is in place before the first mino can land.
void MinoVortexAnimationView::OnStart() {
    ListenForLandings(true);
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // More minos than cells could never land anywhere, as the headless game counts them too.
    const int32_t cells = matrix ? matrix->GetWidth() * matrix->GetHeight() : 0;
    // Without a matrix there are no cells and the count becomes 0: the vortex still opens and
    // closes, but nothing is launched.
    mNumMinos = std::clamp(GetIntParam(u"numMinos", 7), 0, cells);
    mMinoAnimationTimeMs = GetIntParam(u"minoAnimationTimeMs", 1700);
    mMinoExplosionTimeMs = GetIntParam(u"minoExplosionTimeMs", 300);
    mMinoPukeIntervalMs = GetIntParam(u"minoPukeIntervalMs", 333);
    mVortexFadeInTime = GetIntParam(u"vortexFadeInTime", 750);
    mVortexFadeOutTime = GetIntParam(u"vortexFadeOutTime", 750);
    mMinoEntryCushion = GetIntParam(u"minoEntryCushion", 150);
    mMinoExitCushion = GetIntParam(u"minoExitCushion", 150);
    mSpawned = 0;
    mElapsedMs = 0;
    OpenVortex();
    mPhase = kEntry;
    if (!IsRegistered()) Register();
}

// Returns the dimming and the vortex images to a blank state. OpenVortex uses it to start clean
// and Reset to clear up; setting the rotation to zero lets the next full turn begin upright.
void MinoVortexAnimationView::HideVortexSet() {
    for (UI::Quad& quad : mDimming) {
        quad.ClearBehaviors();
        quad.SetVisible(false);
    }
    if (!mStyle.mVortexQuads) return;
    for (UI::Quad* vortex : {&mTopVortex, &mBottomVortex}) {
        vortex->ClearBehaviors();
        vortex->SetColor(0, 0, 0, 0);
        vortex->SetVisible(false);
        vortex->SetRotation(0.0f);
    }
}

void MinoVortexAnimationView::OpenVortex() {
    HideVortexSet();
    for (int32_t i : {kLeft, kTop, kRight, kBottom}) {
        mDimming[i].SetColor(0, 0, 0, 0);
        mDimming[i].SetVisible(true);
        // The top byte is the alpha: the surroundings fade to 180 of 255, while the centre quad
        // over the matrix stops at 60, leaving the board clearer than its frame.
        mDimming[i].ColorTo(0xB4000000u, mVortexFadeInTime, 0.0f);
    }
    mDimming[kCentre].SetColor(0, 0, 0, 0);
    mDimming[kCentre].SetVisible(true);
    mDimming[kCentre].ColorTo(0x3C000000u, mVortexFadeInTime, 0.0f);
    // Read by every vortex, used only by the one with images of its own.
    const int32_t offset = GetIntParam(u"vortexPositionYOffset", -50);
    if (mStyle.mVortexQuads) OpenVortexImages(offset);
    ViewSounds::Play(mStyle.mVortexSound);
    OnVortexOpened();
}

void MinoVortexAnimationView::OpenVortexImages(int32_t offset) {
    // The scaled offset is cut to a whole number, so the images sit on a full pixel; a scaled
    // -37.5 becomes -37.
    const float y = static_cast<float>(
        static_cast<int32_t>(Layout::ApplyContentScale(static_cast<float>(offset))));
    // The two images differ only in these values: the top one stays half transparent and turns
    // once a second, the bottom one is opaque and takes 3750 ms unless the parameters say
    // otherwise.
    const struct {
        UI::Quad* mQuad;
        uint32_t mColour;
        const char16_t* mScaleKey;
        const char16_t* mTurnKey;
        int32_t mTurnMs;
    } vortices[] = {{&mTopVortex, 0x80808080u, u"topVortexScale", u"topVortexRotationTimeMs", 1000},
                    {&mBottomVortex, 0xFFFFFFFFu, u"bottomVortexScale", u"bottomVortexRotationTimeMs", 3750}};
    for (const auto& v : vortices) {
        v.mQuad->SetVisible(true);
        v.mQuad->SetY(y);
        v.mQuad->SetSize(1.0f, 1.0f);
        v.mQuad->ColorTo(v.mColour, mVortexFadeInTime, 0.0f);
        const float scale = static_cast<float>(GetDoubleParam(v.mScaleKey, 1.0));
        v.mQuad->ScaleTo(scale, scale, mVortexFadeInTime, 0.0f);
        // The loop count of -1 keeps the image turning past its first round, until its behaviours
        // are cleared. No tween may be returned, hence the check.
        if (UI::Easing::RotateTweener* turn = v.mQuad->RotateTo(360.0f, GetIntParam(v.mTurnKey, v.mTurnMs), 0.0f))
            turn->mLoopsLeft = -1;
    }

}

// Only starts the fade and the shrinking. The images keep turning meanwhile, as their behaviours
// are not cleared until HideVortexSet runs.
void MinoVortexAnimationView::CloseVortex() {
    for (UI::Quad& quad : mDimming) quad.ColorTo(0x00000000u, mVortexFadeOutTime, 0.0f);
    if (mStyle.mVortexQuads) {
        for (UI::Quad* vortex : {&mTopVortex, &mBottomVortex}) {
            vortex->ColorTo(0x00000000u, mVortexFadeOutTime, 0.0f);
            vortex->SizeTo(1.0f, 1.0f, mVortexFadeOutTime, 0.0f);
        }
    }
    OnVortexClosing();
}

// Sets up one whole flight at once: the mino and its trail spiral to the cell, and the sparkle
// waits there. After this call the tweens do the work; Update does not touch the flight again.
void MinoVortexAnimationView::Launch(int32_t column, int32_t row, int32_t colour) {
    // The slots are used as a ring: -1 after a reset leads to 0, and 19 wraps to 0. With the
    // default times a flight and its sparkle last 2000 ms and a mino starts every 333 ms, so about
    // seven of the twenty slots are busy.
    const int32_t slot = mSlot + 1 < kRingSize ? mSlot + 1 : 0;
    mSlot = slot;
    UI::Quad& mino = mMinos[slot];
    UI::Quad& trail = mTrails[slot];
    UI::Quad& sparkle = mSparkles[slot];
    // A slot still in flight is taken over: its old tweens go, so a long run never fills the
    // quads' nine behaviour places.
    for (UI::Quad* quad : {&mino, &trail, &sparkle}) quad->ClearBehaviors();
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    const float targetX = static_cast<float>(static_cast<int32_t>(static_cast<float>(centre.x) + Layout::ApplyContentScale(2.0f)));
    const float targetY = static_cast<float>(static_cast<int32_t>(static_cast<float>(centre.y) + Layout::ApplyContentScale(2.0f)));
    float startX = 0.0f;
    float startY = 0.0f;
    GetLaunchStart(startX, startY);

    mino.SetTexture(GetMinoTextureName(colour), true);
    mino.SetPosition(startX, startY);
    mino.SetSize(1.0f, 1.0f);
    mino.SetVisible(true);
    trail.SetTexture(GetTrailTextureName(colour), true);
    trail.SetPosition(startX, startY);
    trail.SetSize(1.0f, 1.0f);
    trail.SetVisible(true);
    // The trail starts fully transparent and gains its colour over the flight, so no streak shows
    // at the vortex itself.
    trail.SetColor(255, 255, 255, 0);
    sparkle.SetPosition(targetX, targetY);
    sparkle.SetColor(255, 255, 255, 255);
    sparkle.SetScale(1.0f, 1.0f, false);
    sparkle.SetVisible(false);

    const int32_t turns = GetIntParam(u"minRevolutions", 1);
    const int32_t curve = GetIntParam(u"interpolationType", 8);
    const int32_t easing = GetIntParam(u"easingType", 0);
    const int32_t flight = mMinoAnimationTimeMs;
    // The end message carries the address of this element, not its value, so the row must be kept
    // in a member that is still there when the flight ends. Each slot has its own, or a later
    // launch would change the row of a mino still in the air.
    mLandingRows[slot] = row;
    if (UI::Easing::SpiralTweener* spiral = mino.SpiralTo(targetX, targetY, flight, 0.0f, 1)) {
        spiral->mRevolutions = turns;
        spiral->mRotateAlong = true;
        spiral->SetFinalRotation(0.0f);
        spiral->SetEasing(curve, easing);
        // Only the mino's spiral reports its end; the trail flies for the same time, and a message
        // from it too would play the placement sound twice.
        spiral->SetEndMessage(kGameMsgMinoLanded, &mLandingRows[slot]);
    }
    if (UI::Easing::SpiralTweener* spiral = trail.SpiralTo(targetX, targetY, flight, 0.0f, 1)) {
        // Turns, curve and flight time match the mino's, which keeps the streak attached to it all
        // the way.
        spiral->mRevolutions = turns;
        spiral->mRotateAlong = true;
        spiral->SetEasing(curve, easing);
    }
    if (UI::Easing::ColorTweener* fade = trail.ColorTo(0xFFFFFFFFu, flight, 0.0f)) fade->SetEasing(curve, easing);
    // Shown now, hidden once its flight is over.
    trail.SetVisible(true, 0, flight);
    if (UI::Easing::ColorTweener* flash = sparkle.ColorTo(0x00FFFFFFu, mMinoExplosionTimeMs, 0.0f))
        flash->SetEasing(UI::Easing::kExpo, UI::Easing::kOut);
    const float grow = static_cast<float>(GetDoubleParam(u"minoExplosionEndScale", 3.0));
    if (UI::Easing::ScaleTweener* swell = sparkle.ScaleTo(grow, grow, mMinoExplosionTimeMs, 0.0f))
        swell->SetEasing(UI::Easing::kExpo, UI::Easing::kOut);
    sparkle.SetVisible(true, flight, 0);

    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float mid = static_cast<float>(GetDoubleParam(u"midTweenMinoScale", 2.0));
    // The size changes in two halves: with the default 1700 ms the mino grows for 850 ms to 2.4
    // times the block size, then shrinks for 850 ms to 1.2 times.
    const int32_t half = flight / 2;
    mino.SizeTo(mid * 1.2f * block, mid * 1.2f * cell, half, 0.0f);
    UI::Easing::SizeTweener* land = UI::Easing::SizeTweener::Create();
    // The start size is given outright, because the growing tween has only just begun and the
    // quad's present size would be wrong for the second half.
    land->Setup(static_cast<float>(half), mid * 1.2f * block, mid * 1.2f * cell, 1.2f * block, 1.2f * cell);
    // The delay holds the shrinking back until the growing is over; otherwise both would set the
    // size at the same time.
    land->mStartDelayMs = half;
    land->mDelayMs = half;
    if (mino.AddBehavior(land)) land->Start();
    // The same parameter as for the mino, but with a default of 0.5, so by default the trail
    // reaches 0.6 halfway and 1.2 on landing. A value given in the parameters applies to both.
    const float trailMid = static_cast<float>(GetDoubleParam(u"midTweenMinoScale", 0.5)) * 1.2f;
    trail.ScaleTo(trailMid, trailMid, half, 0.0f);
    UI::Easing::ScaleTweener* settle = UI::Easing::ScaleTweener::Create();
    settle->Start(static_cast<float>(half), trailMid, trailMid, 1.2f, 1.2f);
    settle->mStartDelayMs = half;
    settle->mDelayMs = half;
    if (trail.AddBehavior(settle)) settle->Start();
}

// The placed minos are revealed before the flying ones are hidden, so the cells do not look empty
// in between.
void MinoVortexAnimationView::EndRun() {
    mElapsedMs = 0;
    if (auto* vortex = dynamic_cast<VududaDezor::PowerUpMinoVortex*>(GetAnimator())) vortex->RevealFillMinos();
    for (int32_t i = 0; i < kRingSize; ++i) {
        for (UI::Quad* quad : {&mMinos[i], &mTrails[i], &mSparkles[i]}) {
            quad->ClearBehaviors();
            quad->SetVisible(false);
        }
    }
    ListenForLandings(false);
    Finish();
    if (IsRegistered()) Unregister();
    Reset();
}

void MinoVortexAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mPhase = kIdle;
    mNumMinos = 0;
    mSpawned = 0;
    // Launch moves on before it uses a slot, so -1 makes the next run begin with slot 0.
    mSlot = -1;
    HideVortexSet();
}

// The quads' tweens do not run on mElapsedMs, so they have to be paused as well, or flights would
// go on while the phases stand still.
void MinoVortexAnimationView::OnPause() {
    ForEachQuad([](UI::Quad& quad) { quad.Pause(); });
}

void MinoVortexAnimationView::OnResume() {
    ForEachQuad([](UI::Quad& quad) { quad.Resume(); });
}

void MinoVortexAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    // The phases run as entry, spawning, exit cushion, last flight and fade-out, which is not the
    // order of their enum values, so they must not be compared by size.
    switch (mPhase) {
    case kEntry:
        if (mElapsedMs < mMinoEntryCushion) break;
        mElapsedMs = 0;
        mPhase = kSpawning;
        break;
    case kSpawning:
        if (mElapsedMs < mMinoPukeIntervalMs) break;
        mElapsedMs = 0;
        if (mSpawned < mNumMinos) {
            auto* vortex = dynamic_cast<VududaDezor::PowerUpMinoVortex*>(GetAnimator());
            if (!vortex) break;
            const VududaDezor::PowerUpMinoVortex::FillMino fill = vortex->PlaceFillMino();
            // A try that found no cell counts too, so a full board cannot keep the spawning phase
            // going.
            ++mSpawned;
            // Nowhere left to fill: nothing flies, as nothing was placed.
            if (fill.mCell.mColumn >= 0) Launch(fill.mCell.mColumn, fill.mCell.mRow, fill.mColour);
        } else {
            // Reached one full interval after the last mino, when the count is found to be
            // complete.
            mPhase = kExitCushion;
        }
        break;
    case kExitCushion:
        // The clock is not set back from here on, so the last three limits all count from the end
        // of spawning. By default these are 150, 1700 and 900 ms: the fade-out limit has already
        // passed when its phase begins, and the run ends on the next tick.
        if (mElapsedMs < mMinoExitCushion) break;
        CloseVortex();
        mPhase = kLastFlight;
        break;
    case kLastFlight:
        if (mElapsedMs < mMinoAnimationTimeMs) break;
        mPhase = kFadeOut;
        break;
    case kFadeOut:
        if (mElapsedMs < mVortexFadeOutTime + mMinoExitCushion) break;
        EndRun();
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
