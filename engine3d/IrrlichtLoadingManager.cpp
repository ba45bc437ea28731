#include "engine3d/IrrlichtLoadingManager.h"

#include "runtime/BaseState.h"
#include "runtime/Clock.h"
#include "runtime/ICoreAllocator.h"

#include <new>

namespace Zazi::GameFoundation {

namespace {

IrrlichtLoadingManager* gInstance = nullptr;

uint64_t ProcessClockMs() { return StdC::GetTime() / 1000000u; }

} // namespace

IrrlichtLoadingManager* IrrlichtLoadingManager::GetInstance() {
    if (!gInstance) {
        Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
        void* memory = allocator ? allocator->Alloc(sizeof(IrrlichtLoadingManager), "IrrlichtLoadingManager", 0,
                                                    alignof(IrrlichtLoadingManager), 0)
                                 : nullptr;
        if (memory) {
            gInstance = new (memory) IrrlichtLoadingManager();
            SetLoadingStateObserver(gInstance);
        }
    }
    return gInstance;
}

IrrlichtLoadingManager::IrrlichtLoadingManager() : mTimeSource(&ProcessClockMs) {}

void IrrlichtLoadingManager::SetLoadingState(BaseState* state) { mLoadingState = state; }

void IrrlichtLoadingManager::ClearLoadingState() {
    mLoadingState = nullptr;
    mLastRedrawMs = 0;
    mRedrawn = false;
}

bool IrrlichtLoadingManager::Refresh() {
    if (!mLoadingState) return false;
    const uint64_t nowMs = mTimeSource();
    if (mRedrawn && nowMs - mLastRedrawMs < kRedrawIntervalMs) return false;
    mLastRedrawMs = nowMs;
    mRedrawn = true;
    DrawLoadingFrame(mLoadingState);
    return true;
}

void IrrlichtLoadingManager::SetTimeSource(TimeSource source) {
    mTimeSource = source ? source : &ProcessClockMs;
}

void IrrlichtLoadingManager::DrawLoadingFrame(BaseState* state) { state->Draw(); }

} // namespace Zazi::GameFoundation
