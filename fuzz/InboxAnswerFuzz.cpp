// An inbox batch answer, read the way the game reads it: the input is the body of the answer to
// an inbox post carrying every inbox command, handed to the inbox sweeper through its transport;
// the messages it brings are then read, their expiry texts made and each accepted twice as the
// inbox screen accepts it (no link host is allowed, so nothing is opened). An accepted message
// never takes from the player, grants each action within its kind's ceiling, and pays once.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameServerFuzzing.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/OutsideText.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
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
#include <vector>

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
    FuzzSupport::UseScratchHomeAndGameServer();
    BackendSettings::SetInboxHost("mail.test/");
}

// The balances an inbox action can add to.
struct InboxBalances {
    int64_t coins = 0;
    int64_t spins = 0;
    int64_t energyMax = 0;
    int64_t helperUses = 0;
};

InboxBalances ReadInboxBalances() {
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    InboxBalances balances{player->CoinCount(), player->GetSpins(), player->GetEnergyMax(), 0};
    for (const auto* inventory : player->GetHelperInventoryList()) {
        if (inventory) balances.helperUses += inventory->GetQuantity();
    }
    return balances;
}

// Each action adds at most its kind's ceiling, so a message adds at most that many ceilings of
// each kind as it has actions of the kind.
InboxBalances GrantCeilings(const InboxMessageVm& message) {
    using Zazi::Json::OutsideAmount::Ceiling;
    using Zazi::Json::OutsideAmount::Kind;
    InboxBalances ceilings;
    for (const auto& action : message.mActions) {
        switch (action->mType) {
        case InboxMessageActionVm::kCoins: ceilings.coins += Ceiling(Kind::kCoins); break;
        case InboxMessageActionVm::kSpins: ceilings.spins += Ceiling(Kind::kSpins); break;
        case InboxMessageActionVm::kEnergyMax: ceilings.energyMax += Ceiling(Kind::kEnergy); break;
        case InboxMessageActionVm::kHelperUses: ceilings.helperUses += Ceiling(Kind::kHelperUses); break;
        default: break;
        }
    }
    return ceilings;
}

void CheckInboxGrant(const InboxBalances& before, const InboxBalances& after, const InboxBalances& ceilings) {
    FuzzSupport::CheckGrant(before.coins, after.coins, ceilings.coins);
    FuzzSupport::CheckGrant(before.spins, after.spins, ceilings.spins);
    FuzzSupport::CheckGrant(before.energyMax, after.energyMax, ceilings.energyMax);
    FuzzSupport::CheckGrant(before.helperUses, after.helperUses, ceilings.helperUses);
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
    // The time left is reckoned against a synchronised clock, as in the running game.
    TimeManager::GetInstance()->SetServerTime(INT64_C(1700000000000));
    for (const auto& message : inbox->GetMessages()) message->GetExpirationText();
    TimeManager::GetInstance()->ClearServerTime();
    // Accepting moves a message out of the list (it lives on until the next sweep), so the
    // records are taken first; a second accept of the same record pays nothing.
    std::vector<InboxMessageVm*> records;
    for (const auto& message : inbox->GetMessages()) records.push_back(message.get());
    // Every text a row or the reading pane shows is held to what they draw.
    for (const InboxMessageVm* record : records) {
        using namespace OutsideText;
        FuzzSupport::CheckShownText("a message's title", record->mTitle.c_str(), kTitleCharacters);
        FuzzSupport::CheckShownText("a message's body", record->mBody.c_str(), kBodyCharacters);
        FuzzSupport::CheckShownText("a message's button", record->mButton.c_str(), kLabelCharacters);
        FuzzSupport::CheckShownText("a message's sender", record->mSender.mDisplayName.c_str(), kNameCharacters);
    }
    for (InboxMessageVm* record : records) {
        const InboxBalances ceilings = GrantCeilings(*record);
        const InboxBalances before = ReadInboxBalances();
        inbox->HandleMessage(InboxManager::kMsgAcceptMessage, record);
        const InboxBalances accepted = ReadInboxBalances();
        CheckInboxGrant(before, accepted, ceilings);
        inbox->HandleMessage(InboxManager::kMsgAcceptMessage, record);
        CheckInboxGrant(accepted, ReadInboxBalances(), InboxBalances{});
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
