#pragma once
// How the battle widgets reach into their scene files: a node looked up by name, a timeline made
// from a scene file and an animation played once or looped. Each part a widget needs and does not
// find is reported as an asset miss ("<scene file>#<name>"), and the widget goes on without it, so
// a scene file that lacks a node or an animation shows up in the tests instead of crashing a row.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <initializer_list>

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::Messaging {
class IHandler;
}

namespace Zazi::RivoriApp {

void ReportBattleScenePart(const char* sceneFile, const char* part);

// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* FindBattlePart(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportBattleScenePart(sceneFile, name);
    return found;
}

// A fresh, retained copy of the scene file's timeline; null (reported) when the file has none.
palostudio::timeline::ActionTimeline* LoadBattleTimeline(const char* sceneFile);
// Stops and gives back the timeline; the pointer becomes null.
void ReleaseBattleTimeline(palostudio::timeline::ActionTimeline*& timeline);
// Whether the timeline holds the named range.
bool BattleTimelineHas(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name);
// Stops every action of the target, runs the timeline on it and plays the named range once (or
// without end). A missing timeline or range plays nothing and is reported; an empty name is no
// animation at all and reports nothing. Answers whether it played.
bool PlayBattleAnimation(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name,
                         bool loop, const char* sceneFile);

// The scene file's node tree outside any view, as a list makes its rows or a test its layer:
// every widget of the tree (the nested ones too) has its members bound, then is attached. Null
// (reported) when the file does not build.
palo2d::Node* BuildBattleLayer(const char* sceneFile);

// Sends a sound name (698) on the game server.
void PlayBattleSound(const char* sound);
// Posts the scene manager's view change (913) to the view of that name.
void PostBattleView(const char* viewName);
// Registers the handler on the game server for each id (once, however often it is asked), or
// removes each registration whatever its priority.
void ListenToBattleMessages(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids, bool listen);
// The command layer's online flag; false without a command layer.
bool BattleCommandsOnline();

} // namespace Zazi::RivoriApp
