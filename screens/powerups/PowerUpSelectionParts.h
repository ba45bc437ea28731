#pragma once
// How the power-up selection's widgets reach into their scene files and talk to each other: a
// node looked up by name, a timeline made from a scene file, a named animation played on a node,
// a helper's icon, and the game messages through which they keep in step. A part a widget needs
// and does not find is an asset miss, and the widget goes on without it; an animation that
// cannot play is reported too, and a step waiting for its end is told at once.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace palostudio::timeline {
class ActionTimeline;
}

namespace palo2d {
class Sprite;
}

namespace palo2d::ui {
class ImageView;
class LoadingBar;
class Text;
} // namespace palo2d::ui

namespace Zazi::Messaging {
class IHandler;
}

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {
class Goal;
}

namespace Zazi::RivoriApp::PowerUpSelectionParts {

// Unlock ids of "PlayerData.Unlocks" that the selection reads.
constexpr int32_t kUnlockPowerUpInfoSeen = 1149;   // the power-up information step was seen
constexpr int32_t kUnlockDayGoalInfoShown = 1161;  // the day-count goal's information was shown once
// The goal task kinds the progress panels tell apart: a count of days, and one that waits for
// another helper's unlock.
constexpr int32_t kTaskCountOfDays = 49;
constexpr int32_t kTaskAfterHelperUnlock = 50;
constexpr int32_t kConditionRequiresHelperUnlock = 18;
// What the coins of a game's start buy: a power-up's purchase brings three uses (one of them
// spent at once) and a free power-up's one; a finisher's price pays for that one game and adds
// nothing to the player's finishers.
constexpr int32_t kUsesPerPurchase = 3;
constexpr int32_t kUsesPerFreeUse = 1;
constexpr int32_t kFinisherUsesPerPurchase = 1;

void ReportMissingPart(const char* name);

// The first node of the subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* FindPart(const palo2d::Node* parent, const char* name) {
    T* node = parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
    if (!node) ReportMissingPart(name);
    return node;
}

// A fresh, retained copy of the scene file's timeline; null (reported) when the file has none.
palostudio::timeline::ActionTimeline* LoadPartTimeline(const char* sceneFile);
// Stops and gives back the timeline; the pointer becomes null.
void ReleasePartTimeline(palostudio::timeline::ActionTimeline*& timeline);

// Called with the played range's name when it has ended.
using AnimationEnd = std::function<void(const kelvstl::string&)>;
// Stops every action of the node, runs the timeline on it and plays the range (0 once, -1 for
// ever). With an end step, the timeline keeps it as its finished callback for this and later
// plays. False, with nothing changed and the miss reported, when the node, the timeline or the
// range is missing; the caller then runs its end step itself where its flow waits for one.
bool PlayPart(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, int32_t repeat,
              const AnimationEnd& ended = {});

// The definition a message's uId names; null for 0 or an unknown uId.
VududaDezor::FervoHelper* FindHelper(intptr_t uId);
// The player picked a finisher for the next game (used), or dropped the one picked (no helper).
void ReportFinisherChoice(const VududaDezor::FervoHelper* helper, bool used);
// The uses of the helper the player owns; 0 without an inventory entry (none is made).
int32_t OwnedUses(const VududaDezor::FervoHelper* helper);
// The helper's icon from the loaded sprite sheets; a missing frame is an image miss.
void LoadHelperIcon(palo2d::ui::ImageView* image, const VududaDezor::FervoHelper* helper);
void LoadHelperIcon(palo2d::Sprite* sprite, const VududaDezor::FervoHelper* helper);
// The string id's template with its one number, through the checked formatter (the English
// template when the translation does not fit the number).
kelvstl::string FormatCount(const char* templateId, const char* englishTemplate, int32_t value);
// The level that unlocks a helper, through its template; a single space for none (below 1), as
// no level unlocks the helper then.
kelvstl::string FormatUnlockLevel(int32_t level);
// "progress / target", with the numbers as they are.
kelvstl::string FormatProgress(int32_t progress, int32_t target);

// A text set as a string id of the tables, or raw (numbers, texts already formatted); nothing
// without the text.
void SetPartText(palo2d::ui::Text* text, const kelvstl::string& value, bool raw);
// A goal's bar at progress of target in percent; a target of 0 (from goal data) fills none rather
// than dividing by zero.
void ShowGoalBar(palo2d::ui::LoadingBar* bar, int32_t progress, int32_t target);

// A skill goal whose helper-unlock condition (18) names a helper the player has not unlocked.
bool HasUnmetSkillConditions(const Goal* goal);

// Each id registered once however often it is asked; removal removes every registration.
void Listen(Messaging::IHandler* handler, unsigned int id);
void StopListening(Messaging::IHandler* handler, unsigned int id);
bool IsListening(Messaging::IHandler* handler, unsigned int id);
void Send(unsigned int id, intptr_t payload = 0);
// Game message 698 with the sound's name.
void PlaySound(const char* sound);
// Sends an id the handler listens to without the handler hearing it; its registration is back
// afterwards.
void Announce(Messaging::IHandler* handler, unsigned int id, intptr_t payload);

} // namespace Zazi::RivoriApp::PowerUpSelectionParts
