/*
 * Answers the questions a script rule asks before it fires, from the player record, from values
 * the script keeps, or from messages and delays. Property and value checks read afresh at each
 * call and keep no result. A message decision instead registers itself with the servers when
 * built, remembers a catch in a flag, and asks its runner to evaluate the rule there and then.
 */
#include "tutorial/ScriptDecisions.h"

#include "game/core/EngineMessages.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "tutorial/ScriptingManagerBase.h"

namespace Zazi::RivoriApp::Scripting {

kelvstl::string16 IfHasProperty::PlayerKey(const kelvstl::string16& key) {
    kelvstl::string16 dotted(u"PlayerData.");
    dotted += key;
    return dotted;
}

bool IfHasProperty::ReadPlayerInt(const kelvstl::string16& key, int32_t& out) {
    // This zero is what a present but unreadable value yields: with text stored at k, "less than
    // 5" holds as 0 < 5, while a missing k fails both comparisons.
    out = 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A present value that is no whole number (or none within 32 bits) reads as 0.
    return store && (store->ReadField(PlayerKey(key).c_str(), INT32_MIN, INT32_MAX, out) || store->HasKey(PlayerKey(key).c_str()));
}

bool IfHasProperty::Check() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    return store && store->HasKey(PlayerKey(mKey).c_str());
}

bool IfDoesntHaveProperty::Check() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // With no store the property counts as missing, so this holds.
    return !store || !store->HasKey(IfHasProperty::PlayerKey(mKey).c_str());
}

bool IfPropertyGreaterThan::Check() {
    int32_t value = 0;
    return IfHasProperty::ReadPlayerInt(mKey, value) && value > mValue;
}

bool IfPropertyLessThan::Check() {
    int32_t value = 0;
    return IfHasProperty::ReadPlayerInt(mKey, value) && value < mValue;
}

bool IfEquals::Check() {
    if (mInt) return *mInt == mIntExpected;
    return mBool && *mBool == mBoolExpected;
}

bool IfDelayExpired::Check() { return mRunner && mRunner->IsEventRaised(mName); }

IfEventRaised::IfEventRaised(uint32_t messageId, ScriptingManagerBase* runner)
    : mMessageId(messageId), mRunner(runner) {
    Listen();
}

IfEventRaised::IfEventRaised(uint32_t messageId, uint8_t expectedFirstByte, ScriptingManagerBase* runner)
    : mMessageId(messageId), mRunner(runner), mCheckPayload(true), mExpectedByte(expectedFirstByte) {
    Listen();
}

void IfEventRaised::Listen() {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->AddHandler(this, mMessageId);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->AddHandler(this, mMessageId);
}

IfEventRaised::~IfEventRaised() {
    // The servers hold this pointer since Listen, so both registrations must end with the object.
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->RemoveHandler(this, mMessageId);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandler(this, mMessageId);
    mClosed = true;
}

bool IfEventRaised::HandleMessage(unsigned int id, void* data) {
    if (mCheckPayload && (!data || *static_cast<const uint8_t*>(data) != mExpectedByte)) return false;
    if (id != mMessageId || mRaised || mClosed) return false;
    // Set before the runner is called, since the rule's Evaluate reads it back through Check. If
    // another decision of the rule fails, Reset clears it again and a later message can be caught.
    mRaised = true;
    if (mRunner) mRunner->RunRulesWith(this);
    return true;
}

} // namespace Zazi::RivoriApp::Scripting
