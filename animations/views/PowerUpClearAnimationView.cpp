/*
 * Turns power-up messages into icon shows and keeps the counters of the queue slots. A queued
 * message makes the collection pick an idle single, choose a slot and start it; the single decides
 * for itself whether it acts at once or flies to the slot. Counts change when the tweeners' end
 * messages come back through the game message server, not when the flight or pulse begins. An
 * activated or discarded message finds the waiting single by type and cell and lets it pulse.
 * Singles register for updates when started and unregister on going idle, which frees them for
 * reuse.
 */
#include "animations/views/PowerUpClearAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "animations/views/ViewMessages.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/PowerUpTraits.h"
#include "game/powerups/WildCardBag.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Both of these types take fixed time images in SetIcons instead of asking the helper manager for
// a definition.
constexpr int32_t kTimeAddType = 1;
constexpr int32_t kTimeAddAltType = 18;
constexpr int32_t kWildCardType = 26;
// The golden mino is counted elsewhere: its coins fly on their own.
constexpr int32_t kUncountedType = 36;
constexpr int32_t kPopMs = 120;
constexpr int32_t kFlightToSlotMs = 240;
constexpr int32_t kPulseMs = 240;

// These two types keep their icon up twice as long. The drift then takes 1200 ms instead of 600,
// and the fade waits 960 ms instead of 360; with its own 240 ms the fade ends together with the
// drift in both cases (960 + 240 = 1200, 360 + 240 = 600).
bool IsLongShow(int32_t type) { return type == 9 || type == 22; }

} // namespace

// ---- One collected icon ------------------------------------------------------------------------

SinglePowerUpClearAnimationView::SinglePowerUpClearAnimationView(VududaDezor::FervoEngine* engine) : mEngine(engine) {}

// Unregisters first, so that no update can reach the particles once they are deleted. After
// Release the particle pointer is null and the delete does nothing.
SinglePowerUpClearAnimationView::~SinglePowerUpClearAnimationView() {
    if (IsRegistered()) Unregister();
    delete mParticles;
}

// Creates the tweeners once and hands them to the quads; Start later only sets them going with new
// values. Durations that never vary, such as the squash and both fades, are fixed here.
bool SinglePowerUpClearAnimationView::Init() {
    CoBaseView::Init();
    mIcon.InitFromMesh(UI::kAnchorCenter, kIconLayer, UI::kFlipNone, nullptr);
    mGlow.InitFromMesh(UI::kAnchorCenter, kGlowLayer, UI::kFlipNone, nullptr);
    mPulse.InitFromMesh(UI::kAnchorCenter, kPulseLayer, UI::kFlipNone, nullptr);
    mBacking.InitFromMesh(UI::kAnchorCenter, kBackingLayer, UI::kFlipNone, nullptr);
    mIconScale = UI::Easing::ScaleTweener::Create();
    mIconSquash = UI::Easing::ScaleTweener::Create();
    mIconSquash->Start(240.0f, 1.1f, 1.1f, 1.21f, 0.8f);
    mIconSquash->mDelayMs = mIconSquash->mStartDelayMs = 120;
    mIconSquash->mPlayMode = UI::Easing::kPingPong;
    mIconFade = new UI::Easing::AlphaTweener();
    mIconFade->Start(240.0f, 255, 0);
    mIconDrift = UI::Easing::PositionTweener::Create();
    mGlowFlight = UI::Easing::PositionTweener::Create();
    mPulseScale = UI::Easing::ScaleTweener::Create();
    mPulseScale->mPlayMode = UI::Easing::kPingPong;
    mPulseFade = new UI::Easing::AlphaTweener();
    mPulseFade->Start(120.0f, 255, 0);
    // The fade waits out the first 240 ms of the pulse's scaling and then takes 120 ms, so a pulse
    // is over 360 ms after its tweeners begin. Update watches this fade to learn that a queued
    // single is done.
    mPulseFade->mDelayMs = mPulseFade->mStartDelayMs = 240;
    // A tweener the quad refuses leaves a null pointer, which is why later uses test the pointer
    // first. The same null stands after Release.
    if (!mIcon.AddBehavior(mIconScale)) mIconScale = nullptr;
    if (!mIcon.AddBehavior(mIconSquash)) mIconSquash = nullptr;
    if (!mIcon.AddBehavior(mIconFade)) mIconFade = nullptr;
    if (!mIcon.AddBehavior(mIconDrift)) mIconDrift = nullptr;
    if (!mGlow.AddBehavior(mGlowFlight)) mGlowFlight = nullptr;
    if (!mPulse.AddBehavior(mPulseScale)) mPulseScale = nullptr;
    if (!mPulse.AddBehavior(mPulseFade)) mPulseFade = nullptr;
    // Sizes are written for a cell of 20 and scaled from there: with a cell of 40 the factor is 2,
    // and the spawn area becomes 154 by 6.
    const float ui = static_cast<float>(Layout::GetCellSize()) / 20.0f;
    mParticles = new ParticlesSystem(200, 400, 340, 480, 0, 0.0f, 30.0f, false);
    mParticles->Create("particleSmall.x", kBackingLayer, 600, true);
    mParticles->setScale(1.2f, 0.05f);
    mParticles->setColors(0xFFFFFE6Au, 0xFFFFFF6Au);
    mParticles->setSpawnArea(static_cast<int32_t>(77.0f * ui), static_cast<int32_t>(3.0f * ui));
    return true;
}

bool SinglePowerUpClearAnimationView::Activate() {
    CoBaseView::Activate();
    mGlow.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mPulse.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mIcon.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBacking.Init(kBackingImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBacking.SetVisible(false);
    mBacking.SetColor(0, 0, 0, 100);
    return true;
}

bool SinglePowerUpClearAnimationView::Release() {
    for (UI::Quad* quad : {&mIcon, &mGlow, &mPulse, &mBacking}) {
        quad->Release();
        quad->ClearBehaviors();
    }
    // Clearing the behaviours takes the tweeners away from the quads, so the pointers to them are
    // dropped here and must not be used until Init has run again.
    mIconScale = mIconSquash = mPulseScale = nullptr;
    mIconFade = mPulseFade = nullptr;
    mIconDrift = mGlowFlight = nullptr;
    if (mParticles) mParticles->Release();
    delete mParticles;
    mParticles = nullptr;
    CoBaseView::Release();
    return true;
}

bool SinglePowerUpClearAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SinglePowerUpClearAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

bool SinglePowerUpClearAnimationView::IsGlowFlying() const { return mGlowFlight && mGlowFlight->IsRunning(); }

// Gives glow, pulse and icon the same picture, so the slot shows what popped out of the cell. A
// type without a definition, or whose definition has no icon path, leaves the image name empty.
void SinglePowerUpClearAnimationView::SetIcons(int32_t type) {
    irr::core::stringc image;
    if (type == kTimeAddAltType) {
        image = "helper_time_alt";
    } else if (type == kTimeAddType) {
        image = VududaDezor::FervoHelper::IsCurrentEventRetro() ? "helper_time_alt_retro.tga" : "helper_time_alt.tga";
    } else if (FervoHelperManager* helpers = FervoHelperManager::GetInstance()) {
        const VududaDezor::FervoHelper* definition = helpers->FindPowerUp(type);
        if (definition && !definition->GetIconBasePath().empty()) image = definition->GetIconName(".tga").c_str();
    }
    for (UI::Quad* quad : {&mGlow, &mPulse, &mIcon}) quad->SetTexture(image, false);
}

// Puts an idle single to work. It places the quads at the cell and the slot, sets the tweeners,
// then decides whether the power-up acts at once or waits. The caller must read IsImmediate after
// this call, since the answer is worked out here.
void SinglePowerUpClearAnimationView::Start(int32_t type, int32_t column, int32_t row, int32_t slot, int32_t flags) {
    mType = type;
    mColumn = column;
    mRow = row;
    mElapsedMs = 0;
    mIdle = false;
    mParticlesOn = false;
    mBonus = false;
    const bool longShow = IsLongShow(type);
    SetIcons(type);
    const float ui = static_cast<float>(Layout::GetCellSize()) / 20.0f;
    const int32_t cell = Layout::GetCellSize();
    // Columns count from the matrix's left and rows from its bottom edge, and half a cell leads to
    // the middle. With a cell of 40, column 3 lies 140 right of the corner and row 0 lies 20 above
    // the bottom edge.
    const float x = static_cast<float>(Layout::GetMatrixCornerX() + column * cell + cell / 2);
    const float y = static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2);
    if (mIconScale) mIconScale->Start(static_cast<float>(kPopMs), 0.1f, 0.1f, 1.1f, 1.1f);
    if (mPulseScale) mPulseScale->Start(static_cast<float>(kPulseMs), 0.6f, 0.6f, 0.9f, 0.9f);
    if (mIconFade) mIconFade->mDelayMs = mIconFade->mStartDelayMs = longShow ? 960 : 360;
    mIcon.SetPosition(x, y);
    // The rise of 200 units is ten cells whatever the cell size, because one unit is a twentieth
    // of a cell.
    if (mIconDrift)
        mIconDrift->Setup(longShow ? 1200.0f : 600.0f, static_cast<int32_t>(x), static_cast<int32_t>(y),
                          static_cast<int32_t>(x), static_cast<int32_t>(y - 200.0f * ui));
    mGlow.SetPosition(x, y);
    mGlow.SetUniformScale(0.6f);
    mPulse.SetUniformScale(0.6f);
    mBacking.SetUniformScale(0.6f);
    mSlotX = Layout::GetCycleButtonX();
    // The glow's height is read after its texture and scale are set, as both come earlier in this
    // method. With a factor of 2 and a glow 50 high, slots lie 70 apart, so slot 2 is 140 below
    // slot 0.
    mSlotY = Layout::GetCycleButtonY() + Layout::GetCycleButtonHeight() / 2.0f +
             static_cast<float>(slot) * (10.0f * ui + mGlow.GetHeight());
    if (mGlowFlight)
        mGlowFlight->Setup(static_cast<float>(kFlightToSlotMs), static_cast<int32_t>(x), static_cast<int32_t>(y),
                           static_cast<int32_t>(mSlotX), static_cast<int32_t>(mSlotY));
    mPulse.SetPosition(mSlotX, mSlotY);
    mBacking.SetPosition(mSlotX, mSlotY);
    if (mParticles) mParticles->setPosition(x, y - 70.0f * ui);

    // A wild card is judged by the power-up its bag currently holds, while its icon, slot and
    // counter still go by the wild card's own type. Without an engine, manager or bag it is judged
    // as itself.
    int32_t effective = type;
    if (type == kWildCardType) {
        const VududaDezor::MatrixAnimatorManager* manager = mEngine ? mEngine->GetAnimatorManager() : nullptr;
        const VududaDezor::WildCardBag* bag = manager ? manager->GetWildCardBag() : nullptr;
        if (bag) effective = bag->GetCurrent();
    }
    namespace Traits = VududaDezor::PowerUpTraits;
    // Bit 0 of the flags says the power-up came from a line clear. A type with just the line-clear
    // trait is therefore immediate with flags 1 and goes to the queue with flags 0.
    mImmediate = Traits::Has(effective, Traits::kAlwaysImmediate) || Traits::Has(effective, Traits::kActsAtOnce) ||
                 (Traits::Has(effective, Traits::kImmediateFromLineClear) && (flags & 1) != 0);
    if (mImmediate) {
        mIcon.SetColor(255, 255, 255, 255);
        mIcon.SetVisible(true);
    } else {
        // The slot's counter hears of the arrival and of the pulse's end; the payload is the type.
        if (mGlowFlight) mGlowFlight->SetEndMessage(kGameMsgSlotFilled, &mType);
        if (mPulseScale) mPulseScale->SetEndMessage(kGameMsgSlotEmptied, &mType);
        mIcon.SetColor(255, 255, 255, 255);
        mIcon.SetVisible(true);
        mGlow.SetVisible(true);
    }
    // Updates run from here until BecomeIdle unregisters the single. The check keeps a single that
    // is still registered from being added twice.
    if (!IsRegistered()) Register();
}

// Ends the wait of a queued single by swapping the glow for the pulse at the slot. Immediate and
// idle singles have no place in the queue and are left alone. The single stays busy until Update
// sees the pulse's fade finished.
void SinglePowerUpClearAnimationView::Finish(bool bonus) {
    if (mImmediate || mIdle) return;
    mBonus = bonus;
    mPulse.SetColor(255, 255, 255, 255);
    mPulse.SetVisible(false);
    mPulse.SetVisible(true);
    mGlow.SetVisible(false);
    if (!IsRegistered()) Register();
    if (!bonus) return;
    int32_t bonusPoints = 0;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->ReadField(u"GameplayCoefficients.leftoverPowerUpBonus", INT32_MIN, INT32_MAX, bonusPoints);
    const RivoriCore::RivoriScore* score = mEngine ? mEngine->GetScore() : nullptr;
    // The bonus grows with the level: a coefficient of 500 at level 3 gives 1500 points. Without a
    // score object the level counts as 1.
    const int32_t points = bonusPoints * (score ? score->GetLevel() : 1);
    bool snow = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", snow);
    RivoriCore::ScorePopUpStyle style;
    style.mDelayOffsetMs = 1400;
    style.mSecondValue = 0;
    style.mSize = 100.0f;
    style.mNumberColour[0] = style.mNumberColour[1] = style.mNumberColour[2] = 0;
    style.mNumberColourOn = 0;
    const uint8_t inner = snow ? 255 : 0;
    style.mSecondColour[0] = style.mSecondColour[1] = style.mSecondColour[2] = inner;
    style.mSecondColourOn = snow ? 1 : 0;
    // The style is sent ahead of the result it belongs to. Both payloads are locals of this
    // method, so a receiver that needs them later has to copy them.
    AnimationMessages::SendEngine(RivoriCore::kMsgScorePopUpStyle, &style);
    RivoriCore::ScoreAnimationResult result;
    result.mX = mSlotX + static_cast<float>(Layout::GetCellSize());
    result.mY = mSlotY;
    result.mPoints = points;
    result.mAddToScore = 1;
    result.mForce = 0;
    AnimationMessages::SendEngine(RivoriCore::kMsgScoreAnimationResult, &result);
}

// The one place where a single returns to the pool: it hides all four quads, stops the particles
// and ends the updates. Both Update and Reset come through here, and it may be called on a single
// that is already idle.
void SinglePowerUpClearAnimationView::BecomeIdle() {
    mIdle = true;
    for (UI::Quad* quad : {&mIcon, &mGlow, &mPulse, &mBacking}) quad->SetVisible(false);
    if (mParticles) mParticles->stop();
    mParticlesOn = false;
    if (IsRegistered()) Unregister();
}

void SinglePowerUpClearAnimationView::Reset() {
    BecomeIdle();
    mBonus = false;
}

void SinglePowerUpClearAnimationView::Pause() {
    for (UI::Quad* quad : {&mIcon, &mGlow, &mPulse, &mBacking}) quad->Pause(quad->IsShown());
}

void SinglePowerUpClearAnimationView::Resume() {
    for (UI::Quad* quad : {&mIcon, &mGlow, &mPulse, &mBacking}) quad->Resume();
}

// Decides when a single is done: an immediate one when its icon has finished drifting, a queued
// one when its pulse has faded. In the finishing play mode it returns at once, so no time is
// counted and no single goes idle through it.
void SinglePowerUpClearAnimationView::Update(int64_t nowMs, int32_t tickMs) {
    if (mEngine && mEngine->GetPlayMode() == RivoriCore::kPlayModeFinishing) return;
    mElapsedMs += tickMs;
    if (mImmediate) {
        if (mIconDrift && !mIconDrift->IsRunning()) mIdle = true;
        // The sparks start once at least 150 ms have been counted, after the 120 ms pop. With
        // ticks of 40 that is the fourth update, at 160.
        if (mElapsedMs > 149 && !mParticlesOn && mParticles) {
            mParticlesOn = true;
            mParticles->start();
        }
    } else if (mGlow.IsShown() && mGlowFlight && !mGlowFlight->IsRunning() && !mBacking.IsShown()) {
        mBacking.SetVisible(true);
    } else if (mPulse.IsShown() && mPulseFade && mPulseFade->IsFinished()) {
        // The engine does not wait for a leftover's pulse: its end sequence lets them go one per
        // pass, so the pulse ends without telling it.
        mIdle = true;
        mBonus = false;
    }
    if (mIdle) {
        BecomeIdle();
        return;
    }
    // The sparks follow the icon's lower edge and are updated just while the icon's fade is
    // running.
    if (mParticlesOn && mParticles && mIconFade && mIconFade->IsRunning()) {
        mParticles->setPosition(mIcon.GetX(), mIcon.GetY() + mIcon.GetHeight() / 2.0f);
        mParticles->Update(nowMs, tickMs);
    }
}

// ---- The collection ----------------------------------------------------------------------------

PowerUpClearAnimationView::PowerUpClearAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Takes the handlers off the message servers, which would otherwise keep a pointer to a destroyed
// view.
PowerUpClearAnimationView::~PowerUpClearAnimationView() { Listen(false); }

void PowerUpClearAnimationView::BuildView() {
    OnBuildView();
    for (SinglePowerUpClearAnimationView*& single : mSingles) {
        single = new SinglePowerUpClearAnimationView(GetEngine());
        AddChild(single);
    }
}

bool PowerUpClearAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        mCounters[slot].Init("", 103, 7, kTextLayer, UI::kAnchorTopLeft, 0.0f, 0.0f, true);
        mCounts[slot] = 0;
    }
    return true;
}

bool PowerUpClearAnimationView::Deactivate() {
    BasePowerUpAnimationView::Deactivate();
    for (UI::Text& counter : mCounters) counter.Release();
    return true;
}

bool PowerUpClearAnimationView::Show() {
    CoBaseViewIrr::Show();
    Listen(true);
    return true;
}

bool PowerUpClearAnimationView::Hide() {
    CoBaseView::Hide();
    Listen(false);
    Reset();
    return true;
}

// Adds or removes the handlers for both servers as one set. The early return makes repeated calls
// harmless, so Hide followed by the destructor removes them once.
void PowerUpClearAnimationView::Listen(bool on) {
    if (on == mListening) return;
    for (uint32_t id : {uint32_t{RivoriCore::kMsgPowerUpQueued}, uint32_t{RivoriCore::kMsgPowerUpActivated},
                        uint32_t{RivoriCore::kMsgPowerUpDiscarded}})
        AnimationMessages::SubscribeEngine(this, id, on);
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : {SinglePowerUpClearAnimationView::kGameMsgSlotFilled,
                            SinglePowerUpClearAnimationView::kGameMsgSlotEmptied}) {
            if (on) {
                game->AddHandler(this, id, false, 0);
            } else {
                game->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            }
        }
    }
    mListening = on;
}

void PowerUpClearAnimationView::Reset() {
    for (SinglePowerUpClearAnimationView* single : mSingles) {
        if (single) single->Reset();
    }
    mFlag = false;
}

void PowerUpClearAnimationView::OnPause() {
    for (SinglePowerUpClearAnimationView* single : mSingles) {
        if (single) single->Pause();
    }
}

void PowerUpClearAnimationView::OnResume() {
    for (SinglePowerUpClearAnimationView* single : mSingles) {
        if (single) single->Resume();
    }
}

// Starts the first idle single for a power-up that was queued. When all twelve are busy the
// power-up gets no show and no count.
void PowerUpClearAnimationView::Collect(int32_t type, int32_t flags, int32_t column, int32_t row) {
    SinglePowerUpClearAnimationView* free = nullptr;
    for (SinglePowerUpClearAnimationView* single : mSingles) {
        if (single && single->IsIdle()) {
            free = single;
            break;
        }
    }
    if (!free || type == kUncountedType) return;
    int32_t slot = -1;
    // A kind that already has a slot goes back to it; otherwise the first slot of type 0 is taken.
    // With slots 5, 0, 0 a type 9 goes to slot 1, and another 5 goes to slot 0.
    for (int32_t s = 0; s < kSlotCount && slot < 0; ++s) {
        if (mSlotTypes[s] == type) slot = s;
    }
    for (int32_t s = 0; s < kSlotCount && slot < 0; ++s) {
        if (mSlotTypes[s] == 0) slot = s;
    }
    // The game equips three power-ups at most; a fourth kind at once shares the last slot's place.
    const int32_t place = slot < 0 ? kSlotCount - 1 : slot;
    free->Start(type, column, row, place, flags);
    // An immediate power-up takes no slot. A fourth kind is drawn at the last place but not
    // entered in the table, so ChangeCount finds no slot for it and the counter there keeps to its
    // own kind.
    if (free->IsImmediate() || slot < 0) return;
    mSlotTypes[slot] = type;
    mCounters[slot].SetPosition(free->GetSlotX(), free->GetSlotY());
}

// Type, column and row together pick the waiting single, and the first match is the one let go.
// The flight must be checked before Finish hides the glow. A glow caught in flight adds one now
// and the pulse's end takes it off again, so a count of 0 goes to 1 and back to 0.
void PowerUpClearAnimationView::LetGo(int32_t type, int32_t column, int32_t row, bool bonus) {
    for (SinglePowerUpClearAnimationView* single : mSingles) {
        if (!single || single->IsIdle() || single->IsImmediate()) continue;
        if (single->GetType() != type || single->GetColumn() != column || single->GetRow() != row) continue;
        // A glow still on its way never arrives once hidden, so its arrival is counted here.
        if (single->IsGlowFlying()) ChangeCount(type, 1);
        single->Finish(bonus);
        return;
    }
}

// Adjusts the count of the slot holding this type and redraws it; a type without a slot is
// ignored. Counts stop at 0, where the number is hidden: 2 plus 1 shows 3, and 1 minus 1 shows
// nothing.
void PowerUpClearAnimationView::ChangeCount(int32_t type, int32_t delta) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (mSlotTypes[slot] != type) continue;
        mCounts[slot] += delta;
        if (mCounts[slot] < 1) {
            mCounts[slot] = 0;
            mCounters[slot].SetVisible(false);
        } else {
            // Sixteen bytes hold the longest 32-bit number, eleven characters with its sign, and
            // the terminator.
            char text[16];
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(mCounts[slot]));
            mCounters[slot].SetText(text, true, 0.0f);
            mCounters[slot].SetVisible(true);
        }
        return;
    }
}

bool PowerUpClearAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgPowerUpQueued:
    case RivoriCore::kMsgPowerUpActivated:
    case RivoriCore::kMsgPowerUpDiscarded: {
        const auto* details = static_cast<const VududaDezor::MatrixAnimatorDetails*>(data);
        if (!details) break;
        // The first cell of the details identifies the mino. Queued and later messages must name
        // the same cell, or LetGo finds no match.
        const VududaDezor::MatrixAnimatorDetails::Cell cell = details->GetCell(0);
        if (id == RivoriCore::kMsgPowerUpQueued)
            Collect(details->mTypeId, details->mFromLineClear ? 1 : 0, cell.mColumn, cell.mRow);
        else
            LetGo(details->mTypeId, cell.mColumn, cell.mRow, id == RivoriCore::kMsgPowerUpDiscarded);
        break;
    }
    case SinglePowerUpClearAnimationView::kGameMsgSlotFilled:
        if (data) ChangeCount(*static_cast<const int32_t*>(data), 1);
        break;
    case SinglePowerUpClearAnimationView::kGameMsgSlotEmptied:
        if (data) ChangeCount(*static_cast<const int32_t*>(data), -1);
        break;
    default: break;
    }
    // Every message also goes on to the base class, including those handled above and those with
    // null data.
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

} // namespace Zazi::RivoriApp
