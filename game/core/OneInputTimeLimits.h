#pragma once
// The process-wide one-touch settings: how long the player has to choose at each level, how
// many placements to offer, and the designer-constants file read at start-up.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class OneInputTimeLimits : public CoreObject {
public:
    static constexpr int32_t kLevelCount = 15;
    // Past the last table level each level shrinks the last entry by the decreasing factor.
    static constexpr int32_t kLastTableLimitMs = 640;
    // A file that never opens or never carries the marker is replaced and retried this often in
    // one Load before the built-in values are kept.
    static constexpr int32_t kMaxLoadAttempts = 3;
    // Larger designer files are refused: the real one is a few hundred bytes.
    static constexpr uint32_t kMaxConstantsFileSize = 1u << 20;
    // Where the file lives below the documents folder and below the package's Assets folder.
    static constexpr const char* kConstantsRelativePath = "GameDesignerConstants/GameDesignerConstants.ini";

    // Created on first use through the application allocator; null only when out of memory.
    static OneInputTimeLimits* GetInstance();
    static void DestroyInstance();

    OneInputTimeLimits();
    virtual ~OneInputTimeLimits() = default;
    OneInputTimeLimits(const OneInputTimeLimits&) = delete;
    OneInputTimeLimits& operator=(const OneInputTimeLimits&) = delete;

    // The table of levels 1 to 15 comes from whoever reads the designer's values; until then
    // the built-in one holds.
    void SetTimeLimits(const int32_t (&limits)[kLevelCount]);
    // Levels below 1 read level 1. Never below 0, never wraps for a large level or factor.
    int32_t GetTimeLimit(int32_t level) const;
    float GetDecreasingFactor() const;
    // The override when it is above 0, else the designer coefficient.
    int32_t GetChoiceQuantity() const;

    // Tutorial scripts and the lucky-run bag ask for a single choice with 1 and give the
    // choice back to the coefficient with -1.
    void SetChoiceQuantityOverride(int32_t quantity) { mChoiceQuantityOverride = quantity; }
    int32_t GetChoiceQuantityOverride() const { return mChoiceQuantityOverride; }

    // Reads the designer-constants file when forced or while a reload is pending: the writable
    // copy, refreshed from the shipped copy when missing or unusable. True when a file was read
    // (kGameMsgDebugManager on the game server); false keeps the built-in values and the pending flag.
    bool Load(bool force);

    const kelvstl::string& GetETag() const { return mETag; }
    bool IsReloadPending() const { return mReloadPending; }

    // The folders the two copies live in (UTF-8, with or without a trailing '/'). Empty texts
    // go back to the documents folder and the package's Assets folder.
    void SetConstantsFolders(const char* writableFolder, const char* shippedFolder);
    // The file's path inside the folder; false when the name would resolve outside of it.
    static bool MakeConstantsPath(kelvstl::string16& path, const char* folder, const char* relativeName);

private:
    enum class AttemptResult { Loaded, Failed };

    bool ResolvePaths(kelvstl::string16& writable, kelvstl::string16& shipped) const;
    AttemptResult TryLoad(const kelvstl::string16& path);

    int32_t mTimeLimits[kLevelCount];
    kelvstl::string mETag;
    bool mReloadPending = true;
    int32_t mChoiceQuantityOverride = -1;
    kelvstl::string mWritableFolder;
    kelvstl::string mShippedFolder;
};

} // namespace Zazi::RivoriCore
