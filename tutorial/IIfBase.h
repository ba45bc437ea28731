#pragma once
// The two interfaces a script is written through. Each decision creator builds its decision,
// appends it to the runner's current rule and returns the creator itself, so conditions chain;
// each action creator appends its action (or a short fixed run of them) to the current rule.
// A script therefore reads as conditions first, then the actions that follow them.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class IIfBase {
public:
    virtual ~IIfBase() = default;
    // Keys are the player record's: "PlayerData." followed by the key.
    virtual IIfBase* IfHasProperty(const kelvstl::string16& key) = 0;
    virtual IIfBase* IfDoesntHaveProperty(const kelvstl::string16& key) = 0;
    virtual IIfBase* IfEventRaised(uint32_t messageId) = 0;
    // Holds only for a message whose payload starts with that byte.
    virtual IIfBase* IfEventRaised(uint32_t messageId, uint8_t expectedFirstByte) = 0;
    virtual IIfBase* IfPropertyGreaterThan(const kelvstl::string16& key, int32_t value) = 0;
    virtual IIfBase* IfPropertyLessThan(const kelvstl::string16& key, int32_t value) = 0;
    // A named event of the script clock.
    virtual IIfBase* IfDelayExpired(const kelvstl::string16& name) = 0;
    virtual IIfBase* IfEquals(const int32_t* value, int32_t expected) = 0;
    virtual IIfBase* IfEquals(const bool* value, bool expected) = 0;
    virtual IIfBase* IfTrue() = 0;
    virtual IIfBase* GetIfBase() = 0;
};

class IDoBase {
public:
    virtual ~IDoBase() = default;
    virtual void DoTestDo() = 0;
    // A whole dotted key, created when missing.
    virtual void DoSetProperty(const kelvstl::string16& key, int32_t value) = 0;
    // Raises the named event of the script clock after the delay.
    virtual void DoSetDelay(const kelvstl::string16& name, int32_t delayMs) = 0;
    virtual void DoRaiseEvent(uint32_t messageId, void* payload) = 0;
    // The script's plain event, message 425 with no payload.
    virtual void DoRaiseEvent() = 0;
    virtual void DoAddValue(int32_t* value, int32_t addend) = 0;
    virtual void DoSetValue(bool* value, bool newValue) = 0;
    // The mascot's pointer shown at a point of the 320 by 480 design screen, upright or turned a
    // quarter to the left.
    virtual void ShowPointerUpright(float x, float y) = 0;
    virtual void ShowPointerTurned(float x, float y) = 0;
};

} // namespace Zazi::RivoriApp::Scripting
