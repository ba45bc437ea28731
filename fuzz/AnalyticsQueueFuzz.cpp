// The kept analytics queue ("AnalyticsQueue"), read back the way the game reads it at its next
// start: the newest events the bound keeps are made again through the factory, and the next
// batch is written from them. No more events wait than the bound allows, and none holds a text
// past the cap a new event is made under.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "server/ServerText.h"
#include "services/telemetry/AnalyticsBaseCommand.h"
#include "services/telemetry/AnalyticsCommandFactory.h"
#include "services/telemetry/AnalyticsCommandSweeper.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::RivoriApp;
    using namespace Zazi::RivoriApp::Network::Analytics;
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    kelvstl::string16 text;
    if (!NARC::WidenUtf8(text, reinterpret_cast<const char*>(data), size)) return 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"AnalyticsQueue"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    UserProfile::GetInstance()->SetShareUsageData(true);
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    commands->Init();
    AnalyticsCommandFactory::GetInstance();
    AnalyticsCommandSweeper* sweeper = AnalyticsCommandSweeper::GetInstance();
    sweeper->Init();
    int32_t waiting = 0;
    for (const NARC::CommandBase* command : commands->GetQueuedCommands()) {
        if (!sweeper->HandlesType(command->GetTypeId())) continue;
        ++waiting;
        // The event's texts as it would keep them again, each within the cap.
        Zazi::GameFoundation::JsonUtil::StringJsonWriter kept;
        static_cast<const AnalyticsBaseCommand*>(command)->WriteKept(kept);
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, kept.GetText().c_str(), kept.GetText().size(), true);
        Zazi::Json::JsonDomObject* root = Zazi::GameFoundation::JsonUtil::GetRootObject(&document);
        if (!root) continue;
        for (const Zazi::Json::JsonDomObjectValue& member : root->mMembers) {
            kelvstl::string value;
            if (Zazi::GameFoundation::JsonUtil::GetString(member.mNode, value) && value.size() > AnalyticsCommandFactory::kMaxDescriptionLength) {
                std::fprintf(stderr, "a kept event came back with a text of %zu bytes\n", value.size());
                std::abort();
            }
        }
    }
    if (waiting > AnalyticsCommandSweeper::kMaxQueuedEvents) {
        std::fprintf(stderr, "%d events wait\n", waiting);
        std::abort();
    }
    Zazi::GameFoundation::JsonUtil::StringJsonWriter batch;
    sweeper->WriteBatch(batch);
    commands->DeleteInFlight(*sweeper);
    AnalyticsCommandSweeper::DestroyInstance();
    AnalyticsCommandFactory::DestroyInstance();
    NARC::CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
