#pragma once
// The store's economy over the command layer: a player record, the helper definitions of the
// test (401 and 404 to 406 power-ups, 402 and 403 finishers of 30 coins with their discount
// lists), the game-server command layer with its fake
// transport, recording services above the store, and a restart that keeps only what was saved
// to files, as the end of a process does.
#include "../../server/ServerFixture.h"

#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/FervoHelperInventory.h"
#include "services/store/GlobalRewardsManager.h"
#include "services/store/InventoryRefundManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "support/HelperStore.h"
#include "support/StoreEconomyScope.h"

#include <gtest/gtest.h>

#include <string>

namespace EconomyTesting {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::GlobalRewardsManager;
using Zazi::RivoriApp::InventoryRefundManager;
using Zazi::RivoriApp::PaloGenericRewardInfo;

class EconomyServerFixture : public ServerTesting::ServerFixture {
protected:
    static constexpr int32_t kPowerUp = 401;
    static constexpr int32_t kFinisher = 402;
    static constexpr int32_t kOtherFinisher = 403;

    void SetUp() override {
        ServerFixture::SetUp();
        // The player record's view of the same helpers.
        mHelpers.Add(kPowerUp, 30, true);
        mHelpers.Add(kFinisher, 30, false);
        mHelpers.Add(kOtherFinisher, 30, false);
        for (int32_t id : {404, 405, 406}) mHelpers.Add(id, 30, true);
        LoadHelpers();
        Zazi::RivoriApp::RivoriServiceMessageListener::SetServices(&mServices);
        InventoryRefundManager::GetInstance()->Init();
    }
    void TearDown() override {
        InventoryRefundManager::DestroyInstance();
        GlobalRewardsManager::DestroyInstance();
        Zazi::RivoriApp::ProfileGameSession::Detach();
        Zazi::RivoriApp::RivoriServiceMessageListener::SetServices(nullptr);
        FervoHelperManager::DestroyInstance();
        ServerFixture::TearDown();
    }

    static void LoadHelpers() {
        FervoHelperManager::DestroyInstance();
        TestSupport::HelperStoreScope::SetContainer(
            u"helper", R"({"helpers": [{"uId": 401, "active": 1, "type": 0, "typeId": 1}, {"uId": 404, "active": 1, "type": 0, "typeId": 4},)"
                       R"({"uId": 405, "active": 1, "type": 0, "typeId": 5}, {"uId": 406, "active": 1, "type": 0, "typeId": 6},)"
                       R"({"uId": 402, "active": 1, "type": 2, "typeId": 0, "discountPercent": [0, 25, 50]},)"
                       R"({"uId": 403, "active": 1, "type": 2, "typeId": 1, "discountPercent": [40]}]})");
        FervoHelperManager::GetInstance();
    }

    // The process ends and a new one starts: everything in memory is gone, the saved device
    // settings, player record and command queue are read back, and the managers start again.
    void RestartProcess() {
        InventoryRefundManager::DestroyInstance();
        GlobalRewardsManager::DestroyInstance();
        Zazi::RivoriApp::ProfileGameSession::Detach();
        StopLayer();
        FervoHelperManager::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        AddContainer(u"LevelingAwards", PlayerRecordTesting::kLevelingAwards);
        AddContainer(u"GameplayCoefficients", u"{}");
        Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
        mProfile = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        AddContainer(u"NarcSave", u"{}");
        Store()->Load(u"Coefficients/NarcSave.json");
        StartLayer();
        LoadHelpers();
        InventoryRefundManager::GetInstance()->Init();
    }

    static Zazi::VududaDezor::FervoGameSession* Session() { return Zazi::RivoriApp::ProfileGameSession::Attach(); }
    static Zazi::VududaDezor::FervoHelper* Helper(int32_t id) { return FervoHelperManager::GetInstance()->FindByDefinition(id); }
    int32_t Held(int32_t id) const {
        const auto* inventory = mProfile->GetHelperInventory(id, false);
        return inventory ? inventory->GetQuantity() : 0;
    }
    void Send(uint32_t id) { mServer->MessageSend(id, nullptr); }
    // The entries of every rewards popup opened, as "kind:quantity:id" each.
    std::vector<std::string> Popups() const {
        std::vector<std::string> shown;
        for (const auto& popup : mServices.mRewardPopups) {
            std::string text;
            for (const PaloGenericRewardInfo& entry : popup) {
                if (!text.empty()) text += ' ';
                text += std::to_string(entry.mKind) + ":" + std::to_string(entry.mQuantity) + ":" + std::to_string(entry.mDefinition);
            }
            shown.push_back(text.empty() ? "<empty>" : text);
        }
        return shown;
    }

    TestSupport::RecordingStoreServices mServices;
};

} // namespace EconomyTesting
