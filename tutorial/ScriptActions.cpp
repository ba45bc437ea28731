/*
 * Carries out the effects of a script's rules, each through one Run call on values fixed when the
 * script was written. Plain actions write through a pointer or forward to a node, board object,
 * button or engine, and a null target turns them into a no-op. Message actions share one sending
 * routine, used at once or from a scheduler timer. The targets are borrowed, so whoever builds a
 * script must keep them alive as long as its rules can run.
 */
#include "tutorial/ScriptActions.h"

#include "board/Button.h"
#include "board/IGraphicalObject.h"
#include "board/NineSliceButton.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/fervo/FervoEngine.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Scheduler.h"
#include "palo/scene/Node.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/ScriptingManagerBase.h"

namespace Zazi::RivoriApp::Scripting {

void DoAddValue::Run() {
    if (mValue) *mValue += mAddend;
}

void DoSetValue::Run() {
    if (mValue) *mValue = mNewValue;
}

// The key is used whole, while the property decisions put "PlayerData." in front of theirs: to
// change what a decision reads as k, pass "PlayerData.k" here.
void DoSetProperty::Run() {
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->SetInt(mKey.c_str(), mValue);
}

void DoSetDelay::Run() {
    if (mRunner) mRunner->RaiseEventAfter(mName, mDelayMs);
}

void DoRaiseEvent::Send(uint32_t messageId, void* payload, ScriptingManagerBase* runner) {
    Messaging::Server* game = GameFoundation::GameMessaging::GetServer();
    if (runner && runner->GetServer() != game) {
        if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->MessageSend(messageId, payload);
    }
    if (game) game->MessageSend(messageId, payload);
}

void DoRaiseEvent::Run() { Send(mMessageId, mPayload, mRunner); }

static palo2d::Scheduler* TutorialScheduler() {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    return director ? director->getScheduler() : nullptr;
}

DoFTUERaisEventAfterDelay::~DoFTUERaisEventAfterDelay() {
    // The scheduled callback holds a bare this, so the timer has to go before the object does. Key
    // and this together pick out this action's timer and leave those of other actions running.
    if (palo2d::Scheduler* scheduler = TutorialScheduler()) scheduler->unschedule(kScheduleKey, this);
}

void DoFTUERaisEventAfterDelay::Run() {
    palo2d::Scheduler* scheduler = TutorialScheduler();
    if (!scheduler) return;
    scheduler->schedule(
        [this](float) {
            DoRaiseEvent::Send(mMessageId, mPayload, mRunner);
            if (palo2d::Scheduler* own = TutorialScheduler()) own->unschedule(kScheduleKey, this);
        },
        this, 0.0f, 0, mDelaySeconds, false, kScheduleKey);
}

void DoFTUEShowPopup::Run() {
    // The payload is this action itself, which its rule owns, so a receiver may use the pointer
    // only while that rule exists.
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->MessageSend(kMsgShowTutorialPopup, this);
}

void DoFTUEStartStopFSM::Run() {
    if (!mMascot) return;
    if (!mStart) {
        mMascot->FinishCurrentStep();
        return;
    }
    // Copies, so that the stored fields stay as built. The callback finds the fixed place in them,
    // which is (0, 0) for the constructor that takes a callback.
    float x = mX;
    float y = mY;
    if (mPosition) mPosition(&x, &y);
    // Only a duration above 0 glides and hands on the completion listener; at 0 or less the mascot
    // is placed at once and the listener is not passed.
    if (mDuration > 0) {
        FSMListener listener = mCompletion;
        mMascot->QueueGlide(mState, x, y, mAngle, mDuration, listener);
    } else {
        mMascot->ShowAt(mState, x, y, mAngle);
    }
}

void DoFTUEHideShow::Run() {
    if (mNode) mNode->setVisible(mVisible);
}

void DoFTUEMove::Run() {
    if (mNode) mNode->setPositionXY(mX, mY);
}

void DoFTUERotate::Run() {
    if (mNode) mNode->setRotation(mDegrees);
}

void DoHideShow::Run() {
    if (mObject) mObject->SetVisible(mVisible);
}

void DoMove::Run() {
    if (mObject) mObject->SetPosition(mAnchor, mX, mY);
}

void DoRotate::Run() {
    if (mObject) mObject->SetRotation(mDegrees);
}

void DoModifyButton::Run() {
    if (mMode == kModeEnable) {
        if (mButton) mButton->SetEnabled(mEnabled);
        else if (mNineSlice) mNineSlice->SetEnabled(mEnabled);
    } else if (mMode == kModeSetMessage) {
        if (mButton) mButton->SetMessage(mMessage, 0);
        else if (mNineSlice) mNineSlice->SetMessage(mMessage, nullptr, false);
    }
}

void DoCallFervoEngineFunction::Run() {
    if (!mEngine) return;
    // Can be null, so the two choice-count kinds test it; the engine kinds do not depend on it.
    RivoriCore::OneInputTimeLimits* limits = RivoriCore::OneInputTimeLimits::GetInstance();
    const int32_t* a = mArguments;
    switch (mKind) {
    case kStartDirectedMode:
        mEngine->StartDirectedMode();
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(3, 0, kelvstl::string());
        break;
    case kEndDirectedMode: mEngine->EndDirectedMode(); break;
    case kOpenAllCells: mEngine->OpenAllColumnsAndRows(); break;
    case kOpenColumns: mEngine->AllowOnlyColumns(a[0], a[1], a[2]); break;
    case kOpenRows: mEngine->AllowOnlyRows(a[0], a[1], a[2], a[3]); break;
    case kRebuildQueue: mEngine->ForceTutorialQueue(a[0]); break;
    case kDesignerChoiceCount:
        if (limits) limits->SetChoiceQuantityOverride(-1);
        break;
    case kOneChoice:
        if (limits) limits->SetChoiceQuantityOverride(1);
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp::Scripting
