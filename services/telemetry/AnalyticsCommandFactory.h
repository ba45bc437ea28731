#pragma once
// Makes the analytics commands, from game messages, from purchase outcomes and by type id, while
// the player shares usage data (nothing at all otherwise), and hands them to the command manager.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::NARC {
class CommandBase;
}

namespace Zazi::RivoriApp::Network::Analytics {

class AnalyticsCommandFactory : public Zazi::GameFoundation::Singleton<AnalyticsCommandFactory>, public Messaging::IHandler {
public:
    // The store was opened from a menu: a user-interface action.
    static constexpr uint32_t kMessageNavigateToStore = 109;
    // A finisher bought with coins (its definition, with the price paid recorded on it).
    static constexpr uint32_t kMessageFinisherBought = 479;
    // A power-up bought with coins on the power-up selection (its definition).
    static constexpr uint32_t kMessagePowerupBought = 604;
    // Coins credited for a rewarded video: {amount, reason}.
    static constexpr uint32_t kMessageCoinsAwarded = 629;
    // A level reached: the level's index in the data word.
    static constexpr uint32_t kMessageLevelReached = 630;
    // A profile-progress milestone; the payload is its description, a terminated text.
    static constexpr uint32_t kMessageProfileProgress = 632;
    // The social network's login result.
    static constexpr uint32_t kMessageSocialLogin = 674;
    // The longest description taken; a payload without a terminator within it is ignored.
    static constexpr size_t kMaxDescriptionLength = 4096;
    static constexpr int32_t kFirstType = 20000;
    // One past the last type: the sweeper's range ends here, and no command has this id.
    static constexpr int32_t kEndType = 20010;

    // The telemetry text of a coin reason code.
    using ReasonNamer = kelvstl::string (*)(int32_t reason);

    ~AnalyticsCommandFactory() override;
    // The application's start-up and shutdown steps; the factory works from its creation on.
    void Init() {}
    void Shutdown() {}

    // What the events carry of the application above this layer, set at its start-up: its
    // version text, the data store's product-id key of the build's store region, and the names
    // of the coin reasons (none: the code as a decimal text).
    static void SetAppVersion(const kelvstl::string& version);
    static const kelvstl::string& GetAppVersion();
    static void SetProductIdKey(const kelvstl::string16& key);
    static void SetReasonNamer(ReasonNamer namer);
    static kelvstl::string ReasonName(int32_t reason);

    // Null while usage data is not shared, and for a type id it does not make.
    NARC::CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node);
    // The names of the types from kFirstType on; empty for any other id.
    static const char* GetCommandName(int32_t typeId);
    // The type whose name is exactly the text; -1 for none.
    static int32_t GetCommandId(const char* name);

    // Each makes its command and queues it, while usage data is shared.
    void QueueSessionStart();
    // A coin pack bought: its price and name from the data store's "ShopItems.products", its
    // coins summed over the product's coin prizes.
    void QueueCoinPurchase(int32_t productId);
    void QueuePowerupRealMoneyPurchase(int32_t productId);
    // A definition bought with coins; a negative cost is looked up in "helper.helpers".
    void QueuePowerupCoinPurchase(int32_t definitionId, int32_t cost);
    bool HandleMessage(unsigned int id, void* data) override;

private:
    friend class Zazi::GameFoundation::Singleton<AnalyticsCommandFactory>;
    AnalyticsCommandFactory();

    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp::Network::Analytics
