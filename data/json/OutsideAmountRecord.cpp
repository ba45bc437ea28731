// The rule's form for a whole player record: a range per kind rather than a gain.
#include "data/json/OutsideAmount.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "runtime/Trace.h"

#include <cinttypes>

namespace Zazi::Json::OutsideAmount {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

struct RecordBalance {
    const char* mGroup;  // null: a member of the record itself
    const char* mName;
    Kind mKind;
};

constexpr RecordBalance kRecordBalances[] = {
    {nullptr, "Coins", Kind::kCoins},          {nullptr, "PremiumCoins", Kind::kCoins},
    {nullptr, "Spins", Kind::kSpins},          {nullptr, "GoldRushGames", Kind::kGames},
    {nullptr, "XP", Kind::kExperience},        {"LevelData", "CurrentXp", Kind::kExperience},
    {"LevelData", "XpToNextLevel", Kind::kExperience},
    {nullptr, "Energy", Kind::kEnergy},        {nullptr, "EnergyMax", Kind::kEnergy},
    {nullptr, "Trophies", Kind::kTrophies},
};

// Helper quantities are counted among the balances; a list longer than any inventory is looked
// at no further than this.
constexpr int32_t kMaxRecordHelpers = 4096;

struct RecordCheck {
    bool mClamp;
    const char* mSource;
    bool mHeld = true;

    // An integer balance out of its range is noted (the first one logged) and, with clamp, set to
    // the nearer end of the range. Other kinds of value read as no amount at all.
    void Balance(Json::JsonDomNode* node, const char* name, Kind kind) {
        if (!node || node->mKind != Json::JsonDomNode::kKindInteger) return;
        int64_t& value = static_cast<Json::JsonDomInteger*>(node)->mValue;
        if (value >= 0 && value <= Ceiling(kind)) return;
        if (mHeld) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: the player record's %s of %" PRId64 " is out of 0 to %" PRId64 "; the record is %s",
                       mSource ? mSource : "?", name, value, Ceiling(kind), mClamp ? "brought into range" : "refused");
        }
        mHeld = false;
        if (mClamp) value = value < 0 ? 0 : Ceiling(kind);
    }
};

} // namespace

bool RecordInRange(Json::JsonDomNode* record, bool clamp, const char* source) {
    if (!JsonUtil::AsObject(record)) return true;
    RecordCheck check{clamp, source};
    for (const RecordBalance& balance : kRecordBalances) {
        Json::JsonDomNode* holder = balance.mGroup ? JsonUtil::GetMember(record, balance.mGroup) : record;
        if (JsonUtil::AsObject(holder)) check.Balance(JsonUtil::GetMember(holder, balance.mName), balance.mName, balance.mKind);
    }
    Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(record, "HelperInventory");
    const int32_t count = JsonUtil::GetArraySize(helpers);
    for (int32_t i = 0; i < count && i < kMaxRecordHelpers; ++i) {
        Json::JsonDomObject* helper = JsonUtil::GetArrayObject(helpers, i);
        if (helper) check.Balance(JsonUtil::GetMember(helper, "Quantity"), "helper quantity", Kind::kHelperUses);
    }
    return check.mHeld;
}

} // namespace Zazi::Json::OutsideAmount
