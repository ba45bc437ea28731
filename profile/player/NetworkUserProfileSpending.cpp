// Spending with real money, requirement lists, sale banners and their offers, and the
// starting-coins flag set by scripts.
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"

#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

#include <limits>

namespace Zazi::RivoriApp {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr int32_t kDefaultMinGames = 7;
// Enough granted transactions to cover every purchase a restart can deliver again.
constexpr int32_t kKeptGrantedPurchases = 32;
constexpr size_t kMaxPurchaseIdLength = 128;

bool IsKeepablePurchaseId(const kelvstl::string& id) { return !id.empty() && id.size() <= kMaxPurchaseIdLength; }

// The id of one element of the granted list, empty for an element that is not one.
kelvstl::string GrantedPurchaseIdOf(Zazi::Json::JsonDomNode* element) {
    kelvstl::string id;
    if (element && element->mKind == Zazi::Json::JsonDomNode::kKindObject) Store()->TryGetString(u"Id", id, element);
    return id;
}

enum RequirementType : int32_t {
    kRequirementAlways = -1,
    kRequirementAlwaysToo = 1,
    kRequirementLevel = 2,
    kRequirementGoalComplete = 3,
    kRequirementUnlocked = 4,
    kRequirementHasSpent = 5,
    kRequirementAmountSpent = 6,
    kRequirementDaysSincepurchase = 7,
    kRequirementUnlockedHelpers = 8,
    kRequirementLeaderboardScore = 9,
};

int32_t CentsToBeSpender() {
    int32_t cents = 1;
    Store()->ReadGain(u"GameplayCoefficients.CentsSpentToBeSpender", Zazi::Json::OutsideAmount::Kind::kPrice, cents);
    return cents;
}

// Milliseconds of the server clock, else of the device clock: the unit the backend keeps the
// purchase date in.
int64_t PurchaseTimeMs() {
    TimeManager* time = TimeManager::GetInstance();
    if (time->IsSynchronised()) return time->GetSyncedServerTime();
    return TimeManager::GetCurrentTimeSeconds() * 1000;
}

} // namespace

int32_t NetworkUserProfile::GetAmountSpent() { return GetPlayerDataIntOr(u"SpenderData.AmtSpent", 0); }

bool NetworkUserProfile::IsSpender() { return GetAmountSpent() >= CentsToBeSpender(); }

void NetworkUserProfile::RecordPurchase(int32_t cents, const kelvstl::string& sellId) {
    // The amount held counts from the spender threshold, so that any purchase makes a spender.
    // The backend is told that same amount: a profile it sends back then agrees with the save.
    const int32_t spent = SaturatingAdd(CentsToBeSpender(), cents);
    SetPlayerValue(u"SpenderData.AmtSpent", spent, false);
    // The date goes out and is kept in milliseconds, the unit every reader of it uses, so the
    // days since the purchase are right before and after the next profile from the backend.
    const int64_t nowMs = PurchaseTimeMs();
    SetPlayerValue(u"SpenderData.LastPurchaseDate", nowMs, true);
    // The record counts every purchase, and the backend is told the count it now holds, so that
    // the two agree however many purchases a batch carries.
    const int32_t held = GetPlayerDataIntOr(u"SpenderData.NumPurchases", 0);
    const int32_t purchases = SaturatingAdd(held < 0 ? 0 : held, 1);
    SetPlayerValue(u"SpenderData.NumPurchases", purchases, false);
    PlayerCommand command(PlayerCommand::kUpdateSpenderData);
    command.SetAbsolute("AmtSpent", spent);
    command.SetAbsolute("NumPurchases", purchases);
    command.SetAbsolute("LastPurchaseDate", nowMs);
    command.SetText("SellId", sellId.c_str());
    QueuePlayerCommand(command);
}

bool NetworkUserProfile::HasGrantedPurchase(const kelvstl::string& transactionId) {
    if (!IsKeepablePurchaseId(transactionId)) return false;
    Zazi::Json::JsonDomArray* granted = PlayerArray(u"GrantedPurchases");
    const int32_t count = ArraySize(granted);
    for (int32_t i = 0; i < count; ++i) {
        if (GrantedPurchaseIdOf(granted->mElements[i]) == transactionId) return true;
    }
    return false;
}

void NetworkUserProfile::RecordGrantedPurchase(const kelvstl::string& transactionId) {
    if (!IsKeepablePurchaseId(transactionId) || HasGrantedPurchase(transactionId)) return;
    if (!PlayerArray(u"GrantedPurchases")) {
        MakeParents(u"GrantedPurchases");
        Store()->CreateArray(u"PlayerData.GrantedPurchases");
    }
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    writer.WriteName("GrantedPurchases");
    writer.BeginArray();
    writer.BeginObject();
    writer.WriteName("Id");
    writer.WriteString(transactionId.c_str());
    writer.EndObject();
    writer.EndArray();
    Zazi::Json::JsonDomArray* granted = PlayerArray(u"GrantedPurchases");
    Store()->AppendArrayFromWriterText(granted, writer, false);
    // The oldest go first; an element that is no id goes at once.
    while (ArraySize(granted) > kKeptGrantedPurchases) {
        const kelvstl::string oldest = GrantedPurchaseIdOf(granted->mElements[0]);
        if (oldest.empty() || !Store()->RemoveArrayItemByString(granted, "Id", oldest.c_str())) break;
    }
}

int32_t NetworkUserProfile::GetDaysSinceLastPurchase() {
    int64_t last = GetPlayerDataInt64Or(u"SpenderData.LastPurchaseDate", 0);
    TimeManager* time = TimeManager::GetInstance();
    // The date comes with the record: one the time rule refuses is no purchase.
    if (last == 0 || !time->IsSynchronised() || !Json::OutsideAmount::Time(last, Json::OutsideAmount::Kind::kMilliseconds, last, "last purchase")) return -1;
    return SaturateInt32((time->GetSyncedServerTime() - last) / kMillisecondsPerDay);
}

bool NetworkUserProfile::IsRequirementMet(const Requirement& requirement) {
    switch (requirement.mType) {
    case kRequirementAlways:
    case kRequirementAlwaysToo:
        return true;
    case kRequirementHasSpent:
        return requirement.Judge(GetAmountSpent() != 0);
    case kRequirementUnlocked:
        return requirement.Judge(IsUnlocked(requirement.mValue));
    case kRequirementGoalComplete: {
        const GoalStatus* status = StatsManager::GetInstance()->FindByEngineId(requirement.mValue);
        return requirement.Judge(status && status->IsCompleted());
    }
    case kRequirementLevel:
        return requirement.Compare(GetLevelIndex() + 1);
    case kRequirementAmountSpent:
        return requirement.Compare(GetAmountSpent());
    case kRequirementDaysSincepurchase: {
        const int32_t days = GetDaysSinceLastPurchase();
        return requirement.Compare(days == -1 ? std::numeric_limits<int32_t>::max() : days);
    }
    case kRequirementUnlockedHelpers:
        return requirement.Compare(GetUnlockedPowerUpCount());
    case kRequirementLeaderboardScore:
        return requirement.Compare(UserProfile::GetInstance()->GetSPLeaderboardScore());
    default:
        return Requirement::IsYesNoType(requirement.mType) ? requirement.Judge(false) : requirement.Compare(0);
    }
}

bool NetworkUserProfile::AreRequirementsMet(const RequirementData& list) {
    for (const Requirement& requirement : list.mRequirements) {
        const bool met = IsRequirementMet(requirement);
        if (list.mAll && !met) return false;
        if (!list.mAll && met) return true;
    }
    return list.mAll || list.mRequirements.empty();
}

// ---- Sale banners ---------------------------------------------------------------------------

bool NetworkUserProfile::IsBannerWindowOpen(const char16_t* bundleKey, const char16_t* startKey) {
    Zazi::Json::JsonDomObject* bundle = Store()->GetObject(bundleKey, nullptr, true);
    int64_t sale = 0;
    int64_t coolDown = 0;
    int64_t start = 0;
    // The lengths come with the downloaded bundle and the start from the saved settings: each
    // passes the time rule before the sums, and one it refuses counts as none.
    if (bundle) {
        Store()->ReadTime(u"saleDuration", Json::OutsideAmount::Kind::kSeconds, sale, bundle);
        Store()->ReadTime(u"coolDownDuration", Json::OutsideAmount::Kind::kSeconds, coolDown, bundle);
    }
    Store()->ReadTime(startKey, Json::OutsideAmount::Kind::kSeconds, start);
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    if (start + sale < now) {
        if (now < start + sale + coolDown) return false;
        Store()->SetInt64(startKey, now);
    }
    Store()->SaveContainer(u"DeviceSettings");
    return true;
}

bool NetworkUserProfile::IsNonSpenderBannerActive() {
    Zazi::Json::JsonDomObject* bundle = Store()->GetObject(u"SaleBannerWidgetData.NonSpenderBundle", nullptr, true);
    bool visible = true;
    int32_t limit = 99;
    if (bundle) {
        Store()->TryGetBool(u"packVisible", visible, bundle);
        Store()->ReadGain(u"SpenderAmtLimit", Zazi::Json::OutsideAmount::Kind::kPrice, limit, bundle);
    }
    if (!visible || GetAmountSpent() >= limit) return false;
    return IsBannerWindowOpen(u"SaleBannerWidgetData.NonSpenderBundle", u"DeviceSettings.BannerSaleStart");
}

bool NetworkUserProfile::IsSpenderBannerActive() {
    return IsBannerWindowOpen(u"SaleBannerWidgetData.SpenderBundle", u"DeviceSettings.SpenderBannerSaleStart");
}

int32_t NetworkUserProfile::GetSaleBannerKind() {
    if (Store()->GetBool(u"SaleBannerWidgetData.KillComponent")) return 0;
    if (IsNonSpenderBannerActive()) return 1;
    if (IsSpenderBannerActive()) return 2;
    return 0;
}

Zazi::Json::JsonDomObject* NetworkUserProfile::PickOffer(Zazi::Json::JsonDomNode* offers, int32_t games) {
    if (!offers || offers->mKind != Zazi::Json::JsonDomNode::kKindArray) return nullptr;
    auto& elements = offers->AsJsonDomArray()->mElements;
    int32_t min = kDefaultMinGames;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if ((*it)->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        Store()->ReadField(u"MinNumberOfGamesPlayed", INT32_MIN, INT32_MAX, min, *it);
        if (games >= min) return (*it)->AsJsonDomObject();
    }
    return nullptr;
}

Zazi::Json::JsonDomObject* NetworkUserProfile::GetNonSpenderBannerOffer() {
    return PickOffer(Store()->FindNode(u"SaleBannerWidgetData.NonSpenderBundle.eventData", nullptr, true),
                     GetLifetimeGameCount());
}

Zazi::Json::JsonDomObject* NetworkUserProfile::GetSpenderBannerOffer() {
    Zazi::Json::JsonDomArray* tiers = Store()->GetArray(u"SaleBannerWidgetData.SpenderBundle.eventData", nullptr, true);
    if (!tiers) return nullptr;
    const int32_t spent = GetAmountSpent();
    for (auto it = tiers->mElements.rbegin(); it != tiers->mElements.rend(); ++it) {
        if ((*it)->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        if (Store()->GetGain(u"spenderAmtLimit", Zazi::Json::OutsideAmount::Kind::kPrice, *it) > spent) continue;
        return PickOffer(Store()->FindNode(u"bundles", *it, true), GetLifetimeGameCount());
    }
    return nullptr;
}

void NetworkUserProfile::OnPropertySet(const char16_t* key) {
    static constexpr char16_t kStartingCoins[] = u"PlayerData.HasAwardedStartingCoins";
    if (!key || kelvstl::string16(key) != kStartingCoins) return;
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("HasAwardedStartingCoins", Store()->GetField(kStartingCoins, INT32_MIN, INT32_MAX));
    command.SetInfo("HasAwardedStartingCoins", kReasonNone);
    QueuePlayerCommand(command);
}

} // namespace Zazi::RivoriApp
