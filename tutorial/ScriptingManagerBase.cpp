/*
 * Builds a script as a list of rules and runs it against a clock of its own. The If and Do calls
 * only append decisions and actions to the current rule; their effects come later, when the rule
 * fires. Rules are evaluated on each update, and also in the middle of a message dispatch when a
 * message decision catches its message. Delays link the two halves: an action queues a name, the
 * clock raises it, and a decision finds it among the raised names. The runner owns its rules and
 * its profile factory, and Reset empties the script.
 */
#include "tutorial/ScriptingManagerBase.h"

#include "board/Layout.h"
#include "palo/scene/Node.h"
#include "profile/player/TimeManager.h"
#include "runtime/GameMessaging.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "tutorial/ProfileScriptFactory.h"
#include "tutorial/ScriptActions.h"
#include "tutorial/ScriptDecisions.h"
#include "tutorial/ScriptRule.h"

namespace Zazi::RivoriApp::Scripting {

int32_t ScriptingManagerBase::GameTimeStampMs() { return TimeManager::GetInstance()->GetLastFrameTimeMs(); }

ScriptingManagerBase::ScriptingManagerBase() : mLastTimeMs(GameTimeStampMs()) { Register(); }

ScriptingManagerBase::~ScriptingManagerBase() {
    Reset();
    delete mProfileScriptFactory;
    mProfileScriptFactory = nullptr;
    if (IsRegistered()) Unregister();
}

void ScriptingManagerBase::SetProfileScriptFactory(ProfileScriptFactory* factory) {
    // The runner deletes the factory it replaces, so being given the same one again must leave it
    // alone.
    if (factory == mProfileScriptFactory) return;
    delete mProfileScriptFactory;
    mProfileScriptFactory = factory;
}

void ScriptingManagerBase::Update(int64_t, int32_t) { UpdateScript(); }

void ScriptingManagerBase::UpdateScript() {
    // Only the clock and the delays wait for the start; the rules below are evaluated either way.
    if (mStarted) {
        const int32_t now = GameTimeStampMs();
        const int32_t delta = now - mLastTimeMs;
        // Moved on during a pause too, so paused time is never added later. After a pause, with
        // the last frame at 9000 and this one at 9016, the clock gains 16.
        mLastTimeMs = now;
        if (!mPaused) mClockMs += delta;
        // Every entry already due is raised in this update; the rest keep their order.
        size_t kept = 0;
        for (size_t i = 0; i < mDelayedEvents.size(); ++i) {
            // Strictly past due: an entry due at 500 still waits when the clock reads 500 and is
            // raised at 501.
            if (mDelayedEvents[i].mDueMs < mClockMs) {
                mRaisedEvents.push_back(mDelayedEvents[i].mName);
            } else {
                if (kept != i) mDelayedEvents[kept] = mDelayedEvents[i];
                ++kept;
            }
        }
        // With the clock at 250 and entries due at 100, 900 and 200, the first and third are
        // raised, the second moves to index 0, and the list shrinks to 1.
        mDelayedEvents.resize(kept);
    }
    // Rules that a firing rule's actions add wait for the next update.
    const size_t count = mRules.size();
    // Rules run in the order they were added, so a later rule already sees a counter that an
    // earlier one changed in this update. The second bound keeps the index within a list that has
    // become shorter meanwhile.
    for (size_t i = 0; i < count && i < mRules.size(); ++i) {
        if (!mRules[i]->IsFired()) mRules[i]->Evaluate();
    }
}

Messaging::Server* ScriptingManagerBase::GetServer() { return GameFoundation::GameMessaging::GetServer(); }

void ScriptingManagerBase::AddDecision(IDecision* decision) {
    if (!decision) return;
    // The first decision after an action opens a new rule. If A, If B, Do X, If C, Do Y gives two
    // rules: A and B lead to X, C leads to Y. Add a rule's decisions and actions in one go, since
    // a rule whose decisions hold fires even while it has no actions, and a fired rule is not
    // evaluated again.
    if (!mCurrentRule || mCurrentRule->HasActions()) {
        mCurrentRule = new ScriptRule();
        mRules.push_back(mCurrentRule);
    }
    mCurrentRule->AddDecision(decision);
}

void ScriptingManagerBase::AddAction(IAction* action) {
    if (!action) return;
    // An action with no rule to join would be lost (or worse, written through a null rule): it
    // starts a rule of its own, which having no decisions fires on the next update.
    if (!mCurrentRule) {
        mCurrentRule = new ScriptRule();
        mRules.push_back(mCurrentRule);
    }
    mCurrentRule->AddAction(action);
}

void ScriptingManagerBase::RaiseEventAfter(const kelvstl::string16& name, int32_t delayMs) {
    // Counted on the script clock from the moment the action runs: at clock 2000 a delay of 500 is
    // due at 2500. Pauses therefore lengthen the wait in real time.
    mDelayedEvents.push_back(DelayedEvent{name, mClockMs + delayMs});
}

bool ScriptingManagerBase::IsEventRaised(const kelvstl::string16& name) const {
    // Names are not used up by a lookup. A raised name keeps its decisions true until Reset clears
    // the list.
    for (const kelvstl::string16& raised : mRaisedEvents) {
        if (raised == name) return true;
    }
    return false;
}

void ScriptingManagerBase::RunRulesWith(const IDecision* decision) {
    for (size_t i = 0; i < mRules.size(); ++i) {
        ScriptRule* rule = mRules[i];
        if (rule->IsFired() || !rule->HasDecision(decision)) continue;
        // A failed evaluation resets the rule's decisions. In a rule that needs both a message and
        // an expired delay, a message that comes before the delay is forgotten, and only one that
        // comes after it fires the rule. Returning at once means the list is not read again after
        // actions have run.
        rule->Evaluate();
        return;
    }
}

void ScriptingManagerBase::Reset() {
    mStarted = false;
    // Taken out of the list first: a decision's destructor leaves its servers, and nothing may
    // find a half-deleted rule meanwhile.
    kelvstl::vector<ScriptRule*> rules;
    rules.swap(mRules);
    // The pointer would otherwise name a deleted rule; null makes the next decision or action
    // start a new one.
    mCurrentRule = nullptr;
    // Deleting the rules deletes their actions as well, which calls off delayed sends still
    // waiting on the scheduler.
    for (ScriptRule* rule : rules) delete rule;
    mDelayedEvents.clear();
    mRaisedEvents.clear();
}

// ---- Decisions ------------------------------------------------------------------------------

IIfBase* ScriptingManagerBase::IfHasProperty(const kelvstl::string16& key) {
    // The Scripting:: prefix is needed because this method has the same name as the class and
    // hides it here.
    AddDecision(new Scripting::IfHasProperty(key));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfDoesntHaveProperty(const kelvstl::string16& key) {
    AddDecision(new Scripting::IfDoesntHaveProperty(key));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfEventRaised(uint32_t messageId) {
    AddDecision(new Scripting::IfEventRaised(messageId, this));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfEventRaised(uint32_t messageId, uint8_t expectedFirstByte) {
    AddDecision(new Scripting::IfEventRaised(messageId, expectedFirstByte, this));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfPropertyGreaterThan(const kelvstl::string16& key, int32_t value) {
    AddDecision(new Scripting::IfPropertyGreaterThan(key, value));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfPropertyLessThan(const kelvstl::string16& key, int32_t value) {
    AddDecision(new Scripting::IfPropertyLessThan(key, value));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfDelayExpired(const kelvstl::string16& name) {
    AddDecision(new Scripting::IfDelayExpired(this, name));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfEquals(const int32_t* value, int32_t expected) {
    // The address is kept and read at each check, so the variable must outlive the rule.
    AddDecision(new Scripting::IfEquals(value, expected));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfEquals(const bool* value, bool expected) {
    AddDecision(new Scripting::IfEquals(value, expected));
    return GetIfBase();
}

IIfBase* ScriptingManagerBase::IfTrue() {
    AddDecision(new Scripting::IfTrue());
    return GetIfBase();
}

// ---- Actions --------------------------------------------------------------------------------

void ScriptingManagerBase::DoTestDo() { AddAction(new Scripting::DoTestDo()); }

void ScriptingManagerBase::DoSetProperty(const kelvstl::string16& key, int32_t value) {
    AddAction(new Scripting::DoSetProperty(key, value));
}

void ScriptingManagerBase::DoSetDelay(const kelvstl::string16& name, int32_t delayMs) {
    AddAction(new Scripting::DoSetDelay(this, name, delayMs));
}

void ScriptingManagerBase::DoRaiseEvent(uint32_t messageId, void* payload) {
    // The payload pointer is kept until the rule fires and must still be valid then.
    AddAction(new Scripting::DoRaiseEvent(messageId, payload, this));
}

void ScriptingManagerBase::DoRaiseEvent() { DoRaiseEvent(kMsgScriptEvent, nullptr); }

void ScriptingManagerBase::DoAddValue(int32_t* value, int32_t addend) { AddAction(new Scripting::DoAddValue(value, addend)); }

void ScriptingManagerBase::DoSetValue(bool* value, bool newValue) { AddAction(new Scripting::DoSetValue(value, newValue)); }

void ScriptingManagerBase::AddPointer(float degrees, float x, float y) {
    // Looked up while the script is written, not when the rule fires. Without a mascot at this
    // point the three actions hold null and do nothing, even if one is set later.
    palo2d::Node* pointer = mMascot ? mMascot->GetMascotNode() : nullptr;
    // Turned and moved before it is shown, so that the pointer does not appear at its old place.
    AddAction(new DoFTUERotate(pointer, degrees));
    MovePointer(pointer, x, y);
    AddAction(new DoFTUEHideShow(pointer, true));
}

void ScriptingManagerBase::ShowPointerUpright(float x, float y) { AddPointer(0.0f, x, y); }

void ScriptingManagerBase::ShowPointerTurned(float x, float y) { AddPointer(-90.0f, x, y); }

void ScriptingManagerBase::DoLogTelemetry(int32_t step, int32_t value) { AddAction(new LogTelemetry(step, value)); }

void ScriptingManagerBase::DoSetButtonMessage(UI::Button* button, int32_t value) {
    // The false is a filler: this mode reads only the message, as the enable mode reads only the
    // flag.
    AddAction(new DoModifyButton(button, DoModifyButton::kModeSetMessage, false, value));
}

void ScriptingManagerBase::DoSetNineSliceButtonMessage(UI::NineSliceButton* button, int32_t value) {
    AddAction(new DoModifyButton(button, DoModifyButton::kModeSetMessage, false, value));
}

void ScriptingManagerBase::HideObject(UI::IGraphicalObject* object) { AddAction(new DoHideShow(object, false)); }

void ScriptingManagerBase::ShowObject(UI::IGraphicalObject* object) { AddAction(new DoHideShow(object, true)); }

void ScriptingManagerBase::HideNode(palo2d::Node* node) { AddAction(new DoFTUEHideShow(node, false)); }

void ScriptingManagerBase::ShowNode(palo2d::Node* node) { AddAction(new DoFTUEHideShow(node, true)); }

void ScriptingManagerBase::MoveObject(UI::IGraphicalObject* object, int32_t anchor, float x, float y) {
    // The scale is taken when the action is added, so a later change of scale does not reach it.
    // At scale 2 an offset of 10 becomes 20.
    const float scale = Layout::GetUiScale();
    AddAction(new DoMove(object, anchor, x * scale, y * scale));
}

void ScriptingManagerBase::MovePointer(palo2d::Node* node, float x, float y) {
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    // Places are given on a 320 by 480 grid and each axis is stretched on its own. On a 640 by
    // 1136 layout, (160, 240) becomes (320, 568), the middle again.
    AddAction(new DoFTUEMove(node, x * width / 320.0f, y * height / 480.0f));
}

void ScriptingManagerBase::RotateObject(UI::IGraphicalObject* object, float degrees) {
    AddAction(new DoRotate(object, degrees));
}

void ScriptingManagerBase::EnableButton(UI::Button* button) {
    AddAction(new DoModifyButton(button, DoModifyButton::kModeEnable, true, 0));
}

void ScriptingManagerBase::EnableNineSliceButton(UI::NineSliceButton* button) {
    AddAction(new DoModifyButton(button, DoModifyButton::kModeEnable, true, 0));
}

void ScriptingManagerBase::DisableButton(UI::Button* button) {
    AddAction(new DoModifyButton(button, DoModifyButton::kModeEnable, false, 0));
}

void ScriptingManagerBase::DisableNineSliceButton(UI::NineSliceButton* button) {
    AddAction(new DoModifyButton(button, DoModifyButton::kModeEnable, false, 0));
}

} // namespace Zazi::RivoriApp::Scripting
