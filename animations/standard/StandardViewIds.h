#pragma once
// What the views every game shows (line clears, score pop-ups, multiplier, time up, top out, last
// hurrah) say to the rest of the game beside the engine's own vocabulary: the game-server ids of
// the end-of-game banners and sounds, and the engine ids whose meaning on the score display's side
// the engine's names do not carry.
#include "game/core/BoardParticles.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp::UI::Easing {
class ScaleTweener;
}

namespace Zazi::RivoriApp::StandardViews {

// Game server. The payload of a sound request is the effect's name (a narrow text pointer).
constexpr uint32_t kGameMsgPlaySound = 698;
// The end-of-game crash, played by the audio handler.
constexpr uint32_t kGameMsgEndCrashSound = 724;
// Banners of the in-game scene: last hurrah, all clear, time up, challenge complete (payload: the
// engine).
constexpr uint32_t kGameMsgLastHurrahBanner = 937;
constexpr uint32_t kGameMsgAllClearBanner = 938;
constexpr uint32_t kGameMsgTimeUpBanner = 939;
constexpr uint32_t kGameMsgChallengeCompleteBanner = 940;

// Engine server, to the score display: points shown without a pop-up are added at once.
constexpr uint32_t kMsgScoreShownWithoutPopUp = 1028;
// The multiplier's number has reached the multiplier display.
constexpr uint32_t kMsgMultiplierArrived = 1161;

// The draw layers of the standard views.
constexpr int32_t kLayerMinoClear = 74;
constexpr int32_t kLayerGlow = 75;
constexpr int32_t kLayerScoreDigits = 172;
constexpr int32_t kLayerTopOutLines = 15;
constexpr int32_t kLayerLastHurrah = 50;
// The glow of the pop-ups and of the multiplier.
constexpr const char* kGlowTexture = "lineClearMinoGlow.tga";
// The particle block the small bursts share: its draw layer and size.
constexpr const char* kBurstMesh = "circleParticle.x";
constexpr int32_t kBurstLayer = 260;
constexpr int32_t kBurstParticles = RivoriCore::BoardParticles::kBurstParticles;

// True while the engine's run status says the game is paused; nothing advances then.
bool IsEnginePaused(VududaDezor::FervoEngine* engine);
// Sets a scale tweener up for one uniform run with its easing, reusing the tweener's segment
// storage: after its first set-up, setting a tweener up again allocates nothing.
void SetScaleRun(UI::Easing::ScaleTweener& tweener, float durationMs, float fromScale, float toScale,
                 int32_t interpolationType, int32_t easingType);
// Whether the current tournament or daily challenge is played in its retro look.
bool IsRetroLook();

} // namespace Zazi::RivoriApp::StandardViews
