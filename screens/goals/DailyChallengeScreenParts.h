#pragma once
// What the daily-challenge panel, its stars, the loading layer and the result screen share: the
// theme word of a challenge's look, the challenge's required power-ups and their icons, the guarded
// play of a named animation, and the way a part the scene file lacks is reported (an asset miss,
// "<scene file>#<name>") while the screen goes on without it.
#include "palo/runtime/Colors.h"
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Node;
namespace ui {
class ImageView;
}
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class DailyChallenge;
struct DailyChallengeStatus;

namespace DailyChallengeScreenParts {

constexpr const char* kPowerUpStatesFile = "Scene_CoverFlow/Layer_CoverFlow_DailyChallenge_PUStates.csb";
constexpr const char* kPowerUpStatesNode = "FileNode_DC_PUStates";
constexpr unsigned int kMsgPlaySound = 698;
constexpr const char* kTapSound = "SFX_UI_ButtonTap";

// "Retro" for the retro mode, "Holiday" for the holiday mode, empty for any other.
const char* ThemeWord(int32_t gameMode);
// 0xRRGGBB as a colour; bits above the 24 are ignored.
palo2d::Color3B ThemeColour(int32_t rgb);

void ReportMissing(const char* sceneFile, const char* part);
// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* FindPart(palo2d::Node* root, const char* name, const char* sceneFile);

// A retained copy of the scene file's timeline; null (reported) when it has none.
palostudio::timeline::ActionTimeline* LoadTimeline(const char* sceneFile);
void ReleaseTimeline(palostudio::timeline::ActionTimeline*& timeline);
bool HasAnimation(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name);
// The guarded play: only when the timeline holds the named range does the target stop its
// actions, run the timeline and play the range once. False, with nothing changed, otherwise.
bool PlayOnce(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name);

// Game message 698 with the sound's name.
void PlaySound(const char* name);

// The helper ids the challenge's rules require, in rule order, those above 0 only; none when its
// rules forbid power-ups, or without rules.
std::vector<int32_t> RequiredPowerUps(const DailyChallenge& challenge);
// Icon i shows the icon of entry i where its helper is known (retro icons for a retro
// challenge when asked); the others keep their picture. For 1 to 3 entries "animation_DC_<n>PU"
// plays on the states node. Answers the name played, empty when none.
kelvstl::string ShowRequiredPowerUps(const std::vector<int32_t>& ids, palo2d::ui::ImageView* const icons[3], palo2d::Node* statesNode,
                                     palostudio::timeline::ActionTimeline* statesTimeline, bool retroIcons);

// The statistics manager's current daily-challenge status; null without one.
DailyChallengeStatus* CurrentStatus();

} // namespace DailyChallengeScreenParts

template <typename T>
T* DailyChallengeScreenParts::FindPart(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportMissing(sceneFile, name);
    return found;
}

} // namespace Zazi::RivoriApp
