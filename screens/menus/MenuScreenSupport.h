#pragma once
// What the main menu's widgets share: the game message server's sends and subscriptions, the
// player's unlocks and the command layer's online flag, the data store's values with their
// defaults, the one way a timeline plays a named animation on a node, and how a screen finds the
// parts of its scene file. Each widget keeps no settings of its own: it reads these afresh where
// it needs them. A part a screen looks for and does not find is reported as an asset miss
// ("<scene file>#<name>"), and the screen goes on without it.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace palo2d {
class Size;
}

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::Messaging {
class IHandler;
}

namespace Zazi::RivoriApp {
class PaloView;
}

namespace Zazi::RivoriApp::MenuScreenSupport {

void ReportScenePart(const char* sceneFile, const char* part);
// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* FindPart(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportScenePart(sceneFile, name);
    return found;
}
// A row of a list built from its scene file through the screen's view, so that the view's hooks
// reach its widgets; their members are bound here, as the view's own load pass has begun when a
// list makes its rows. Null (reported) without a view or when the file builds nothing.
palo2d::Node* BuildRowForView(const char* sceneFile, PaloView* view, const palo2d::Size& size);

void Send(unsigned int id, void* data = nullptr);
// A reference-counted integer payload, as the scene manager reads the view hash of 913.
void PostViewChange(const char* viewName);
void Post(unsigned int id);
// Each id once, however often a show subscribes.
void Subscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids);
void Unsubscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids);
void Unsubscribe(Messaging::IHandler* handler, unsigned int id);

bool IsOnline();
// The store can be reached: online, or selling through the local sandbox of this machine.
bool StoreReachable();
bool IsUnlocked(int32_t id);
void AddUnlock(int32_t id);
// The player's level (index plus one); 1 without a player record.
int32_t PlayerLevel();

bool ReadBool(const char16_t* key, bool fallback);
int32_t ReadInt(const char16_t* key, int32_t fallback);
kelvstl::string ReadString(const char16_t* key);
// Whether the key is there at all, and its value when it is.
bool TryReadBool(const char16_t* key, bool& value);
void WriteBool(const char16_t* key, bool value);
void WriteString(const char16_t* key, const kelvstl::string& value);
// The element count of an array value; 0 when absent or not an array.
int32_t ArraySize(const char* key);
void SaveContainer(const char16_t* name);

// Whether the timeline can play the animation: it exists and holds the name among its ranges.
bool HasAnimation(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name);
// Stops every action of the node, runs the timeline on it and plays the range (0 once, -1 for
// ever); false, with nothing changed, when the timeline lacks the range. With a scene file named,
// a range that cannot play is reported as a miss of that file.
bool PlayOn(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, int32_t repeat,
            const char* sceneFile = nullptr);

// The settings screens' shared steps. The control mode is written to the device settings (saved
// at once, read by the next start) and to the game session (read by the next game).
bool IsSwipeControlsEnabled();
void SetSwipeControlsEnabled(bool swipe);
// Another application's audio asks the game to stay silent.
bool IsOtherAudioPlaying();
// 693 or 692, 695 or 694: the audio side applies, writes and saves the setting.
void SendSoundEffects(bool on);
void SendMusic(bool on);
// The generic popup with a header, a text and two labelled buttons (string ids), answering the
// pressed button's intention.
void ShowChoicePopup(const char* header, const char* content, const char* yesText, const char* yesIntention,
                     const char* noText, const char* noIntention, std::function<void(kelvstl::string)> answer);

} // namespace Zazi::RivoriApp::MenuScreenSupport
