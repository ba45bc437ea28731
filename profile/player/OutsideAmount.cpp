/*
 * Finds a setting's node in the shared settings store by its key and leaves the verdict to
 * ReadGain.
 */
#include "profile/player/OutsideAmount.h"

#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp::OutsideAmount {

bool ReadSettingGain(const char16_t* key, Kind kind, int32_t& out, const char* source) {
    if (!key) return false;
    return ReadGain(JsonSettingsStore::GetInstance()->FindNode(key, nullptr, true), kind, out, source);
}

} // namespace Zazi::RivoriApp::OutsideAmount
