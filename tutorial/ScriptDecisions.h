#pragma once
// The decisions of the scripts. The property decisions read the player record of the data store;
// the event decisions listen on the message servers and fire their rule inside the dispatch.
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"
#include "tutorial/IDecision.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class ScriptingManagerBase;

class IfTrue : public IDecision {
public:
    bool Check() override { return true; }
};

// The key k stands for "PlayerData.k" in the data store.
class IfHasProperty : public IDecision {
public:
    explicit IfHasProperty(const kelvstl::string16& key) : mKey(key) {}
    bool Check() override;
    // The dotted key of a player-record property.
    static kelvstl::string16 PlayerKey(const kelvstl::string16& key);
    // False when the key is missing; a value that is not an integer reads as 0.
    static bool ReadPlayerInt(const kelvstl::string16& key, int32_t& out);

private:
    kelvstl::string16 mKey;
};

class IfDoesntHaveProperty : public IDecision {
public:
    explicit IfDoesntHaveProperty(const kelvstl::string16& key) : mKey(key) {}
    bool Check() override;

private:
    kelvstl::string16 mKey;
};

// Strictly greater; a missing key does not hold.
class IfPropertyGreaterThan : public IDecision {
public:
    IfPropertyGreaterThan(const kelvstl::string16& key, int32_t value) : mKey(key), mValue(value) {}
    bool Check() override;

private:
    kelvstl::string16 mKey;
    int32_t mValue;
};

// Strictly less; a missing key does not hold.
class IfPropertyLessThan : public IDecision {
public:
    IfPropertyLessThan(const kelvstl::string16& key, int32_t value) : mKey(key), mValue(value) {}
    bool Check() override;

private:
    kelvstl::string16 mKey;
    int32_t mValue;
};

// Watches a value the script keeps (a counter or a flag) through its address.
class IfEquals : public IDecision {
public:
    IfEquals(const int32_t* value, int32_t expected) : mInt(value), mIntExpected(expected) {}
    IfEquals(const bool* value, bool expected) : mBool(value), mBoolExpected(expected) {}
    // The int form when it has a pointer, else the bool form; false with neither.
    bool Check() override;

private:
    const int32_t* mInt = nullptr;
    int32_t mIntExpected = 0;
    const bool* mBool = nullptr;
    bool mBoolExpected = false;
};

class IfDelayExpired : public IDecision {
public:
    IfDelayExpired(ScriptingManagerBase* runner, const kelvstl::string16& name) : mName(name), mRunner(runner) {}
    bool Check() override;

private:
    kelvstl::string16 mName;
    ScriptingManagerBase* mRunner;
};

// Catches its message on the game server, and on the engine server when one exists as it is made.
// The first catch runs the first unfired rule that holds the decision, inside the dispatch; it
// then stays caught until the rule resets it.
class IfEventRaised : public IDecision, public Messaging::IHandler {
public:
    IfEventRaised(uint32_t messageId, ScriptingManagerBase* runner);
    IfEventRaised(uint32_t messageId, uint8_t expectedFirstByte, ScriptingManagerBase* runner);
    ~IfEventRaised() override;
    IfEventRaised(const IfEventRaised&) = delete;
    IfEventRaised& operator=(const IfEventRaised&) = delete;

    void Reset() override { mRaised = false; }
    bool Check() override { return mRaised; }
    bool HandleMessage(unsigned int id, void* data) override;

private:
    void Listen();

    uint32_t mMessageId;
    ScriptingManagerBase* mRunner;
    bool mRaised = false;
    bool mCheckPayload = false;
    uint8_t mExpectedByte = 0;
    bool mClosed = false;
};

} // namespace Zazi::RivoriApp::Scripting
