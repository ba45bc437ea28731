#pragma once
// The power-up, finisher and item definitions of the data store's "helper.helpers", split into
// the definitions active in this build (first list) and all others (second list). Definitions
// are owned here and never removed: a reload updates existing ones in place, so pointers held by
// sessions, bags and screens stay valid for the life of the manager. A replaced "helper" data
// file (message 791 naming it) is read again. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class FervoHelperManager : public GameFoundation::Singleton<FervoHelperManager>, public Messaging::IHandler {
public:
    using HelperList = std::vector<VududaDezor::FervoHelper*, kelvstl::allocator<VududaDezor::FervoHelper*>>;

    // The "active" values of a definition.
    static constexpr int32_t kActiveEverywhere = 1;
    static constexpr int32_t kActiveNorthAmerica = 2;
    static constexpr int32_t kActiveRestOfWorld = 3;
    // The player's unlock that lets golden minos into games.
    static constexpr int32_t kGoldenMinoUnlockId = 1022;
    // Game message: a data file was replaced; the payload is its name (narrow text).
    static constexpr uint32_t kMsgDataFileReplaced = 791;

    ~FervoHelperManager() override;
    FervoHelperManager(const FervoHelperManager&) = delete;
    FervoHelperManager& operator=(const FervoHelperManager&) = delete;

    // Reads "helper.helpers" again; a missing or empty array leaves both lists as they are.
    void Load();

    // Whether a definition node's "active" value admits this build; a missing or non-integer
    // value does not.
    bool IsHelperActive(Json::JsonDomNode* element) const;

    // First list: the power-up with that id, null when there is none.
    VududaDezor::FervoHelper* FindPowerUp(int32_t powerUpId) const;
    // The same search in the second list, where the golden mino (36) is kept.
    VududaDezor::FervoHelper* FindPowerUpInSecondList(int32_t powerUpId) const;
    VududaDezor::FervoHelper* FindFinisher(int32_t finisherId) const;
    // The second list's finisher with that id.
    VududaDezor::FervoHelper* FindFinisherInSecondList(int32_t finisherId) const;
    // The active definition whose uId is id.
    VududaDezor::FervoHelper* FindByDefinition(int32_t id) const;
    // The inactive definition whose uId is id.
    VududaDezor::FervoHelper* FindInactiveById(int32_t id) const;

    int32_t GetCount() const { return static_cast<int32_t>(mActive.size()); }
    // Null for an index outside the list.
    VududaDezor::FervoHelper* GetAt(int32_t index) const;
    VududaDezor::FervoHelper* GetInactiveAt(int32_t index) const;
    // The largest uId ever added to the first list (-1 before any); it never goes down.
    int32_t GetMaxId() const { return mMaxActiveId; }

    // Reloads for the replaced "helper" file only (the exact name).
    bool HandleMessage(unsigned int id, void* data) override;

    // The player's unlock list ("PlayerData.Unlocks") holds the golden-mino unlock.
    bool AreGoldenMinosUnlocked() const;

    const HelperList& GetActiveHelpers() const { return mActive; }
    const HelperList& GetInactiveHelpers() const { return mInactive; }

    // Which edition this build is; it decides the "active" values 2 and 3 from the next load on.
    // Every build counts as the North-America edition unless told otherwise.
    static void SetNorthAmericaBuild(bool northAmerica);
    static bool IsNorthAmericaBuild();

private:
    friend class GameFoundation::Singleton<FervoHelperManager>;
    // Loads at once: the manager is made by its first user.
    FervoHelperManager();

    static VududaDezor::FervoHelper* FindByUId(const HelperList& list, int32_t uId);
    static VududaDezor::FervoHelper* FindPowerUpIn(const HelperList& list, int32_t powerUpId);
    static VududaDezor::FervoHelper* FindFinisherIn(const HelperList& list, int32_t finisherId);
    static VududaDezor::FervoHelper* HelperAt(const HelperList& list, int32_t index);
    void AddActiveHelper(VududaDezor::FervoHelper* helper);
    void DeleteAll();

    HelperList mActive;
    HelperList mInactive;
    int32_t mMaxActiveId = -1;
};

} // namespace Zazi::RivoriApp
