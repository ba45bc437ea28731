#pragma once
// The actions of the scripts: values the script keeps, properties of the player record, events
// of the script clock and of the message servers, the tutorial overlay's text box and mascot, and
// the UI nodes and board objects a prompt shows, moves or turns.
#include "runtime/kelvstl/string.h"
#include "screens/framework/FTUEFSMController.h"
#include "tutorial/IDecision.h"

#include <cstdint>
#include <functional>

namespace palo2d {
class Node;
}

namespace Zazi::RivoriApp {
class FTUEFBuddyView;
}

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp::UI {
class Button;
class IGraphicalObject;
class NineSliceButton;
} // namespace Zazi::RivoriApp::UI

namespace Zazi::RivoriApp::Scripting {

class ScriptingManagerBase;

class DoTestDo : public IAction {
public:
    void Run() override {}
};

class DoAddValue : public IAction {
public:
    DoAddValue(int32_t* value, int32_t addend) : mValue(value), mAddend(addend) {}
    void Run() override;

private:
    int32_t* mValue;
    int32_t mAddend;
};

class DoSetValue : public IAction {
public:
    DoSetValue(bool* value, bool newValue) : mValue(value), mNewValue(newValue) {}
    void Run() override;

private:
    bool* mValue;
    bool mNewValue;
};

// Writes an integer at a whole dotted key of the data store, adding the member when missing.
class DoSetProperty : public IAction {
public:
    DoSetProperty(const kelvstl::string16& key, int32_t value) : mKey(key), mValue(value) {}
    void Run() override;

private:
    kelvstl::string16 mKey;
    int32_t mValue;
};

class DoSetDelay : public IAction {
public:
    DoSetDelay(ScriptingManagerBase* runner, const kelvstl::string16& name, int32_t delayMs)
        : mRunner(runner), mName(name), mDelayMs(delayMs) {}
    void Run() override;

private:
    ScriptingManagerBase* mRunner;
    kelvstl::string16 mName;
    int32_t mDelayMs;
};

// Sends the message at once, with no target: on the engine server first when the script's own
// server is not the game server, then always on the game server.
class DoRaiseEvent : public IAction {
public:
    DoRaiseEvent(uint32_t messageId, void* payload, ScriptingManagerBase* runner)
        : mMessageId(messageId), mPayload(payload), mRunner(runner) {}
    void Run() override;
    // The same sending, for the actions that send later.
    static void Send(uint32_t messageId, void* payload, ScriptingManagerBase* runner);

private:
    uint32_t mMessageId;
    void* mPayload;
    ScriptingManagerBase* mRunner;
};

// Sends as DoRaiseEvent does, once, after a delay on the UI engine's scheduler. Destroying the
// action before then calls the send off.
class DoFTUERaisEventAfterDelay : public IAction {
public:
    static constexpr const char* kScheduleKey = "DoFTUERaisEventAfterDelay";

    DoFTUERaisEventAfterDelay(float delaySeconds, uint32_t messageId, void* payload, ScriptingManagerBase* runner)
        : mDelaySeconds(delaySeconds), mMessageId(messageId), mPayload(payload), mRunner(runner) {}
    ~DoFTUERaisEventAfterDelay() override;
    DoFTUERaisEventAfterDelay(const DoFTUERaisEventAfterDelay&) = delete;
    DoFTUERaisEventAfterDelay& operator=(const DoFTUERaisEventAfterDelay&) = delete;
    void Run() override;

private:
    float mDelaySeconds;
    uint32_t mMessageId;
    void* mPayload;
    ScriptingManagerBase* mRunner;
};

// Hands itself to the in-game script (game message 1136), which shows the tutorial text box from
// these fields.
class DoFTUEShowPopup : public IAction {
public:
    static constexpr uint32_t kMsgShowTutorialPopup = 1136;

    DoFTUEShowPopup(const kelvstl::string& title, const kelvstl::string& textId, std::function<void()> callback,
                    bool unused, int32_t tag, int32_t placement, int32_t boxAnimation)
        : mTitle(title), mTextId(textId), mCallback(std::move(callback)), mUnused(unused), mTag(tag),
          mPlacement(placement), mBoxAnimation(boxAnimation) {}
    void Run() override;

    const kelvstl::string& GetTextId() const { return mTextId; }
    const std::function<void()>& GetCallback() const { return mCallback; }
    int32_t GetTag() const { return mTag; }
    int32_t GetPlacement() const { return mPlacement; }
    int32_t GetBoxAnimation() const { return mBoxAnimation; }

private:
    kelvstl::string mTitle; // carried, never shown
    kelvstl::string mTextId;
    std::function<void()> mCallback;
    [[maybe_unused]] bool mUnused;
    int32_t mTag;
    int32_t mPlacement;
    int32_t mBoxAnimation;
};

// Drives the tutorial mascot: ends its current step, or sends it into a state at a place, at once
// or gliding there.
class DoFTUEStartStopFSM : public IAction {
public:
    using PositionCallback = std::function<void(float* x, float* y)>;

    // Stops: ends the mascot's current step once.
    explicit DoFTUEStartStopFSM(FTUEFBuddyView* mascot) : mMascot(mascot) {}
    // Starts at a fixed place.
    DoFTUEStartStopFSM(FTUEFBuddyView* mascot, const kelvstl::string& state, float x, float y, float angle,
                       float duration, FSMListener completion)
        : mMascot(mascot), mStart(true), mState(state), mX(x), mY(y), mAngle(angle), mDuration(duration),
          mCompletion(std::move(completion)) {}
    // Starts at a place the position callback fills when the action runs.
    DoFTUEStartStopFSM(FTUEFBuddyView* mascot, const kelvstl::string& state, float angle, float duration,
                       FSMListener completion, PositionCallback position)
        : mMascot(mascot), mStart(true), mState(state), mAngle(angle), mDuration(duration),
          mCompletion(std::move(completion)), mPosition(std::move(position)) {}
    void Run() override;

private:
    FTUEFBuddyView* mMascot;
    bool mStart = false;
    kelvstl::string mState;
    float mX = 0;
    float mY = 0;
    float mAngle = 0;
    float mDuration = 0;
    FSMListener mCompletion;
    PositionCallback mPosition;
};

class DoFTUEHideShow : public IAction {
public:
    DoFTUEHideShow(palo2d::Node* node, bool visible) : mNode(node), mVisible(visible) {}
    void Run() override;

private:
    palo2d::Node* mNode;
    bool mVisible;
};

class DoFTUEMove : public IAction {
public:
    DoFTUEMove(palo2d::Node* node, float x, float y) : mNode(node), mX(x), mY(y) {}
    void Run() override;

private:
    palo2d::Node* mNode;
    float mX;
    float mY;
};

class DoFTUERotate : public IAction {
public:
    DoFTUERotate(palo2d::Node* node, float degrees) : mNode(node), mDegrees(degrees) {}
    void Run() override;

private:
    palo2d::Node* mNode;
    float mDegrees;
};

class DoHideShow : public IAction {
public:
    DoHideShow(UI::IGraphicalObject* object, bool visible) : mObject(object), mVisible(visible) {}
    void Run() override;

private:
    UI::IGraphicalObject* mObject;
    bool mVisible;
};

class DoMove : public IAction {
public:
    DoMove(UI::IGraphicalObject* object, int32_t anchor, float x, float y) : mObject(object), mAnchor(anchor), mX(x), mY(y) {}
    void Run() override;

private:
    UI::IGraphicalObject* mObject;
    int32_t mAnchor;
    float mX;
    float mY;
};

class DoRotate : public IAction {
public:
    DoRotate(UI::IGraphicalObject* object, float degrees) : mObject(object), mDegrees(degrees) {}
    void Run() override;

private:
    UI::IGraphicalObject* mObject;
    float mDegrees;
};

// Enables a board button (mode 1) or sets the message it sends when tapped (mode 2).
class DoModifyButton : public IAction {
public:
    static constexpr int32_t kModeEnable = 1;
    static constexpr int32_t kModeSetMessage = 2;

    DoModifyButton(UI::Button* button, int32_t mode, bool enabled, int32_t message)
        : mButton(button), mMode(mode), mEnabled(enabled), mMessage(message) {}
    DoModifyButton(UI::NineSliceButton* button, int32_t mode, bool enabled, int32_t message)
        : mNineSlice(button), mMode(mode), mEnabled(enabled), mMessage(message) {}
    void Run() override;

private:
    UI::Button* mButton = nullptr;
    UI::NineSliceButton* mNineSlice = nullptr;
    int32_t mMode;
    bool mEnabled;
    int32_t mMessage;
};

// Steers the running game's engine for a tutorial, by kind: 0 starts the first game's directed
// mode (and tells the tutorial funnel so), 1 ends it, 3 opens every column and row again, 4 and
// 5 open only the given columns (three) and rows (four), -1 filling an empty place, 6 rebuilds
// the front of the piece queue around a piece kind, 7 gives the ghost-choice count back to the
// designer's value and 10 asks for one ghost choice. The engine keeps no tutorial setting, no
// interval override and no span of timed events: kinds 2, 8 and 9, which would set them, and
// any other kind do nothing. Without an engine nothing is done.
class DoCallFervoEngineFunction : public IAction {
public:
    enum Kind : int32_t {
        kStartDirectedMode = 0,
        kEndDirectedMode = 1,
        kOpenAllCells = 3,
        kOpenColumns = 4,
        kOpenRows = 5,
        kRebuildQueue = 6,
        kDesignerChoiceCount = 7,
        kOneChoice = 10,
    };

    DoCallFervoEngineFunction(VududaDezor::FervoEngine* engine, int32_t kind, int32_t a = -1, int32_t b = -1,
                              int32_t c = -1, int32_t d = -1)
        : mEngine(engine), mKind(kind), mArguments{a, b, c, d} {}
    void Run() override;

private:
    VududaDezor::FervoEngine* mEngine;
    int32_t mKind;
    int32_t mArguments[4];
};

} // namespace Zazi::RivoriApp::Scripting
