#pragma once
// The runner of a script made of rules. A script is built as a run of calls, conditions first
// (the decision creators) and then the actions that follow them; a decision added after an action
// begins a new rule. The runner keeps a script clock in milliseconds, advanced by game time while
// it is started and not paused, and named events that become raised when the clock passes their
// due time. Each update runs every unfired rule whose decisions all hold; an event decision that
// catches its message runs its own rule at once, inside the dispatch.
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "tutorial/IIfBase.h"

#include <cstdint>

namespace palo2d {
class Node;
}

namespace Zazi::Messaging {
class Server;
}

namespace Zazi::RivoriApp {
class FTUEFBuddyView;
}

namespace Zazi::RivoriApp::UI {
class Button;
class IGraphicalObject;
class NineSliceButton;
} // namespace Zazi::RivoriApp::UI

namespace Zazi::RivoriApp::Scripting {

class IAction;
class IDecision;
class ProfileScriptFactory;
class ScriptRule;

class ScriptingManagerBase : public GameFoundation::GameTimeControlled, public IIfBase, public IDoBase {
public:
    struct DelayedEvent {
        kelvstl::string16 mName;
        int32_t mDueMs;
    };
    // The message of the plain DoRaiseEvent.
    static constexpr uint32_t kMsgScriptEvent = 425;

    // Joins game time; the clock starts at 0 and reads the time manager's stamp from now on.
    ScriptingManagerBase();
    ~ScriptingManagerBase() override;
    ScriptingManagerBase(const ScriptingManagerBase&) = delete;
    ScriptingManagerBase& operator=(const ScriptingManagerBase&) = delete;

    // Game time: runs UpdateScript.
    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual void UpdateScript();
    virtual void Start() { mStarted = true; }
    // Where the script's messages go; the game server here.
    virtual Messaging::Server* GetServer();

    // ---- Decisions -------------------------------------------------------------------------
    IIfBase* IfHasProperty(const kelvstl::string16& key) override;
    IIfBase* IfDoesntHaveProperty(const kelvstl::string16& key) override;
    IIfBase* IfEventRaised(uint32_t messageId) override;
    IIfBase* IfEventRaised(uint32_t messageId, uint8_t expectedFirstByte) override;
    IIfBase* IfPropertyGreaterThan(const kelvstl::string16& key, int32_t value) override;
    IIfBase* IfPropertyLessThan(const kelvstl::string16& key, int32_t value) override;
    IIfBase* IfDelayExpired(const kelvstl::string16& name) override;
    IIfBase* IfEquals(const int32_t* value, int32_t expected) override;
    IIfBase* IfEquals(const bool* value, bool expected) override;
    IIfBase* IfTrue() override;
    IIfBase* GetIfBase() override { return this; }

    // ---- Actions ---------------------------------------------------------------------------
    void DoTestDo() override;
    void DoSetProperty(const kelvstl::string16& key, int32_t value) override;
    void DoSetDelay(const kelvstl::string16& name, int32_t delayMs) override;
    void DoRaiseEvent(uint32_t messageId, void* payload) override;
    void DoRaiseEvent() override;
    void DoAddValue(int32_t* value, int32_t addend) override;
    void DoSetValue(bool* value, bool newValue) override;
    // Turn the mascot's node upright (0 degrees) or a quarter to the left (-90), move it to the
    // design point and show it. The node is read from the mascot as the operation is called.
    void ShowPointerUpright(float x, float y) override;
    void ShowPointerTurned(float x, float y) override;
    void DoLogTelemetry(int32_t step, int32_t value);
    void DoSetButtonMessage(UI::Button* button, int32_t value);
    void DoSetNineSliceButtonMessage(UI::NineSliceButton* button, int32_t value);

    void HideObject(UI::IGraphicalObject* object);
    void ShowObject(UI::IGraphicalObject* object);
    void HideNode(palo2d::Node* node);
    void ShowNode(palo2d::Node* node);
    // x and y in the board's units, scaled by the UI scale.
    void MoveObject(UI::IGraphicalObject* object, int32_t anchor, float x, float y);
    // x and y in units of a 320 by 480 design screen.
    void MovePointer(palo2d::Node* node, float x, float y);
    void RotateObject(UI::IGraphicalObject* object, float degrees);
    void EnableButton(UI::Button* button);
    void EnableNineSliceButton(UI::NineSliceButton* button);
    void DisableButton(UI::Button* button);
    void DisableNineSliceButton(UI::NineSliceButton* button);

    // ---- Rules -------------------------------------------------------------------------------
    // Starts a rule when there is none or the current one already has an action.
    void AddDecision(IDecision* decision);
    // Appends to the current rule, starting one when there is none, so an action is never lost.
    void AddAction(IAction* action);
    void RaiseEventAfter(const kelvstl::string16& name, int32_t delayMs);
    bool IsEventRaised(const kelvstl::string16& name) const;
    // Runs the first unfired rule that holds the decision; at most one.
    void RunRulesWith(const IDecision* decision);
    // Back to the state after construction, except for the clock and the pause flag.
    void Reset();

    void SetPaused(bool paused) { mPaused = paused; }
    bool IsPaused() const { return mPaused; }
    bool IsStarted() const { return mStarted; }
    int32_t GetClockMs() const { return mClockMs; }
    size_t GetRuleCount() const { return mRules.size(); }
    const ScriptRule* GetRule(size_t index) const { return index < mRules.size() ? mRules[index] : nullptr; }
    const kelvstl::vector<DelayedEvent>& GetDelayedEvents() const { return mDelayedEvents; }
    ProfileScriptFactory* GetProfileScriptFactory() const { return mProfileScriptFactory; }
    void SetMascot(FTUEFBuddyView* mascot) { mMascot = mascot; }
    FTUEFBuddyView* GetMascot() const { return mMascot; }

protected:
    // Owned from then on.
    void SetProfileScriptFactory(ProfileScriptFactory* factory);
    static int32_t GameTimeStampMs();

private:
    void AddPointer(float degrees, float x, float y);

    ProfileScriptFactory* mProfileScriptFactory = nullptr;
    FTUEFBuddyView* mMascot = nullptr;
    bool mPaused = false;
    kelvstl::vector<DelayedEvent> mDelayedEvents;
    kelvstl::vector<kelvstl::string16> mRaisedEvents;
    kelvstl::vector<ScriptRule*> mRules;
    int32_t mClockMs = 0;
    int32_t mLastTimeMs = 0;
    ScriptRule* mCurrentRule = nullptr;
    bool mStarted = false;
};

} // namespace Zazi::RivoriApp::Scripting
