// Another player's recorded game as fetched from the backend: any text either reads as a record
// within the session's ranges or is turned away.
#include "profile/player/LoadedGameRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Zazi::RivoriApp::LoadedGameRecord record;
    const auto result = record.Read(reinterpret_cast<const char*>(data), size, nullptr);
    if (result == Zazi::RivoriApp::LoadedGameRecord::Result::kValid) {
        // What a valid record promises the session.
        if (record.mSize <= 0 || record.mPowerUpCount < 0 ||
            record.mPowerUpCount > Zazi::RivoriApp::LoadedGameRecord::kMaxPowerUps || record.mHolds < 0 ||
            record.mHolds > Zazi::RivoriApp::LoadedGameRecord::kMaxHolds ||
            record.mGoldenMinosInBag > record.mGoldBagSize || record.mFinisher < -1)
            std::abort();
    }
    return 0;
}
