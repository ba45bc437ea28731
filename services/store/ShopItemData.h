#pragma once
// One sellable thing of the in-game store, read from an element of "ShopItems.products": what
// the store shows, where (category and behaviour), when it is offered (availability), what a
// purchase grants (up to 16 prize slots) and which store product sells it (the product index,
// the n of the SKU "com.zazi.mtx.n"). Records are shared: whoever shows or sells one holds a
// reference. Main thread only.
#include "data/json/OutsideAmount.h"
#include "runtime/kelvstl/string.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class ZCoinProduct;

// The store's sections; 8 holds the sale copies of the items on sale.
constexpr int32_t kShopCategoryCount = 9;
constexpr int32_t kShopCategorySale = 8;
constexpr int32_t kShopPrizeSlotCount = 16;

// Behaviour 5 marks a section-header row.
constexpr int32_t kShopBehaviorHeader = 5;

// The prize kinds of a slot ("type"); -1 is a free slot.
enum ShopPrizeType : int32_t {
    kShopPrizeNone = -1,
    kShopPrizeCoins = 0,
    kShopPrizeSpins = 1,
    kShopPrizeTime = 2,
    kShopPrizeUnlock = 3,
    kShopPrizeHelperUses = 4,
    kShopPrizeEnergy = 5,
    kShopPrizeEnergyMax = 6,
    kShopPrizeEnergyRecharge = 7,
};

kelvstl::string GetShopCategoryTitleId(int32_t category);
kelvstl::string GetShopCategoryName(int32_t category);
// The first category 0..8 of that exact name; -1 when none ("Unknown" gives 4).
int32_t FindShopCategoryByName(const kelvstl::string& name);
kelvstl::string16 GetShopBehaviorName(int32_t behavior);
kelvstl::string16 GetShopPrizeTypeName(int32_t type);
int32_t FindShopPrizeTypeByName(const kelvstl::string16& name);

class ShopItemData {
public:
    struct PrizeSlot {
        int32_t mType = kShopPrizeNone;
        int32_t mReward = 0;
        int32_t mRewardBonus = 0;
        int32_t mRewardId = 0;

        // What a purchase pays for the slot: its reward and bonus passed the amount rule apart and
        // together when read, so the sum is within the kind's ceiling and cannot overflow.
        int32_t Total() const { return mReward + mRewardBonus; }
    };

    // The kind of amount a prize of that type grants, for the amount rule.
    static Json::OutsideAmount::Kind PrizeAmountKind(int32_t type);
    // A prize's "reward" and "rewardBonus", read whole: each a gain of the type's kind and their
    // sum one too, so that what the store shows is what a purchase pays. False, both 0, when the
    // rule refuses any of the three (a mistyped member reads as 0, as an absent one).
    static bool ReadPrizeAmounts(Json::JsonDomNode* prize, int32_t type, int32_t& reward, int32_t& bonus);

    // The defaults of a record read from nothing (header rows are made this way).
    ShopItemData() = default;
    virtual ~ShopItemData() = default;
    ShopItemData(const ShopItemData&) = delete;
    ShopItemData& operator=(const ShopItemData&) = delete;

    // A record read from the element; its category is the given one, or (for -1) the one its
    // "category" text names.
    static std::shared_ptr<ShopItemData> Create(Json::JsonDomNode* element, int32_t category);
    void Read(Json::JsonDomNode* element);

    // Stores the prize in the first free slot; nothing when all 16 are taken. An unknown type
    // leaves the slot free.
    void AddPrize(const kelvstl::string16& type, int32_t mReward, int32_t mRewardBonus, int32_t mRewardId);
    // Slots 0..15; null for any other index.
    const PrizeSlot* GetPrizeSlot(int32_t index) const;
    // The first slot of that type (-1: the first free one); null when none.
    const PrizeSlot* FindPrizeByType(int32_t type) const;

    bool IsHeader() const { return mBehavior == kShopBehaviorHeader; }
    // 1 and 4 in every build, 2 in the North-America build only, 3 in the other only.
    bool IsAvailable() const;

    // The store product of the item's product index, once the store's catalogue has it; the
    // cache is dropped when the catalogue is replaced, so no item keeps a replaced product.
    ZCoinProduct* GetProduct() const;
    // The store's price of the product, kept from the first time it was known; empty before.
    const kelvstl::string& GetPriceText() const;
    // The product index in decimal when the store knows the product; else the item's name.
    kelvstl::string GetProductIdText() const;

    int32_t GetProductId() const { return mProductIndex; }
    int32_t GetCategory() const { return mCategory; }
    void SetCategory(int32_t category) { mCategory = category; }
    int32_t GetBehavior() const { return mBehavior; }
    void SetBehavior(int32_t value) { mBehavior = value; }
    int32_t GetOnSale() const { return mOnSale; }
    int32_t GetUnlockId() const { return mUnlockId; }
    int32_t GetAvailable() const { return mAvailable; }
    const kelvstl::string& GetDeal() const { return mDeal; }
    int32_t GetSalePerct() const { return mSalePerct; }
    const kelvstl::string& GetName() const { return mName; }
    const kelvstl::string& GetHelpTitle() const { return mHelpTitle; }
    const kelvstl::string& GetHelpDescription() const { return mHelpDescription; }
    const kelvstl::string& GetIcon() const { return mIcon; }
    const kelvstl::string16& GetPreviewImage() const { return mPreviewImage; }
    const kelvstl::string& GetTipTitle() const { return mTipTitle; }
    int32_t GetTipId() const { return mTipId; }
    // The power-up or finisher the item unlocks ("unlockId" naming an active definition).
    const VududaDezor::FervoHelper* GetHelper() const { return mHelper; }

    // The member that holds the product index in this build.
    static const char16_t* GetProductIdKey();

private:
    int32_t mOnSale = 0;
    int32_t mProductIndex = 0;
    int32_t mCategory = -1;
    int32_t mBehavior = -1;
    int32_t mUnlockId = 0;
    int32_t mAvailable = 0;
    kelvstl::string mDeal;
    int32_t mSalePerct = 0;
    kelvstl::string mName;
    kelvstl::string mHelpTitle;
    kelvstl::string mHelpDescription;
    mutable kelvstl::string mPriceText;
    kelvstl::string mIcon;
    kelvstl::string16 mPreviewImage;
    kelvstl::string mTipTitle;
    int32_t mTipId = -1;
    mutable ZCoinProduct* mProduct = nullptr;
    mutable uint32_t mProductGeneration = 0;
    const VududaDezor::FervoHelper* mHelper = nullptr;
    std::array<PrizeSlot, kShopPrizeSlotCount> mPrizes{};
};

} // namespace Zazi::RivoriApp
