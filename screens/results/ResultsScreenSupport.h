#pragma once
// What the end-of-game screens share: member look-ups that report a missing node as an asset
// miss, and the guarded play of a named animation whose end drives the screen's next step. A
// step whose animation cannot play is reported done at once, so that no chain of steps ever
// waits for an end that will not come.
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>

namespace palo2d {
class Node;
class Size;
}
namespace Zazi::RivoriApp {
class PaloView;
}
namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp::ResultsScreens {

// Reports the node as missing from the screen's scene file (an asset miss).
void ReportMissingNode(const char* screen, const char* name);
void ReportMissingAnimation(const char* screen, const kelvstl::string& name);

// The first node of the root's subtree with the name, when it is of the type; null otherwise,
// and the miss reported.
template <typename T>
T* FindRequired(palo2d::Node* root, const char* screen, const char* name);

// Plays the animation once (or endlessly with loop) on the node that runs the timeline. With a
// finished step, the step runs once with the played name when the animation ends, or at once
// (with the miss reported) when the timeline lacks it; false then.
bool PlayStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* screen,
              const kelvstl::string& name, bool loop, const std::function<void(const kelvstl::string&)>& finished);

// A scene file built as part of the view, at the size, with the hooks of its new widgets' load
// run at once (the view's own load pass has begun when a list makes its rows); null without a
// view or when the file builds nothing.
palo2d::Node* BuildForView(PaloView* view, const kelvstl::string& file, const palo2d::Size& size);

// The story of a final rank on the weekly leaderboard, published while signed in to the social
// network; signed out, the login starts and the share waits for it (shareAfterLogin).
void ShareWeeklyRank(int32_t rank, bool& shareAfterLogin);
// A login message for a share that waits: true when the share should run now (the login
// succeeded); a failed or cancelled login, or none asked for, shares nothing.
bool TakeShareAfterLogin(unsigned int id, bool& shareAfterLogin);

// Game message 698 with the sound's name.
void PlaySound(const char* sound);
// A message with no payload, posted or sent at once.
void PostMessage(unsigned int id);
void SendMessage(unsigned int id, void* payload);

} // namespace Zazi::RivoriApp::ResultsScreens

#include "palo/scene/Node.h"

namespace Zazi::RivoriApp::ResultsScreens {

template <typename T>
T* FindRequired(palo2d::Node* root, const char* screen, const char* name) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportMissingNode(screen, name);
    return found;
}

} // namespace Zazi::RivoriApp::ResultsScreens
