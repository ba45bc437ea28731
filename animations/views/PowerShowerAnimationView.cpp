/*
 * Plays the starfall finisher in three stages timed by Update: the aurora flickers, the stars are
 * launched, and the engine is told to let the board fall, which is then watched until it has
 * settled. The finisher's mPhase follows the stages as 0, 1 and 2. During a run, landing messages
 * from the engine start bursts from a fixed set of child views, and each burst times and hides
 * itself. Init makes the tweens and Activate lays out the stars, so both have to come before
 * OnStart.
 */
#include "animations/views/PowerShowerAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/core/GameTypes.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FinisherPowerShower.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

using UI::Easing::AlphaSegment;

// The collision frames by number, made once: a burst changes its picture every other tick.
const irr::core::stringc& CollisionFrameName(int32_t frame) {
    // The first picture is listed twice so that frame numbers can count from 1. Numbers outside
    // the table are held to its ends: -1 gives collision01 and 9 gives collision06.
    static const irr::core::stringc kNames[] = {"collision01.tga", "collision01.tga", "collision02.tga",
                                                "collision03.tga", "collision04.tga", "collision05.tga",
                                                "collision06.tga"};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]));
    return kNames[frame < 0 ? 0 : frame >= kCount ? kCount - 1 : frame];
}

// The aurora's flicker: two slow pulses, two quick flashes, four short flickers, five blinks.
kelvstl::vector<AlphaSegment> AuroraFlicker() {
    constexpr int32_t kLinear = UI::Easing::kLinear;
    constexpr int32_t kInOut = UI::Easing::kInOut;
    // The segments add up to 798 + 532 + 660 + 495 = 2485 ms. Each group ends at alpha 0, so the
    // aurora has faded out when the flicker is over, without a call to hide it.
    kelvstl::vector<AlphaSegment> keys;
    auto add = [&](float from, float to, int32_t ms) { keys.push_back(AlphaSegment{from, to, ms, kLinear, kInOut}); };
    for (int i = 0; i < 2; ++i) {
        // A pulse starts at 255 right after the previous one reached 0, so the light snaps on,
        // drops to half in 133 ms and takes twice as long for the rest.
        add(255.0f, 127.5f, 133);
        add(127.5f, 0.0f, 266);
    }
    for (int i = 0; i < 2; ++i) {
        add(0.0f, 255.0f, 66);
        add(255.0f, 0.0f, 200);
    }
    for (int i = 0; i < 4; ++i) {
        add(0.0f, 255.0f, 33);
        add(255.0f, 127.5f, 66);
        add(127.5f, 0.0f, 66);
    }
    for (int i = 0; i < 5; ++i) {
        add(0.0f, 255.0f, 33);
        add(255.0f, 0.0f, 66);
    }
    return keys;
}

kelvstl::vector<AlphaSegment> StarFade(int32_t outMs) {
    // The stars pass 733 and the trails 700, so a trail is gone after 1133 ms, 33 ms before its
    // star at 1166 ms.
    kelvstl::vector<AlphaSegment> keys;
    keys.push_back(AlphaSegment{0.0f, 255.0f, 433, UI::Easing::kLinear, UI::Easing::kInOut});
    keys.push_back(AlphaSegment{255.0f, 0.0f, outMs, UI::Easing::kLinear, UI::Easing::kInOut});
    return keys;
}

} // namespace

// ---- One landing burst -----------------------------------------------------------------------

PowerShowerCollisionAnimationView::~PowerShowerCollisionAnimationView() {
    if (IsRegistered()) Unregister();
}

bool PowerShowerCollisionAnimationView::Init() {
    CoBaseView::Init();
    mQuad.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    return true;
}

bool PowerShowerCollisionAnimationView::Activate() {
    CoBaseView::Activate();
    mQuad.Init(CollisionFrameName(1), UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool PowerShowerCollisionAnimationView::Release() {
    mQuad.Release();
    CoBaseView::Release();
    return true;
}

bool PowerShowerCollisionAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool PowerShowerCollisionAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void PowerShowerCollisionAnimationView::Start(int32_t column, int32_t row) {
    mColumn = column;
    mRow = row;
    mIdle = false;
    // Every burst starts from its first frame, so a view plays again for each landing it gets.
    mFrame = 0;
    mElapsedMs = 0;
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    // Picture 1 is shown while mFrame is still 0, and the first step of Update sets it again, so
    // the opening picture stays for two steps.
    mQuad.SetTexture(CollisionFrameName(1), false);
    // y grows downwards, so taking off half a cell lifts the burst to the upper edge of the cell.
    mQuad.SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y - Layout::GetCellSize() / 2));
    mQuad.SetVisible(true);
    // A burst started again while it still plays is already registered.
    if (!IsRegistered()) Register();
}

void PowerShowerCollisionAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mQuad.SetVisible(false);
    mIdle = true;
}

void PowerShowerCollisionAnimationView::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    if (mElapsedMs <= kFrameMs) return;
    // Set to zero instead of reduced by kFrameMs, so a long tick moves the burst on by one picture
    // and does not skip any.
    mElapsedMs = 0;
    ++mFrame;
    if (mFrame <= kLastFrame) {
        mQuad.SetTexture(CollisionFrameName(mFrame), false);
        return;
    }
    // Past the last picture the burst puts itself in the state Reset leaves, ready for another
    // Start.
    if (IsRegistered()) Unregister();
    mQuad.SetVisible(false);
    mIdle = true;
}

// ---- The starfall ------------------------------------------------------------------------------

PowerShowerAnimationView::PowerShowerAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

PowerShowerAnimationView::~PowerShowerAnimationView() {
    ListenForLandings(false);
    if (IsRegistered()) Unregister();
}

int32_t PowerShowerAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

bool PowerShowerAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    mAurora.InitFromMesh(UI::kAnchorTopLeft, kAuroraLayer, UI::kFlipNone, nullptr);
    // Every tween of the show is made here once; a start only rewinds them.
    mAuroraFlicker = new UI::Easing::AlphaTweener();
    mAuroraFlicker->SetSegments(AuroraFlicker());
    // A tween its quad did not take is kept as null, here and for the stars below. The aurora's
    // start and the stars' flight test for that.
    if (!mAurora.AddBehavior(mAuroraFlicker)) mAuroraFlicker = nullptr;
    for (int32_t i = 0; i < kStarCount; ++i) {
        mTrails[i].InitFromMesh(UI::kAnchorBottomCenter, kStarLayer, UI::kFlipNone, nullptr);
        mStars[i].InitFromMesh(UI::kAnchorCenter, kStarLayer, UI::kFlipNone, nullptr);
        mStarFades[i] = new UI::Easing::AlphaTweener();
        mStarFades[i]->SetSegments(StarFade(733));
        if (!mStars[i].AddBehavior(mStarFades[i])) mStarFades[i] = nullptr;
        mTrailFades[i] = new UI::Easing::AlphaTweener();
        mTrailFades[i]->SetSegments(StarFade(700));
        if (!mTrails[i].AddBehavior(mTrailFades[i])) mTrailFades[i] = nullptr;
        mStarMoves[i] = UI::Easing::PositionTweener::Create();
        if (!mStars[i].AddBehavior(mStarMoves[i])) mStarMoves[i] = nullptr;
        mTrailMoves[i] = UI::Easing::PositionTweener::Create();
        if (!mTrails[i].AddBehavior(mTrailMoves[i])) mTrailMoves[i] = nullptr;
    }
    return true;
}

void PowerShowerAnimationView::BuildView() {
    OnBuildView();
    // The array only gives quick access to the bursts, which are handed to the child list. Release
    // nulls these pointers and deletes nothing through them.
    for (PowerShowerCollisionAnimationView*& collision : mCollisions) {
        collision = new PowerShowerCollisionAnimationView();
        AddChild(collision);
    }
}

bool PowerShowerAnimationView::Release() {
    CoBaseView::Release();
    ViewSounds::UnloadBank(kSoundBank);
    mAurora.ClearBehaviors();
    mAurora.Release();
    mAuroraFlicker = nullptr;
    for (int32_t i = 0; i < kStarCount; ++i) {
        mTrails[i].Release();
        mStars[i].Release();
        mTrails[i].ClearBehaviors();
        mStars[i].ClearBehaviors();
        // These tweens were attached to the quads just cleared, so the pointers are dropped with
        // them. Init makes new ones.
        mStarFades[i] = mTrailFades[i] = nullptr;
        mStarMoves[i] = mTrailMoves[i] = nullptr;
    }
    for (PowerShowerCollisionAnimationView*& collision : mCollisions) collision = nullptr;
    return true;
}

uint32_t PowerShowerAnimationView::BoardSeed() const {
    const VududaDezor::FervoEngine* engine = GetEngine();
    const VududaDezor::FervoMatrix* matrix = engine ? engine->GetFervoMatrix() : nullptr;
    // The same board gives the same seed, so its starfall looks the same when played again.
    // Without an engine or a matrix the seed is 0, which gives one fixed layout.
    return matrix ? static_cast<uint32_t>(matrix->GetBoardSignature()) : 0u;
}

bool PowerShowerAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mAurora.Init("aurora.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    LayOutStars();
    mAurora.SetVisible(false);
    mAurora.SetPosition(static_cast<float>(Layout::GetMatrixLeftX()),
                        static_cast<float>(Layout::GetMatrixBottomEdgeY() - Layout::GetCellSize() / 4));
    mHit = false;
    return true;
}

void PowerShowerAnimationView::LayOutStars() {
    // Each star takes its draws in a fixed order: size, x, y. Adding or moving a draw would change
    // all the stars after it.
    RivoriCore::RivoriRand random(BoardSeed());
    const int32_t left = Layout::GetMatrixCornerX();
    const int32_t right = Layout::GetMatrixRightX();
    const int32_t top = Layout::GetAboveMatrixY();
    const int32_t bottom = Layout::GetMatrixBottomEdgeY();
    for (int32_t i = 0; i < kStarCount; ++i) {
        UI::UrlQuad& trail = mTrails[i];
        UI::UrlQuad& star = mStars[i];
        trail.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
        star.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
        trail.SetTexture("finisher_shootstr2.png", false);
        star.SetTexture("finisher_shootstr1.png", false);
        // Drawn only over the matrix: a star entering from above or leaving below is cut.
        trail.SetClipRect(left, right, top, bottom);
        star.SetClipRect(left, right, top, bottom);
        // Sized to a share of their pictures: a quad left at its initial unit size draws its
        // picture a pixel wide, and nothing of the starfall shows.
        const float size = static_cast<float>(random.Range(50, 100)) / 100.0f;
        for (UI::UrlQuad* quad : {&trail, &star}) {
            quad->FitToImage();
            quad->SetSize(quad->GetImageHalfWidth() * size, quad->GetImageHalfHeight() * size);
        }
        const float x = static_cast<float>(random.Range(left, right));
        const float y = static_cast<float>(random.Range(0, bottom / 2));
        star.SetPosition(x, y);
        // The trail's anchor starts 20 scaled units below the star. LaunchStars reads both
        // positions back as the start of the flight.
        trail.SetPosition(x, y + Layout::ApplyContentScale(20.0f));
        // Transparent until the fade begins, so that a star does not flash at full strength when
        // it is made visible.
        star.SetColor(255, 255, 255, 0);
        trail.SetColor(255, 255, 255, 0);
        star.SetVisible(false);
        trail.SetVisible(false);
    }
}

bool PowerShowerAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool PowerShowerAnimationView::Hide() {
    CoBaseView::Hide();
    // Reset only leaves game time, so the landing messages have to be given up separately.
    Reset();
    ListenForLandings(false);
    return true;
}

void PowerShowerAnimationView::ListenForLandings(bool on) {
    // Calls that change nothing are skipped, so the view does not subscribe twice.
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, RivoriCore::kMsgMinoLanded, on);
    mListening = on;
}

void PowerShowerAnimationView::SetComponentPhase(int32_t phase) {
    // Does nothing when there is no animator or it is of another class.
    if (auto* shower = dynamic_cast<VududaDezor::FinisherPowerShower*>(GetAnimator())) shower->mPhase = phase;
}

void PowerShowerAnimationView::OnStart() {
    mStageMs = 0;
    mStage = kAurora;
    mHitCount = 0;
    mHitSoundMs = 0;
    SetComponentPhase(0);
    mAurora.SetVisible(true);
    if (mAuroraFlicker) mAuroraFlicker->Start();
    if (!IsRegistered()) Register();
    // The bursts are handed out from the first again. This is set before the view listens, so the
    // first landing already finds it in place.
    mNextCollision = 0;
    ListenForLandings(true);
    ViewSounds::Play("SFX_Starfall");
}

void PowerShowerAnimationView::Reset() {
    if (IsRegistered()) Unregister();
}

void PowerShowerAnimationView::OnPause() {
    mAurora.Pause(mAurora.IsShown());
    for (int32_t i = 0; i < kStarCount; ++i) {
        mTrails[i].Pause(mTrails[i].IsShown());
        mStars[i].Pause(mStars[i].IsShown());
    }
}

void PowerShowerAnimationView::OnResume() {
    mAurora.Resume();
    for (int32_t i = 0; i < kStarCount; ++i) {
        mTrails[i].Resume();
        mStars[i].Resume();
    }
}

bool PowerShowerAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == RivoriCore::kMsgMinoLanded && data) {
        const auto* cell = static_cast<const RivoriCore::CellPosition*>(data);
        VududaDezor::FervoEngine* engine = GetEngine();
        RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
        // The message names only a cell, so the mino is looked up there. If the engine, the matrix
        // or the mino is missing, the landing gets no burst.
        RivoriCore::Mino* mino = matrix ? matrix->GetMino(cell->mColumn, cell->mRow) : nullptr;
        if (mino && mino->mMarker != 0) {
            // The marker is spent on the first landing, so the same mino landing again does not
            // count twice. It is cleared, and the hit noted, even when the bursts have run out.
            mino->mMarker = 0;
            mHit = true;
            // Every one of the bursts plays; landings past them get none.
            if (mNextCollision < kCollisionCount) {
                if (mCollisions[mNextCollision]) mCollisions[mNextCollision]->Start(cell->mColumn, cell->mRow);
                ++mNextCollision;
            }
        }
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void PowerShowerAnimationView::LaunchStars() {
    RivoriCore::RivoriRand random(BoardSeed());
    const float bottom = static_cast<float>(Layout::GetPortraitHeight());
    for (int32_t i = 0; i < kStarCount; ++i) {
        // One delay between 100 and 3000 ms is shared by star and trail, so the pair appears
        // together while the stars as a whole come in scattered.
        mStarDelays[i] = random.Range(100, 3000);
        const auto fly = [&](UI::UrlQuad& quad, UI::Easing::PositionTweener* move) {
            // x stays the same and only y moves. Star and trail reach the same y in the same time,
            // so the distance between them closes on the way down.
            if (move)
                move->Setup(static_cast<float>(kStarFlightMs), static_cast<int32_t>(quad.GetX()),
                            static_cast<int32_t>(quad.GetY()), static_cast<int32_t>(quad.GetX()),
                            static_cast<int32_t>(bottom));
            // The tweens restart when the quad appears.
            quad.SetVisible(true, mStarDelays[i], 0);
        };
        fly(mTrails[i], mTrailMoves[i]);
        fly(mStars[i], mStarMoves[i]);
    }
}

void PowerShowerAnimationView::Update(int64_t, int32_t tickMs) {
    // While the view is paused the stage clock stands still too.
    if (!UpdatePauseState()) return;
    mStageMs += tickMs;
    switch (mStage) {
    case kAurora:
        if (mStageMs < kLaunchAtMs) return;
        // The clock starts over with each stage, so every limit is counted from the start of its
        // own stage.
        mStageMs = 0;
        mStage = kStars;
        SetComponentPhase(1);
        LaunchStars();
        return;
    case kStars:
        if (mStageMs < kDropEndsAfterMs) return;
        mStageMs = 0;
        mStage = kSettling;
        // The phase is written before the message goes out, so a handler that looks at the
        // finisher already finds 2.
        SetComponentPhase(2);
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
        return;
    // Settling goes on below the switch. Its clock is not set back again, so once kSettleAfterMs
    // is reached the rest runs on every tick.
    default: break;
    }
    if (mStageMs < kSettleAfterMs) return;
    // Hit sounds need at least one landing of a marked mino. The first comes kHitSoundEveryMs
    // after the wait above, and the next ones follow at the same spacing.
    if (mHit) {
        mHitSoundMs += tickMs;
        if (mHitSoundMs >= kHitSoundEveryMs) {
            mHitSoundMs = 0;
            ++mHitCount;
            // The count keeps rising past kHitSoundCount, but only hits 1 to kHitSoundCount are
            // sent and heard.
            if (mHitCount <= kHitSoundCount) {
                // The message carries the address of this local, which ends with the block, so a
                // handler has to read the number during the call.
                int32_t count = mHitCount;
                AnimationMessages::SendGame(kGameMsgHit, &count);
                // The name takes 20 characters, a number at most 11 and the terminator one, 32 in
                // all, so it is not cut short.
                char sound[40];
                std::snprintf(sound, sizeof(sound), "SFX_StarfallMinoHit_%d", static_cast<int>(mHitCount));
                ViewSounds::Play(sound);
            }
        }
    }
    // The board has settled once nothing above the floor rows is still on its way down.
    VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    if (matrix) {
        // Looks at no more than ten columns and leaves out rows 0 and 1. A single falling mino in
        // the rest puts the end off to a later tick. Without a matrix there is nothing to wait for
        // and the run ends now.
        for (int32_t column = 0; column < 10 && column < matrix->GetWidth(); ++column) {
            for (int32_t row = 2; row < matrix->GetHeight(); ++row) {
                const RivoriCore::Mino* mino = matrix->GetMino(column, row);
                if (mino && mino->IsFalling()) return;
            }
        }
    }
    // Finish comes last, when the view has left game time and no longer listens. Hit sounds still
    // due at this point are not played, since the updates that would play them have stopped.
    if (IsRegistered()) Unregister();
    ListenForLandings(false);
    Finish();
}

} // namespace Zazi::RivoriApp
