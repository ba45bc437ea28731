/*
 * Covers the screen with the black quad and runs the optional snow emitter behind the game. The
 * constructor alone decides whether there is an emitter, and the other methods test mSnow before
 * using it, except SetCalm, whose callers do. Show registers the view for ticks and subscribes it
 * to the frenzy message, and Hide undoes both. Update passes the ticks on to the emitter.
 */
#include "gameplay/views/CoBlackBackgroundView.h"

#include "animations/ParticlesSystem.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "profile/player/StatsManager.h"
#include "runtime/MessageServer.h"
#include "game/core/ParticlePreset.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Setting this later does not change a view that already exists, because only the constructor
// reads it to make the emitter.
bool gSnowEnabled = false;

// This is the full pull used during the frenzy; calm snow gets a third of it.
float SnowGravity() {
    return static_cast<float>(ParticlePreset::GetGravity(CoBlackBackgroundView::kSnowPreset, ParticlePreset::kVertical, Layout::GetScreenClassFactor()));
}

} // namespace

void CoBlackBackgroundView::SetSnowEnabled(bool enabled) { gSnowEnabled = enabled; }
bool CoBlackBackgroundView::IsSnowEnabled() { return gSnowEnabled; }

CoBlackBackgroundView::CoBlackBackgroundView() {
    if (!gSnowEnabled) return;
    mSnow = new ParticlesSystem(ParticlePreset::GetRateMin(kSnowPreset), ParticlePreset::GetRateMax(kSnowPreset),
                                ParticlePreset::GetLifeMin(kSnowPreset), ParticlePreset::GetLifeMax(kSnowPreset), 0,
                                0.0f, SnowGravity() / 3.0f, true);
}

CoBlackBackgroundView::~CoBlackBackgroundView() {
    // A view destroyed without Hide is still known to the message server and the time control, so
    // both ties are cut before the emitter goes.
    if (mSubscribed) {
        if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
            server->RemoveHandler(this, RivoriCore::kMsgFrenzyBegins, Messaging::Server::kAnyPriority);
        }
    }
    if (IsRegistered()) Unregister();
    delete mSnow;
}

bool CoBlackBackgroundView::Init() {
    CoBaseViewIrr::Init();
    mQuad.InitFromMesh(0, 1, 0, nullptr);
    if (mSnow) {
        const bool retro = StatsManager::HasInstance() && StatsManager::GetInstance()->IsRetroEvent();
        mSnow->Create(retro ? "Snowflake_particleRetro.x" : "Snowflake_particle.x", 4, 1200, false);
    }
    return true;
}

bool CoBlackBackgroundView::Activate() {
    CoBaseViewIrr::Activate();
    // The quad turns about its centre, so it stands on the screen's centre to cover all of it.
    mQuad.Init("", 0, 0.0f, 0.0f);
    mQuad.SetColor(0, 0, 0, 255);
    mQuad.FillScreen();
    if (!mSnow) return true;
    const int32_t shortSide = static_cast<int32_t>(Layout::GetPortraitWidth());
    const float width = ParticlePreset::GetSpawnSize(kSnowPreset, ParticlePreset::kHorizontal, shortSide,
                                                     Layout::GetScreenClassFactor());
    const float height = ParticlePreset::GetSpawnSize(kSnowPreset, ParticlePreset::kVertical, shortSide,
                                                      Layout::GetScreenClassFactor());
    mSnow->setSpawnArea(static_cast<int32_t>(width), static_cast<int32_t>(height));
    // The emitter sits half the spawn height above the screen's top edge: a height of 200 puts it
    // at y = -100.
    mSnow->setPosition(Layout::GetCenterXf(), -height / 2.0f);
    mSnow->setScale(0.5f, 0.5f, 2.0f, 2.0f);
    // Small screens keep their flakes still: spinning costs them too much.
    const uint32_t displayWidth = DeviceInfo::GetDisplayWidth();
    // Both ends count as small: widths of 480 and 639 get no spin, while 479 and 640 do.
    const bool smallScreen = displayWidth >= 480 && displayWidth <= 639;
    mSnow->setSpinRange(smallScreen ? 0 : 100, smallScreen ? 0 : 300);
    mSnow->setRadialSpeed(50.0f, 80.0f, true);
    SetCalm(false);
    return true;
}

bool CoBlackBackgroundView::Release() {
    mQuad.Release();
    if (mSnow) {
        mSnow->Release();
        // Only the constructor makes an emitter, so there is no snow after this, even if Init runs
        // again. The null pointer also turns Update and HandleMessage into no-ops for a view that
        // is still registered or subscribed.
        delete mSnow;
        mSnow = nullptr;
    }
    return CoBaseViewIrr::Release();
}

bool CoBlackBackgroundView::Show() {
    mQuad.SetVisible(true);
    if (mSnow) {
        // The tests here and on mSubscribed let Show run twice without registering or subscribing
        // twice.
        if (!IsRegistered()) Register();
        mSnow->start();
        Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
        if (server && !mSubscribed) {
            server->AddHandler(this, RivoriCore::kMsgFrenzyBegins, false, 0);
            mSubscribed = true;
        }
    }
    return CoBaseViewIrr::Show();
}

bool CoBlackBackgroundView::Hide() {
    mQuad.SetVisible(false);
    if (mSnow) {
        if (IsRegistered()) Unregister();
        mSnow->stop();
        if (mSubscribed) {
            if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
                server->RemoveHandler(this, RivoriCore::kMsgFrenzyBegins, Messaging::Server::kAnyPriority);
            }
            mSubscribed = false;
        }
    }
    return CoBaseViewIrr::Hide();
}

// The argument is true for the frenzy, not for calm. Rates of 10 to 20 become 20 to 40 in the
// frenzy, and gravity goes from a third to full. mSnow must not be null.
void CoBlackBackgroundView::SetCalm(bool frenzy) {
    const int32_t rateMin = ParticlePreset::GetRateMin(kSnowPreset);
    const int32_t rateMax = ParticlePreset::GetRateMax(kSnowPreset);
    mSnow->setGravity(0.0f, frenzy ? SnowGravity() : SnowGravity() / 3.0f);
    mSnow->setRate(frenzy ? 2 * rateMin : rateMin, frenzy ? 2 * rateMax : rateMax);
}

bool CoBlackBackgroundView::HandleMessage(unsigned int id, void* data) {
    if (id != RivoriCore::kMsgFrenzyBegins || !mSnow) return false;
    // A missing payload counts as the end of the frenzy, just as a zero byte does.
    SetCalm(data && *static_cast<const uint8_t*>(data) != 0);
    return true;
}

void CoBlackBackgroundView::Update(int64_t nowMs, int32_t tickMs) {
    if (mSnow) mSnow->Update(nowMs, tickMs);
}

} // namespace Zazi::RivoriApp
