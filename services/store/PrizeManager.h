#pragma once
// The goals' prize definitions of "Goals.prizes", one prize item per element, read at start-up.
// The goals and tournaments read the prizes of their own records; these are the shared
// definitions by id. Main thread only.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "services/store/PrizeItem.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Zazi::RivoriApp {



class PrizeManager : public GameFoundation::Singleton<PrizeManager> {
public:
    ~PrizeManager();
    PrizeManager(const PrizeManager&) = delete;
    PrizeManager& operator=(const PrizeManager&) = delete;

    // The start-up read.
    void Init() { LoadGoalPrizes(); }
    void Shutdown() {}
    // Reads one prize item per object of "Goals.prizes" (nothing when absent), keyed by its "id";
    // a later element of the same id replaces the earlier one.
    void LoadGoalPrizes();

    int32_t GetCount() const { return static_cast<int32_t>(mPrizes.size()); }
    // The prize of that id; null when none.
    const PrizeItem* FindPrize(int32_t id) const;

private:
    friend class GameFoundation::Singleton<PrizeManager>;
    PrizeManager() = default;

    std::vector<std::pair<int32_t, std::unique_ptr<PrizeItem>>, kelvstl::allocator<std::pair<int32_t, std::unique_ptr<PrizeItem>>>> mPrizes;
};

} // namespace Zazi::RivoriApp
