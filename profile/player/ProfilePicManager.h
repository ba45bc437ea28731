#pragma once
// The profile pictures the player may choose from, each behind a requirement list. Until the
// picture list is loaded there are none to count.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ProfilePicManager : public Zazi::GameFoundation::Singleton<ProfilePicManager> {
public:
    // Statistics event that carries the number of unlocked pictures.
    static constexpr int32_t kEventUnlockedPictures = 31;

    // Counts the pictures whose requirements are met and applies the statistics event with it.
    int32_t ReportUnlockedCount();
    int32_t GetReportCount() const { return mReportCount; }

private:
    int32_t mReportCount = 0;
};

} // namespace Zazi::RivoriApp
