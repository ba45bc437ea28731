/*
 * Reads one shop entry of the catalogue into a ShopItemData and answers what a shop card asks of
 * it: category, prizes, availability, product and price. Create reads the element once, and the
 * name tables turn its texts into numbers. The product and its price are looked up later, on first
 * use, and the cached product is checked against the catalogue's generation. ReadPrizeAmounts is
 * shared with the purchase code, so that a card shows the amounts a purchase pays.
 */
#include "services/store/ShopItemData.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelperManager.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriProduct.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

struct ShopCategoryNames {
    const char* mName;
    const char* mTitleId;
};

// The position is the category's number, so the order must not change. "Unknown" stands at 4, 7
// and 8, and a search by name stops at 4; categories 7 and 8 can only be given to Create as
// numbers.
constexpr ShopCategoryNames kShopCategories[kShopCategoryCount] = {
    {"coins", "STRID_CORE_STORE_COINS"},
    {"perks", "STRID_CORE_STORE_PERKTITLE"},
    {"spins", "STRID_CORE_TUTORIAL_BONUSTITLE"},
    {"time", "STRID_CORE_STORE_PREMIUM_BUY_TITLE"},
    {"Unknown", "STRID_CORE_GENERIC_POWERUPS"},
    {"combos", "STRID_CORE_STORE_BUNDLES"},
    {"other", "STRID_CORE_STORE_OTHER"},
    {"Unknown", "STRID_CORE_STORE_ENERGYTITLE"},
    {"Unknown", "STRID_CORE_STORE_SALE"},
};

constexpr const char16_t* kShopBehaviors[] = {u"standard", u"coins", u"combos", u"powerup", u"restore", u"header", u"FreeCoins"};
// The position is the prize type's number and must match the kShopPrize constants that the
// switches compare with. The texts are the catalogue's own spellings.
constexpr const char16_t* kShopPrizeTypes[] = {u"coins",      u"spins",  u"time",      u"unlock",
                                               u"helperUses", u"energy", u"energyMax", u"energyRecharge"};

// The array's length is taken from its type, so a longer table needs no change here. The match is
// exact, including upper and lower case; -1 when no name fits.
template <size_t N>
int32_t FindShopName(const char16_t* const (&names)[N], const kelvstl::string16& text) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<int32_t>(i);
    return -1;
}

// The caller's default goes in first and remains when the element has no such member. The full
// 32-bit range is allowed here; the limits on prizes are applied in ReadPrizeAmounts.
int32_t ShopInt(Json::JsonDomNode* element, const char* name, int32_t absent) {
    int32_t value = absent;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, name), INT32_MIN, INT32_MAX, value, name);
    return value;
}

kelvstl::string ShopText(Json::JsonDomNode* element, const char* name) {
    kelvstl::string text;
    JsonUtil::GetString(JsonUtil::GetMember(element, name), text);
    return text;
}

kelvstl::string16 ShopWideText(Json::JsonDomNode* element, const char* name) {
    kelvstl::string16 text;
    JsonUtil::GetWideString(JsonUtil::GetMember(element, name), text);
    return text;
}

} // namespace

// Takes any number: -1, which FindShopCategoryByName gives for an unknown name, gets the generic
// title.
kelvstl::string GetShopCategoryTitleId(int32_t category) {
    if (category < 0 || category >= kShopCategoryCount) return kelvstl::string("STRID_CORE_GENERIC_UNKNOWN");
    return kelvstl::string(kShopCategories[category].mTitleId);
}

kelvstl::string GetShopCategoryName(int32_t category) {
    if (category < 0 || category >= kShopCategoryCount) return kelvstl::string("Unknown");
    return kelvstl::string(kShopCategories[category].mName);
}

int32_t FindShopCategoryByName(const kelvstl::string& name) {
    for (int32_t i = 0; i < kShopCategoryCount; ++i)
        if (name == kShopCategories[i].mName) return i;
    return -1;
}

kelvstl::string16 GetShopBehaviorName(int32_t behavior) {
    constexpr int32_t count = static_cast<int32_t>(std::size(kShopBehaviors));
    return kelvstl::string16(behavior >= 0 && behavior < count ? kShopBehaviors[behavior] : u"UNKNOWN");
}

kelvstl::string16 GetShopPrizeTypeName(int32_t type) {
    constexpr int32_t count = static_cast<int32_t>(std::size(kShopPrizeTypes));
    return kelvstl::string16(type >= 0 && type < count ? kShopPrizeTypes[type] : u"");
}

int32_t FindShopPrizeTypeByName(const kelvstl::string16& name) { return FindShopName(kShopPrizeTypes, name); }

const char16_t* ShopItemData::GetProductIdKey() {
    return FervoHelperManager::IsNorthAmericaBuild() ? u"productId_iosNA" : u"productId_iosROW";
}

// A category of -1 asks for the one named in the element; any other number is used as it is,
// without a check against the table.
std::shared_ptr<ShopItemData> ShopItemData::Create(Json::JsonDomNode* element, int32_t category) {
    auto item = std::make_shared<ShopItemData>();
    item->Read(element);
    item->mCategory = category != -1 ? category : FindShopCategoryByName(ShopText(element, "category"));
    return item;
}

void ShopItemData::Read(Json::JsonDomNode* element) {
    const kelvstl::string16 key16 = GetProductIdKey();
    // Narrowed character by character, which loses nothing because both possible keys are plain
    // ASCII.
    const std::string key(key16.begin(), key16.end());
    mAvailable = ShopInt(element, "available", 0);
    mProductIndex = ShopInt(element, key.c_str(), 0);
    mDeal = ShopText(element, "Deal");
    mOnSale = ShopInt(element, "onSale", 0);
    mSalePerct = ShopInt(element, "SalePerct", 0);
    mIcon = ShopText(element, "icon");
    if (JsonUtil::GetMember(element, "previewImage")) mPreviewImage = ShopWideText(element, "previewImage");
    mBehavior = FindShopName(kShopBehaviors, ShopWideText(element, "behavior"));
    mUnlockId = ShopInt(element, "unlockId", 0);
    mHelpTitle = ShopText(element, "helpTitle");
    mHelpDescription = ShopText(element, "helpDescription");
    JsonUtil::GetString(JsonUtil::GetMember(element, "name"), mName);
    // The item sells the power-up or finisher it unlocks: that is how the selection screens and
    // the finisher offer find what sells a helper.
    mHelper = mUnlockId != 0 && FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance()->FindByDefinition(mUnlockId) : nullptr;

    // AddPrize looks for the first empty slot, so the slots have to be cleared first; otherwise
    // reading a second element would add to the prizes of the first.
    mPrizes.fill(PrizeSlot{});
    Json::JsonDomArray* prizes = JsonUtil::GetArrayMember(element, "prizes");
    const int32_t count = JsonUtil::GetArraySize(prizes);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* prize = JsonUtil::GetArrayObject(prizes, i);
        const kelvstl::string16 type = ShopWideText(prize, "type");
        // A refused amount shows as none, as a purchase pays none for it.
        int32_t reward = 0;
        int32_t bonus = 0;
        // The result can be ignored because a refusal leaves both amounts at 0. The prize still
        // takes its slot, with its type and id.
        ReadPrizeAmounts(prize, FindShopPrizeTypeByName(type), reward, bonus);
        AddPrize(type, reward, bonus, ShopInt(prize, "rewardId", 0));
    }
    mTipId = ShopInt(element, "tipId", -1);
    if (mTipId != -1) mTipTitle = ShopText(element, "tipTitle");
}

// Coins are the fallback, so unlocks and unknown types have their amounts checked by the coin
// rule.
Json::OutsideAmount::Kind ShopItemData::PrizeAmountKind(int32_t type) {
    switch (type) {
    case kShopPrizeSpins: return Json::OutsideAmount::Kind::kSpins;
    case kShopPrizeTime: return Json::OutsideAmount::Kind::kSeconds;
    case kShopPrizeHelperUses: return Json::OutsideAmount::Kind::kHelperUses;
    case kShopPrizeEnergy:
    case kShopPrizeEnergyMax:
    case kShopPrizeEnergyRecharge: return Json::OutsideAmount::Kind::kEnergy;
    default: return Json::OutsideAmount::Kind::kCoins;
    }
}

bool ShopItemData::ReadPrizeAmounts(Json::JsonDomNode* prize, int32_t type, int32_t& reward, int32_t& bonus) {
    const Json::OutsideAmount::Kind kind = PrizeAmountKind(type);
    // A part that is absent, or no integer, is none; one the rule refuses refuses the prize.
    const auto part = [kind](Json::JsonDomNode* node, int32_t& out, const char* source) {
        return !node || node->mKind != Json::JsonDomNode::kKindInteger || Json::OutsideAmount::ReadGain(node, kind, out, source);
    };
    // Read into locals so that the caller sees either both amounts or two zeros. A reward of 500
    // with a bonus of 50 comes back as 500 and 50 when 550 is allowed too; if the total is
    // refused, both stay 0 although each part passed.
    int32_t checkedReward = 0;
    int32_t checkedBonus = 0;
    int32_t total = 0;
    reward = bonus = 0;
    // Each part within the ceiling keeps their sum within 64 bits before it is checked itself.
    if (!part(JsonUtil::GetMember(prize, "reward"), checkedReward, "store prize") ||
        !part(JsonUtil::GetMember(prize, "rewardBonus"), checkedBonus, "store prize bonus") ||
        !Json::OutsideAmount::Gain(static_cast<int64_t>(checkedReward) + checkedBonus, kind, total, "store prize with its bonus"))
        return false;
    reward = checkedReward;
    bonus = checkedBonus;
    return true;
}

// Fills the slots in list order. Once all are taken a further prize is not kept here; a purchase
// reads the catalogue's own list and does not depend on the slots.
void ShopItemData::AddPrize(const kelvstl::string16& type, int32_t reward, int32_t rewardBonus, int32_t rewardId) {
    for (PrizeSlot& slot : mPrizes) {
        if (slot.mType != kShopPrizeNone) continue;
        slot.mType = FindShopPrizeTypeByName(type);
        slot.mReward = reward;
        slot.mRewardBonus = rewardBonus;
        slot.mRewardId = rewardId;
        return;
    }
}

const ShopItemData::PrizeSlot* ShopItemData::GetPrizeSlot(int32_t index) const {
    return index >= 0 && index < kShopPrizeSlotCount ? &mPrizes[static_cast<size_t>(index)] : nullptr;
}

// The first match in list order wins when an item has two prizes of one type.
const ShopItemData::PrizeSlot* ShopItemData::FindPrizeByType(int32_t type) const {
    for (const PrizeSlot& slot : mPrizes)
        if (slot.mType == type) return &slot;
    return nullptr;
}

// 1 and 4 sell in every build, 2 only in the North American one and 3 only outside it. Anything
// else, including the 0 read for an absent member, keeps the item off sale.
bool ShopItemData::IsAvailable() const {
    switch (mAvailable) {
    case 1:
    case 4: return true;
    case 2: return FervoHelperManager::IsNorthAmericaBuild();
    case 3: return !FervoHelperManager::IsNorthAmericaBuild();
    default: return false;
    }
}

ZCoinProduct* ShopItemData::GetProduct() const {
    if (!ProductManager::HasInstance()) return nullptr;
    const ProductManager* products = ProductManager::GetInstance();
    // A replaced catalogue took its products with it.
    if (mProduct && mProductGeneration == products->GetCatalogueGeneration()) return mProduct;
    mProduct = products->GetProduct(mProductIndex);
    mProductGeneration = products->GetCatalogueGeneration();
    return mProduct;
}

const kelvstl::string& ShopItemData::GetPriceText() const {
    // Filled on first use. While there is no product the text stays empty, and the next call tries
    // again.
    if (mPriceText.empty()) {
        if (const ZCoinProduct* product = GetProduct()) mPriceText = product->GetPriceText();
    }
    return mPriceText;
}

kelvstl::string ShopItemData::GetProductIdText() const {
    const ZCoinProduct* product = GetProduct();
    // Without a product there is no index to write, so the item's own name stands in.
    if (!product) return mName;
    char text[16];
    std::snprintf(text, sizeof text, "%d", product->GetProductIndex());
    return kelvstl::string(text);
}

} // namespace Zazi::RivoriApp
