#pragma once
// Another player's recorded game as fetched from the backend: read member by member and
// checked against the ranges the game session accepts before anything of it is used.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class IHelperCatalog;

struct LoadedGameRecord {
    static constexpr int32_t kMaxPowerUps = 3;      // pending slots 0 to 2
    static constexpr int32_t kMaxHolds = 4;
    static constexpr int32_t kMaxGoldBagSize = 1000;
    static constexpr uint32_t kMaxDataLength = 4u * 1024u * 1024u;

    enum class Result : uint8_t {
        kNothing,  // no text, not a JSON object, or "size" not above 0: nothing to start
        kInvalid,  // a member of the wrong kind, out of range, or a helper the game does not know
        kValid,
    };

    int32_t mSize = 0;
    int32_t mFinisher = -1;
    int32_t mPowerUps[kMaxPowerUps] = {};
    int32_t mPowerUpCount = 0;
    // The wild card's three power-ups the game was played with, -1 where none; a record written
    // before the game kept them reads as none.
    int32_t mWildCardPowerUps[kMaxPowerUps] = {-1, -1, -1};
    int32_t mSeed = 0;
    kelvstl::string mData;
    int32_t mHolds = 1;
    bool mExtendedNext = false;
    bool mGoldenMinos = false;
    int32_t mGoldBagSize = 0;
    int32_t mGoldenMinosInBag = 0;
    int32_t mSinglePlayerGamesPlayed = 0;
    bool mHasRules = false;

    // Reads the record from UTF-8 JSON text. Helper ids are checked against the catalog when one
    // is given (a finisher must be a finisher, a power-up a power-up).
    Result Read(const char* text, size_t length, IHelperCatalog* helpers);
    // The text of LoadedGameData.gameData, with the catalog of the player record's links.
    Result ReadFromLoadedGameData();
};

// "Gold-3" -> "Gold" and 3; a key without '-' gives the whole key and division 0. A division
// that is not a plain decimal number within int32 reads as 0.
void SplitTierKey(const kelvstl::string& key, kelvstl::string& name, int32_t& division);

} // namespace Zazi::RivoriApp
