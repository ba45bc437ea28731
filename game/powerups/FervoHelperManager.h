#pragma once
// The power-up, finisher and item definitions of the data store's "helper.helpers", split into
// the definitions active in this build (first list) and all others (second list). Definitions
// are owned here and never removed: a reload updates existing ones in place, so pointers held by
// sessions, bags and screens stay valid for the life of the manager. Main thread only.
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

class FervoHelperManager : public GameFoundation::Singleton<FervoHelperManager> {
public:
    using HelperList = std::vector<VududaDezor::FervoHelper*, kelvstl::allocator<VududaDezor::FervoHelper*>>;

    // The "active" values of a definition.
    static constexpr int32_t kActiveEverywhere = 1;
    static constexpr int32_t kActiveNorthAmerica = 2;
    static constexpr int32_t kActiveRestOfWorld = 3;
    // The player's unlock that lets golden minos into games.
    static constexpr int32_t kGoldenMinoUnlockId = 1022;

    ~FervoHelperManager();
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
    // The active definition whose uId is id.
    VududaDezor::FervoHelper* FindByDefinition(int32_t id) const;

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
    void DeleteAll();

    HelperList mActive;
    HelperList mInactive;
};

} // namespace Zazi::RivoriApp
