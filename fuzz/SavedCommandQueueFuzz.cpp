// The saved command queue ("NarcSave"), read back the way the game reads it at start-up: every
// element goes through the game-server and inbox factories into the command of its type, and the
// rebuilt queue is written again as the next save and the next batches would write it.
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandHandler.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "server/InboxNetworkHandler.h"
#include "server/ServerText.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::NARC;

// Nothing is posted: only the reading and writing of the queue is exercised.
class QueueSilentHandler : public AppEngineCommandHandler {
public:
    void StartSweep() override {}
    void Cancel() override {}
    void Poll() override {}
};

class QueueSilentInboxHandler : public Zazi::RivoriApp::InboxNetworkHandler {
public:
    void StartSweep() override {}
    void Cancel() override {}
    void Poll() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 1 MiB (1u << 20 = 1048576 bytes) are left out. Nothing has been set up yet at
    // this point, so the return needs none of the teardown below.
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    kelvstl::string16 text;
    // The containers below take UTF-16 text. A text that cannot be widened ends the run here,
    // before the first singleton is asked for.
    if (!WidenUtf8(text, reinterpret_cast<const char*>(data), size)) return 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Two empty containers stand beside the queue's own; the input is the whole content of
    // "NarcSave", the container that LoadQueue reads its elements from.
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"NarcSave"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();

    CommandManager* commands = CommandManager::GetInstance();
    commands->Init();
    AppEngineCommandFactory::GetInstance()->Init();
    AppEngineCommandSweeper* game = AppEngineCommandSweeper::GetInstance();
    game->Init();
    // The silent handlers replace the posting side before the queue is loaded, so a command that
    // comes back from the save has nowhere to be sent.
    game->SetHandler(std::make_unique<QueueSilentHandler>());
    InboxCommandFactory::GetInstance()->Init();
    InboxCommandSweeper* inbox = InboxCommandSweeper::GetInstance();
    inbox->Init();
    inbox->SetHandler(std::make_unique<QueueSilentInboxHandler>());
    // Loading comes after both factories and both sweepers are initialised: a stored element needs
    // its factory to become a command, and the command needs its sweeper.
    commands->LoadQueue();
    Zazi::GameFoundation::JsonUtil::StringJsonWriter saved;
    commands->WriteStoredQueue(saved);
    Zazi::GameFoundation::JsonUtil::StringJsonWriter batch;
    // The array is opened and closed here because both sweepers write their commands into the one
    // "commands" list, the game's first and the inbox's after them.
    Zazi::GameFoundation::JsonUtil::WriteBeginArray(batch, "commands");
    commands->WriteBatch(batch, *game);
    commands->WriteBatch(batch, *inbox);
    Zazi::GameFoundation::JsonUtil::WriteEndArray(batch);
    for (CommandBase* command : commands->GetInFlightCommands()) command->DebugText();

    // The singletons outlive a call, so they are taken down after each input; otherwise the next
    // one would begin with this one's commands and containers. The store goes last, after the
    // objects set up over it.
    InboxCommandSweeper::DestroyInstance();
    Zazi::RivoriApp::InboxManager::DestroyInstance();
    InboxCommandFactory::DestroyInstance();
    AppEngineCommandSweeper::DestroyInstance();
    AppEngineCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
