#pragma once
// A player record holding these unlock ids, loaded as a save of the game would be, for the
// tests of what the tutorial reads and adds.
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <string>
#include <vector>

namespace TestSupport {

inline Zazi::RivoriApp::NetworkUserProfile* LoadRecordWithUnlocks(const std::vector<int>& unlocks) {
    std::u16string json = u"{\"Unlocks\": [";
    for (size_t i = 0; i < unlocks.size(); ++i) {
        if (i) json += u", ";
        json += u"{\"Id\": ";
        for (char c : std::to_string(unlocks[i])) json += static_cast<char16_t>(c);
        json += u"}";
    }
    json += u"]}";
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(json.c_str(), u"PlayerData"));
    return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
}

} // namespace TestSupport
