/*
 * Holds a module's descriptive data and the pointers it works with between Init and Shutdown.
 * ModuleInfo copies its texts into fixed buffers and draws its serial from an atomic counter;
 * Module only points to its info and answers from it.
 */
#include "platform/Module.h"

#include "platform/ISystem.h"

#include <atomic>
#include <cstring>

namespace Zazi::Brasq {

namespace {

std::atomic<int32_t> gNextSerial{1};

void CopyText(char* destination, const char* text) {
    // Leaves room for the closing zero: a 200-byte name keeps 127 bytes and the zero lands at
    // index 127. Null gives an empty text.
    const size_t length = text ? strnlen(text, ModuleInfo::kTextCapacity - 1) : 0;
    if (length) std::memcpy(destination, text, length);
    destination[length] = 0;
}

} // namespace

ModuleInfo::ModuleInfo(int32_t index, const char* name, const char* description, int32_t id, int32_t parameter)
    : mIndex(index), mSerial(gNextSerial.fetch_add(1)), mId(id), mParameter(parameter) {
    CopyText(mName, name);
    CopyText(mDescription, description);
}

void ModuleInfo::SetName(const char* name) { CopyText(mName, name); }

void ModuleInfo::SetDescription(const char* description) { CopyText(mDescription, description); }

bool Module::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    mSystem = system;
    mModuleInfo = info;
    mAllocator = allocator;
    if (system) {
        mModuleManager = system->GetModuleManager();
        mMsgAllocator = system->GetMessageAllocator();
        mMsgDispatcher = system->GetMessageDispatcher();
    }
    return true;
}

void Module::Shutdown() {
    mAllocator = nullptr;
    mModuleInfo = nullptr;
    mSystem = nullptr;
    mModuleManager = nullptr;
    mMsgAllocator = nullptr;
    mMsgDispatcher = nullptr;
}

// Before Init and after Shutdown there is no info, so these four answer 0 or an empty text.
int32_t Module::GetSerial() { return mModuleInfo ? mModuleInfo->GetSerial() : 0; }
int32_t Module::GetId() { return mModuleInfo ? mModuleInfo->GetId() : 0; }
const char* Module::GetName() { return mModuleInfo ? mModuleInfo->GetName() : ""; }
const char* Module::GetDescription() { return mModuleInfo ? mModuleInfo->GetDescription() : ""; }

} // namespace Zazi::Brasq
