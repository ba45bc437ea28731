#include "game/core/CustomRules.h"

#include "data/json/JsonDomNode.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriCore {

namespace {

struct IntKey {
    const char16_t* mKey;
    int32_t CustomRules::*mField;
};

// Read order; also the write order of the keys that are written.
constexpr IntKey kWrittenInts[] = {
    {u"FallTimePerRowMs", &CustomRules::mFallTimePerRowMs},
    {u"LockTimeMs", &CustomRules::mLockTimeMs},
    {u"FloatTimeMs", &CustomRules::mFloatTimeMs},
    {u"MillisecondsPerLineDropSpeedOneTouch", &CustomRules::mOneTouchLineTimeMs},
    {u"DropSpeed", &CustomRules::mDropSpeed},
    {u"GravityDeltaTimeMs", &CustomRules::mGravityDeltaTimeMs},
    {u"InitialQuadreloRainCount", &CustomRules::mInitialRainCount},
    {u"AfterAllClearRainCount", &CustomRules::mAllClearRainCount},
    {u"GameTimeMs", &CustomRules::mGameTimeMs},
    {u"InitialFrenzy", &CustomRules::mInitialFrenzy},
    {u"FrenzyGarbageRows", &CustomRules::mFrenzyGarbageRows},
    {u"FrenzySize", &CustomRules::mFrenzySize},
    {u"FrenzyInvalidMoves", &CustomRules::mFrenzyInvalidMoves},
    {u"FrenzyReset", &CustomRules::mFrenzyReset},
    {u"FrenzyGapMinGaps", &CustomRules::mFrenzyGapMinGaps},
    {u"FrenzyGapMaxGaps", &CustomRules::mFrenzyGapMaxGaps},
    {u"FrenzyGapIncreaseInterval", &CustomRules::mFrenzyGapIncreaseInterval},
    {u"PowerUpPace", &CustomRules::mPowerUpPace},
    {u"RequiredPowerupId1", &CustomRules::mRequiredPowerupId1},
    {u"RequiredPowerupId2", &CustomRules::mRequiredPowerupId2},
    {u"RequiredPowerupId3", &CustomRules::mRequiredPowerupId3},
    {u"ForceNoPowerups", &CustomRules::mForceNoPowerups},
    {u"FinisherChoiceModeEnabled", &CustomRules::mFinisherChoiceModeEnabled},
};

// Read but never written: the session and the menus consume them.
constexpr IntKey kReadOnlyInts[] = {
    {u"RequriedNumOfPowerUps", &CustomRules::mRequiredNumOfPowerUps},
    {u"FinisherRequired", &CustomRules::mFinisherRequired},
};

constexpr char16_t kMultiplierKey[] = u"GoldenMinoPayoutMultiplier";
constexpr char16_t kLeaveInMatrixKey[] = u"GoldenMinoLeaveInMatrix";
// A rule's payout is a multiple of a golden mino's coins; past the multiplier's ceiling it is no
// rule a server meant.
constexpr double kMaxPayoutMultiplier = static_cast<double>(Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMultiplier));

bool IsObject(const Json::JsonDomNode* node) { return node && node->mKind == Json::JsonDomNode::kKindObject; }

// Overwrites a member with a double, whatever it held before.
void WriteDouble(JsonSettingsStore* store, Json::JsonDomNode* object, double value) {
    Json::JsonDomNode* existing = store->FindNode(kMultiplierKey, object, true);
    if (existing && existing->mKind == Json::JsonDomNode::kKindDouble) {
        static_cast<Json::JsonDomDouble*>(existing)->mValue = value;
        return;
    }
    if (existing) store->RemoveMember("GoldenMinoPayoutMultiplier", object);
    store->CreateDouble(kMultiplierKey, value, object);
}

} // namespace

namespace {

// A present key that holds no whole number within 32 bits reads as 0; an absent one keeps the value.
void ReadRuleInt(JsonSettingsStore* store, const char16_t* key, int32_t& out, Json::JsonDomNode* node) {
    if (!store->ReadField(key, INT32_MIN, INT32_MAX, out, node) && store->HasKey(key, node)) out = 0;
}

} // namespace

void CustomRules::Read(Json::JsonDomNode* node) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!IsObject(node) || !store) return;
    for (const IntKey& key : kWrittenInts) ReadRuleInt(store, key.mKey, this->*key.mField, node);
    // A rule's payout multiplier is a factor of coins: one the rule refuses leaves the payout as
    // the golden mino pays it (the field's 0 is "no rule").
    double payout = 0.0;
    if (store->ReadFactor(kMultiplierKey, kMaxPayoutMultiplier, payout, node)) mGoldenMinoPayoutMultiplier = payout;
    else if (store->HasKey(kMultiplierKey, node)) mGoldenMinoPayoutMultiplier = 0.0;
    mGoldenMinoLeaveInMatrix = false;
    store->TryGetBool(kLeaveInMatrixKey, mGoldenMinoLeaveInMatrix, node);
    for (const IntKey& key : kReadOnlyInts) ReadRuleInt(store, key.mKey, this->*key.mField, node);

    int32_t frenzyAlwaysOn = 0;
    int32_t frenzyNeverOn = 0;
    ReadRuleInt(store, u"FrenzyAlwaysOn", frenzyAlwaysOn, node);
    ReadRuleInt(store, u"FrenzyNeverOn", frenzyNeverOn, node);
    if (frenzyAlwaysOn != 0) {
        mFrenzySize = 3;
        mInitialFrenzy = 3;
        mFrenzyInvalidMoves = 9999;
        mFrenzyGapMaxGaps = 1;
    }
    // Applied last, so "never" wins over "always".
    if (frenzyNeverOn != 0) mFrenzySize = 999999;
}

void CustomRules::Write(Json::JsonDomNode* node) const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!IsObject(node) || !store) return;
    for (const IntKey& key : kWrittenInts) {
        const int32_t value = this->*key.mField;
        if (value != -1) store->SetInt(key.mKey, value, node);
    }
    if (mGoldenMinoPayoutMultiplier > 0.0) WriteDouble(store, node, mGoldenMinoPayoutMultiplier);
    store->SetBool(kLeaveInMatrixKey, mGoldenMinoLeaveInMatrix, node);
}

void CustomRules::Clear() {
    for (const IntKey& key : kWrittenInts) this->*key.mField = -1;
    for (const IntKey& key : kReadOnlyInts) this->*key.mField = -1;
    mGoldenMinoPayoutMultiplier = -1.0;
    mGoldenMinoLeaveInMatrix = false;
}

} // namespace Zazi::RivoriCore
