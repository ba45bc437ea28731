/*
 * Passes controller calls down a chain of links, each of which owns the next one. Without a
 * wrapped link the queries answer false or 0 and the commands do nothing. A frame enters through
 * Tick of the outermost link, which turns it into one Update, and that Update then runs down the
 * chain. Derived links override single calls and use the base version to hand them on.
 */
#include "game/core/RivoriControllerDecorator.h"

namespace Zazi::RivoriCore {

RivoriControllerDecorator::RivoriControllerDecorator(IRivoriController* controller) : mController(controller) {}

// Every link is created on the application allocator; the virtual destructor finds the link's own
// operator delete, so the whole chain below goes back there too.
RivoriControllerDecorator::~RivoriControllerDecorator() {
    // Deleting the first link deletes the whole chain, since each link's destructor does the same.
    // A link that has been wrapped must not be deleted by anyone else.
    delete mController;
    mController = nullptr;
}

bool RivoriControllerDecorator::IsActionAllowed(uint32_t actionId) {
    // A missing link allows no action, while HandleAction then reports 0, the same value as for an
    // action nobody handled.
    return mController != nullptr && mController->IsActionAllowed(actionId);
}

int32_t RivoriControllerDecorator::HandleAction(uint32_t actionId, void* payload) {
    return mController != nullptr ? mController->HandleAction(actionId, payload) : 0;
}

void RivoriControllerDecorator::Start() {
    if (mController != nullptr) mController->Start();
}

void RivoriControllerDecorator::Stop() {
    if (mController != nullptr) mController->Stop();
}

bool RivoriControllerDecorator::IsValid() {
    return mController != nullptr && mController->IsValid();
}

void RivoriControllerDecorator::ReservedA() {
    if (mController != nullptr) mController->ReservedA();
}

void RivoriControllerDecorator::Prepare() {
    if (mController != nullptr) mController->Prepare();
}

void RivoriControllerDecorator::ReservedB() {
    if (mController != nullptr) mController->ReservedB();
}

void RivoriControllerDecorator::ApplyTo(IRivoriEngineTarget* target) {
    if (mController != nullptr) mController->ApplyTo(target);
}

// Only the outermost link turns a frame into a step; a middle link must not add a second one.
void RivoriControllerDecorator::Tick(int64_t, int64_t) {}

void RivoriControllerDecorator::Update(int64_t nowMs, int64_t elapsedMs) {
    if (mController != nullptr) mController->Update(nowMs, elapsedMs);
}

int32_t RivoriControllerDecorator::Unserialize(SGSystem::SGFieldGroup* node) {
    return mController != nullptr ? mController->Unserialize(node) : 0;
}

int32_t RivoriControllerDecorator::Serialize(SGSystem::SGFieldGroup* node) {
    return mController != nullptr ? mController->Serialize(node) : 0;
}

void RivoriControllerDecorator::Finish() {}

bool RivoriControllerDecorator::IsGameOver() {
    return mController != nullptr && mController->IsGameOver();
}

int32_t RivoriControllerDecorator::GetPlayMode() {
    return mController != nullptr ? mController->GetPlayMode() : 0;
}

bool RivoriControllerDecorator::IsReady() {
    return mController != nullptr && mController->IsReady();
}

UserInputController::UserInputController(IRivoriController* controller) : RivoriControllerDecorator(controller) {}

void UserInputController::Tick(int64_t nowMs, int64_t elapsedMs) {
    // Calls the virtual Update on itself, so a derived link that overrides Update still sees every
    // frame.
    Update(nowMs, elapsedMs);
}

} // namespace Zazi::RivoriCore
