#pragma once
// How the bonus board's screens reach into their scene files: a node looked up by name, a
// timeline made from a scene file, and a named animation played with a step for its end. Each
// part a screen needs and does not find is reported as an asset miss ("<scene file>#<name>") and
// the screen goes on without it: an animation that cannot play runs its end step at once, so a
// spin that waits for it still finishes.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace Zazi::Messaging {
class IHandler;
}

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

void ReportBonusScenePart(const char* sceneFile, const char* part);

// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* FindBonusPart(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportBonusScenePart(sceneFile, name);
    return found;
}

// A fresh, retained copy of the scene file's timeline; null (reported) when the file has none.
palostudio::timeline::ActionTimeline* LoadBonusTimeline(const char* sceneFile);
// Stops and gives back the timeline; the pointer becomes null.
void ReleaseBonusTimeline(palostudio::timeline::ActionTimeline*& timeline);
bool BonusTimelineHas(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name);

// Called with the name of the animation that ended.
using BonusAnimationEnd = std::function<void(const kelvstl::string&)>;
// Stops every action of the target, runs the timeline on it and plays the named range with the
// repeat count (0 once, -1 without end). The end step hears only that name. A missing target,
// timeline or range is reported and the end step runs at once. Answers whether it played.
bool PlayBonusAnimation(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name,
                        int32_t repeat, const char* sceneFile, BonusAnimationEnd onEnd = {});

// Sends on the game server, when it runs.
void SendBonusMessage(uint32_t id, intptr_t payload = 0);
// Sends a sound name (698) on the game server.
void PlayBonusSound(const char* sound);
void SubscribeBonusMessages(Messaging::IHandler* handler, std::initializer_list<uint32_t> ids);
void UnsubscribeBonusMessages(Messaging::IHandler* handler, std::initializer_list<uint32_t> ids);

// The bonus board's screens' readers, which their scene files name. Calling this keeps every one
// of them linked into the program (each registers itself when the program starts).
bool BonusScreenReadersRegistered();

} // namespace Zazi::RivoriApp
