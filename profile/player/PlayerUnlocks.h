/*
 * Declares one class tied for its whole life to the player record given to its constructor. Unlock
 * questions rest on an index lookup in which -1 means absent, while helper inventories and pending
 * receipts are held here as lists of raw pointers. Receipts are read by count and then by index,
 * so a loop that adds or removes one must read the count again.
 */
#pragma once
// The player record's unlocks and starter rewards, the helper inventory it owns (written into
// PlayerData by the save), the power-up of the week, helper availability and the store's pending
// receipts.
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::IPSP {
class StoreProductReceiptBase;
}

namespace Zazi::VududaDezor {
class FervoHelperInventory;
}

namespace Zazi::RivoriApp {

class NetworkUserProfile;
struct HelperInfo;

class PlayerUnlocks {
public:
    using InventoryList =
        std::vector<Zazi::VududaDezor::FervoHelperInventory*, kelvstl::allocator<Zazi::VududaDezor::FervoHelperInventory*>>;

    // Keeps a reference and reads nothing yet, so the record must outlive this object.
    explicit PlayerUnlocks(NetworkUserProfile& record) : mRecord(record) {}
    ~PlayerUnlocks();
    // A copy would hold the same raw inventory and receipt pointers, leaving two objects acting on
    // one set.
    PlayerUnlocks(const PlayerUnlocks&) = delete;
    PlayerUnlocks& operator=(const PlayerUnlocks&) = delete;

    // ---- Unlocks ------------------------------------------------------------------------------
    int32_t FindUnlockIndex(int32_t id);
    // Index 0 is a found unlock, so the test is against -1 and not for a non-zero result.
    bool IsUnlocked(int32_t id) { return FindUnlockIndex(id) != -1; }
    int32_t AddUnlock(int32_t id);
    void RemoveUnlock(int32_t id);
    int32_t GetUnlockCount();
    int32_t GetUnlockedPowerUpCount();
    void GrantStarterRewards();
    void GrantStarterUnlocks();
    void MigrateFeatureUnlocks();
    Zazi::VududaDezor::FervoHelperInventory* GetHelperInventory(int32_t id, bool create);
    Zazi::VududaDezor::FervoHelperInventory* FindHelperInventoryFor(const HelperInfo* helper, bool create);
    Zazi::VududaDezor::FervoHelperInventory* CreateHelperInventory(const HelperInfo* helper);
    const InventoryList& GetHelperInventoryList() const { return mHelperInventory; }
    void SaveHelperInventory();
    void LoadHelperInventory();
    int32_t GetHelperLifetimeUses(const HelperInfo* helper);
    int32_t GetHelperPrice(const HelperInfo* helper);
    int64_t GetCreateDate();
    bool IsCreatedBeforeFreePowUsesDate();
    int32_t GetWeeklyPowerUpId();
    bool HasWeeklyPowerUpChanged();
    void RememberWeeklyPowerUp();
    // ---- Helper availability and receipts -----------------------------------------------------
    bool IsWeeklyPowerUpUnlocked(const HelperInfo* helper);
    bool IsHelperUnlocked(int32_t id);
    bool IsHelperLocked(int32_t id);
    bool IsHelperUnowned(int32_t id);
    bool IsHelperNew(const HelperInfo* helper);
    void AddPendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt);
    void RemovePendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt);
    int32_t GetPendingReceiptCount() const { return static_cast<int32_t>(mPendingReceipts.size()); }
    // The index is used unchecked and must lie from 0 to GetPendingReceiptCount() - 1: with two
    // receipts, 0 or 1.
    const Zazi::IPSP::StoreProductReceiptBase* GetPendingReceipt(int32_t index) const { return mPendingReceipts[index]; }

private:
    // Appends {"Id": id} to PlayerData's unlocks.
    void AppendUnlock(int32_t id);

    NetworkUserProfile& mRecord;
    using ReceiptList =
        std::vector<Zazi::IPSP::StoreProductReceiptBase*, kelvstl::allocator<Zazi::IPSP::StoreProductReceiptBase*>>;

    InventoryList mHelperInventory;
    ReceiptList mPendingReceipts;
    // No count can equal -1, so even a first count of 0 differs from it.
    int32_t mLastReportedPowerUpCount = -1;
};

} // namespace Zazi::RivoriApp
