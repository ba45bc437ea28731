#pragma once
// The analytics service's event records that the factory makes from game messages and purchase
// outcomes. Each writes one event object of the batch: "type", "time" (the game clock when the
// batch is written, so a record sent again carries its later time) and its own members.
#include "runtime/kelvstl/string.h"
#include "services/telemetry/AnalyticsBaseCommand.h"

#include <cstdint>

namespace Zazi::RivoriApp::Network::Analytics {

// Coins credited for a rewarded video: "currency_given".
class AwardCoinsCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20000;
    explicit AwardCoinsCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    int32_t mReason = 0;
    int32_t mAmount = 0;
};

// The player logged in to the social network.
class ConnectToFacebookCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20001;
    explicit ConnectToFacebookCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
};

// The player came through a friend's invite; nothing in the game sets the inviter.
class JoinedFromFacebookInviteCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20002;
    explicit JoinedFromFacebookInviteCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    kelvstl::string mInviter;
};

// A coin pack bought with real money.
class PurchaseCoinsCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20004;
    explicit PurchaseCoinsCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    int32_t mReward = 0;
    int32_t mCostInCents = 0;
    int32_t mProductId = -1;
    kelvstl::string mProductName;
};

// A power-up or finisher bought with coins.
class PurchasePowerupWithCoinsCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20005;
    explicit PurchasePowerupWithCoinsCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    int32_t mItemId = 0;
    int32_t mCostInCoins = 0;
};

// A product other than coins bought with real money.
class PurchasePowerupWithRealMoneyCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20006;
    explicit PurchasePowerupWithRealMoneyCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    kelvstl::string mProductName;
    int32_t mProductId = 0;
    int32_t mCostInCents = 0;
};

// A level reached; the rank is the level's index, written as the new level (one more).
class ReachRankCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20007;
    explicit ReachRankCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    int32_t mRank = 0;
};

} // namespace Zazi::RivoriApp::Network::Analytics
