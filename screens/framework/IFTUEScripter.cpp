#include "screens/framework/IFTUEScripter.h"

namespace Zazi::RivoriApp::Scripting {

IFTUEScripter::~IFTUEScripter() {
    if (FTUEManager::Get().GetActiveScripter() == this) FTUEManager::Get().SetActiveScripter(nullptr);
}

bool IFTUEScripter::HandleMessage(unsigned int, void*) { return false; }

void IFTUEScripter::Update(int64_t, int32_t tickMs) {
    if (mStepDelayMs > 0) mStepDelayMs = mStepDelayMs > tickMs ? mStepDelayMs - tickMs : 0;
}

FTUEManager& FTUEManager::Get() {
    static FTUEManager manager;
    return manager;
}

} // namespace Zazi::RivoriApp::Scripting
