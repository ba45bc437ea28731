// The suggested combos' coefficient file in place of a downloaded one: the data store loads it as
// the game does, the combo is drawn from it twice for a player who owns nothing and has the
// finisher selection, and the selection is compared with it.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using namespace Zazi::RivoriApp;
    FuzzSupport::UseShippedHelpers();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    player->AddUnlock(SuggestedComboJsonHelper::kUnlockFinisherSelection);
    player->AddUnlock(200);
    const std::u16string path = FuzzSupport::Wide(FuzzSupport::WriteScratchFile("SuggestedCombos.json", data, size));
    store->LoadContainer(path.c_str(), u"", true);

    SuggestedComboJsonHelper* combo = SuggestedComboJsonHelper::GetInstance();
    if (combo->IsComboOffered()) {
        for (int draw = 0; draw < 2; ++draw) {
            combo->BuildCombo();
            Zazi::VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
            session->ClearChosenPowerUps();
            int32_t slot = 0;
            for (int32_t id : combo->GetPowerUpIds()) {
                if (slot < 3) session->SetChosenPowerUp(FervoHelperManager::GetInstance()->FindByDefinition(id), slot++);
            }
            session->SetSelectedFinisher(FervoHelperManager::GetInstance()->FindByDefinition(combo->GetFinisherId()));
            (void)combo->IsSelectionTheCombo();
            (void)combo->GetDiscountPercent();
        }
    }
    SuggestedComboJsonHelper::DestroyInstance();
    ProfileGameSession::Detach();
    UserProfile::DestroyInstance();
    FuzzSupport::DropShippedHelpers();
    return 0;
}
