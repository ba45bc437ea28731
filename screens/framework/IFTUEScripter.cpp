#include "screens/framework/IFTUEScripter.h"

#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/MenuFTUEScript.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Zazi::RivoriApp::Scripting {

namespace {

// Every live scripter, so that a flow going away reaches those that hold its steps.
std::vector<IFTUEScripter*>& LiveScripters() {
    static std::vector<IFTUEScripter*> scripters;
    return scripters;
}

bool StepHasMessage(const MenuFTUEScript* step) { return step && step->GetEventId() != MenuFTUEScript::kNoEvent; }

} // namespace

IFTUEScripter::IFTUEScripter() { LiveScripters().push_back(this); }

IFTUEScripter::~IFTUEScripter() {
    StopScripts();
    std::vector<IFTUEScripter*>& live = LiveScripters();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (FTUEManager::Get().GetActiveScripter() == this) FTUEManager::Get().SetActiveScripter(nullptr);
}

Messaging::Server* IFTUEScripter::ServerOf(int server) {
    if (server == MenuFTUEScript::kGameServer) return GameFoundation::GameMessaging::GetServer();
    if (server == MenuFTUEScript::kEngineServer) return RivoriCore::EngineMessaging::GetServer();
    return nullptr;
}

void IFTUEScripter::QueueScript(MenuFTUEScript* step) { mQueue.push_back(step); }

void IFTUEScripter::RunNextScript() {
    // Each pass takes one step off the queue, so the queue bounds the loop.
    while (!mQueue.empty()) {
        mHandlerWasRegistered = false;
        mWasTimeRegistered = false;
        mDelayRunning = false;
        mCurrentScript = mQueue.front();
        mQueue.pop_front();
        if (!mCurrentScript) return;
        if (!StepHasMessage(mCurrentScript)) {
            if (!ExecuteCurrentScript()) return;
            continue;
        }
        const int server = mCurrentScript->GetServer();
        const bool namedServer = server == MenuFTUEScript::kGameServer || server == MenuFTUEScript::kEngineServer;
        if (namedServer && !ServerOf(server)) {
            // Its message cannot come: waiting would hold the flow until the screen closes.
            mCurrentScript = nullptr;
            continue;
        }
        ListenForEvent(mCurrentScript->GetEventId(), server);
        return;
    }
}

void IFTUEScripter::ListenForEvent(int eventId, int server) {
    Messaging::Server* messages = ServerOf(server);
    if (!messages) return;
    const auto id = static_cast<uint32_t>(eventId);
    if (messages->IsHandlerRegistered(this, id)) {
        mHandlerWasRegistered = true;
        return;
    }
    messages->AddHandler(this, id, false, kListenPriority);
}

bool IFTUEScripter::ExecuteCurrentScript() {
    if (!mCurrentScript) return true;
    if (!mDelayServed) {
        if (StepHasMessage(mCurrentScript) && !mHandlerWasRegistered) {
            if (Messaging::Server* messages = ServerOf(mCurrentScript->GetServer())) {
                messages->RemoveHandler(this, static_cast<uint32_t>(mCurrentScript->GetEventId()));
            }
        }
        if (mCurrentScript->GetDelay() > 0) {
            mDelayRemainingMs = static_cast<int32_t>(static_cast<double>(mCurrentScript->GetDelay()) * 1000.0);
            mDelayServed = true;
            if (IsRegistered()) mWasTimeRegistered = true;
            else Register();
            mDelayRunning = true;
            return false;
        }
    }
    mDelayServed = false;
    // The body runs from a copy: it may end the flow, and with it the step.
    const std::function<void()> body = mCurrentScript->GetAction();
    mCurrentScript = nullptr;
    if (body) body();
    return true;
}

bool IFTUEScripter::HandleMessage(unsigned int id, void*) {
    if (!mCurrentScript || mDelayServed || static_cast<unsigned int>(mCurrentScript->GetEventId()) != id || !StepHasMessage(mCurrentScript)) {
        return false;
    }
    if (ExecuteCurrentScript()) RunNextScript();
    return true;
}

void IFTUEScripter::Update(int64_t, int32_t tickMs) {
    if (!mDelayRunning) return;
    mDelayRemainingMs -= tickMs;
    if (mDelayRemainingMs > 0) return;
    mDelayRemainingMs = 0;
    mDelayRunning = false;
    if (!mWasTimeRegistered) Unregister();
    if (ExecuteCurrentScript()) RunNextScript();
}

void IFTUEScripter::StopScripts() {
    // Only the scripter's own registration for a delay goes: a screen on game time stays on it.
    if (IsRegistered() && !mWasTimeRegistered && mDelayRunning) Unregister();
    mDelayRunning = false;
    mDelayServed = false;
    mDelayRemainingMs = 0;
    if (StepHasMessage(mCurrentScript) && !mHandlerWasRegistered) {
        if (Messaging::Server* messages = ServerOf(mCurrentScript->GetServer())) {
            messages->RemoveHandler(this, static_cast<uint32_t>(mCurrentScript->GetEventId()));
        }
    }
    mCurrentScript = nullptr;
    // Queued steps never listened: removing their ids would take the screen's own handlers off
    // them, as the screen and its scripter are one handler.
    mQueue.clear();
    mHandlerWasRegistered = false;
    mWasTimeRegistered = false;
}

bool IFTUEScripter::HoldsStepOf(const FTUEFlow* flow) const {
    if (mCurrentScript && mCurrentScript->GetFlow() == flow) return true;
    for (const MenuFTUEScript* step : mQueue) {
        if (step && step->GetFlow() == flow) return true;
    }
    return false;
}

void IFTUEScripter::StopScriptsOfFlow(const FTUEFlow* flow) {
    if (!flow) return;
    for (IFTUEScripter* scripter : LiveScripters()) {
        if (scripter->HoldsStepOf(flow)) scripter->StopScripts();
    }
}

} // namespace Zazi::RivoriApp::Scripting
