#include "game/powerups/FervoHelperCatalog.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::RivoriApp {

void FervoHelperCatalog::Register(FervoHelperCatalog* catalog) { PlayerRecordLinks::Get().mHelpers = catalog; }

namespace {

HelperInfo ViewOf(const VududaDezor::FervoHelper& helper) {
    HelperInfo info;
    info.mId = helper.GetUId();
    info.mPrice = helper.GetPrice();
    info.mNumFreeUses = helper.GetNumFreeUses();
    info.mXp = helper.GetXp();
    info.mPromotion = helper.IsPromotion();
    info.mPowerUp = helper.IsPowerUp();
    info.mFinisher = helper.IsFinisher();
    info.mSkillGoal = helper.HasSkillGoal();
    return info;
}

bool SameView(const HelperInfo& a, const HelperInfo& b) {
    return a.mId == b.mId && a.mPrice == b.mPrice && a.mNumFreeUses == b.mNumFreeUses && a.mXp == b.mXp &&
           a.mPromotion == b.mPromotion && a.mPowerUp == b.mPowerUp && a.mFinisher == b.mFinisher &&
           a.mSkillGoal == b.mSkillGoal;
}

} // namespace

void FervoHelperCatalog::Sync() {
    // Compared by value, not by address: a reload may place new definitions where old ones were.
    // The views are replaced only when the definitions changed, so answers handed out during
    // one operation of the record stay valid.
    const auto& active = FervoHelperManager::GetInstance()->GetActiveHelpers();
    bool same = active.size() == mInfos.size();
    for (size_t i = 0; same && i < active.size(); ++i) same = SameView(ViewOf(*active[i]), mInfos[i]);
    if (same) return;
    mInfos.clear();
    mInfos.reserve(active.size());
    for (const VududaDezor::FervoHelper* helper : active) mInfos.push_back(ViewOf(*helper));
}

const HelperInfo* FervoHelperCatalog::FindById(int32_t id) {
    Sync();
    for (const HelperInfo& info : mInfos) {
        if (info.mId == id) return &info;
    }
    return nullptr;
}

int32_t FervoHelperCatalog::GetCount() {
    Sync();
    return static_cast<int32_t>(mInfos.size());
}

const HelperInfo* FervoHelperCatalog::GetAt(int32_t index) {
    Sync();
    if (index < 0 || static_cast<size_t>(index) >= mInfos.size()) return nullptr;
    return &mInfos[static_cast<size_t>(index)];
}

} // namespace Zazi::RivoriApp
