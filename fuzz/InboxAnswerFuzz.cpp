// An inbox batch answer, read the way the game reads it: the input is the body of the answer to
// an inbox post carrying every inbox command, handed to the inbox sweeper through its transport;
// the messages it brings are then read, their expiry texts made and their actions run (no link
// host is allowed, so nothing is opened).
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/GetMessagesCommand.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "server/InboxNetworkHandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::NARC;

// Posts go nowhere; the input arrives as their answer.
class SilentInboxHandler : public InboxNetworkHandler {
public:
    void StartSweep() override {}
    void Cancel() override {}
    void Poll() override {}
};

void StartInboxOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    FuzzSupport::UseScratchHomeAndMessageServer();
    BackendSettings::SetGameServerHost("backend.test/");
    BackendSettings::SetInboxHost("mail.test/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    StartInboxOnce();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();

    CommandManager* commands = CommandManager::GetInstance();
    commands->Init();
    InboxCommandFactory::GetInstance()->Init();
    InboxManager* inbox = InboxManager::GetInstance();
    InboxCommandSweeper* sweeper = InboxCommandSweeper::GetInstance();
    sweeper->Init();
    sweeper->SetHandler(std::make_unique<SilentInboxHandler>());
    auto* create = new CreateMessagesCommand();
    create->AddMessage("thanks", 500, 1, "p-1", "Bo", 2);
    commands->AddCommand(create);
    inbox->DeleteMessage(7);
    inbox->ReadMessage(8);

    sweeper->SweepNow();
    sweeper->Update(0, 30);
    sweeper->OnResponse(reinterpret_cast<const char*>(data), size, 200);
    sweeper->Update(30, 30);
    for (const auto& message : inbox->GetMessages()) {
        message->GetExpirationText();
        message->RunActions();
    }

    InboxCommandSweeper::DestroyInstance();
    InboxManager::DestroyInstance();
    InboxCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
