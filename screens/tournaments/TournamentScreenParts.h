#pragma once
// What the tournament screens share: their game-server sends, posts and subscriptions, the
// command layer's online flag and the player's unlocks, and the one checked way they reach into
// their scene files. A node, a timeline or an animation a screen needs and does not find is
// reported as an asset miss ("<scene file>#<name>") and the screen goes on without it, so an
// incomplete scene file shows up in the tests instead of crashing a screen.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/ScreenMessages.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace Zazi::Messaging {
class IHandler;
}
namespace palo2d::ui {
class Text;
}
namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp::TournamentScreens {

void ReportMiss(const char* sceneFile, const char* part);

// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* Find(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportMiss(sceneFile, name);
    return found;
}

// The decimal text of a whole number.
kelvstl::string Decimal(int64_t value);
// A prize's positions: "4" for one position, "2-5" for several.
kelvstl::string FormatPositionRange(int32_t lowest, int32_t highest);

// A text shown as it stands (a name, a number), never looked up as a string id; null: nothing.
void SetRawText(palo2d::ui::Text* text, const kelvstl::string& value);

// Plays the named animation of the timeline on the node, once or (loop) without end. With a
// finished step, the step runs with the name when the animation ends, or at once (the miss
// reported) when the timeline cannot play it: a screen waiting for that end still moves on.
// False when it could not play.
bool PlayStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* sceneFile, const kelvstl::string& name,
              bool loop, const std::function<void(const kelvstl::string&)>& finished);

// The game server's messages, shared by the screens.
using ScreenMessages::Post;
using ScreenMessages::PlaySound;
using ScreenMessages::PostViewChange;
using ScreenMessages::Send;
using ScreenMessages::Subscribe;
using ScreenMessages::Unsubscribe;

// The command layer's online flag as last computed (no new network check).
bool IsOnline();
bool IsUnlocked(int32_t id);
bool IsTournamentsMaintenance();
bool ReadBool(const char16_t* key, bool fallback);

// Takes the player back to the main menu at once, with the no-internet popup over it.
void BackToMainMenuOffline();

} // namespace Zazi::RivoriApp::TournamentScreens
