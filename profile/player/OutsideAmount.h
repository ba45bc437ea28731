#pragma once
// The one rule every amount from outside passes before it is granted or counted with: server
// answers, downloaded tables, store receipts, ad awards and saved files alike.
//
// An amount is read at its full width (an integer node as 64 bits, never its low 32 bits), a gain
// below zero is refused, and each kind has a ceiling no real amount reaches, so that neither a
// hostile nor a broken source can take from the player or mint a fortune. A refusal is logged
// once, here, with the source that asked; the caller then grants nothing.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::OutsideAmount {

enum class Kind : uint8_t {
    kCoins,
    kSpins,
    kEnergy,
    kHelperUses,
    kTrophies,
    kExperience,
    // Games of a kind the player is given (gold-rush games).
    kGames,
    // A factor applied to a gain (a leaderboard reset's or a rank-up's).
    kMultiplier,
    // A moment or a duration in seconds; a moment in milliseconds is its own kind, so that the
    // conversion between them can never leave 64 bits.
    kSeconds,
    kMilliseconds,
    // A catalogue price, in whatever the catalogue counts.
    kPrice,
    // A bit mask of the bonus board's squares (unclaimed or upgraded): any of the 31 low bits,
    // never the sign bit.
    kSquareMask,
};

// The largest amount of the kind (for the fractional kinds, rounded down).
int64_t Ceiling(Kind kind);

// A gain: true and out = value when 0 <= value <= the kind's ceiling; otherwise false, logged,
// and out untouched. A balance an answer sets passes the same range, so it goes through here too.
bool Gain(int64_t value, Kind kind, int32_t& out, const char* source);
// The same for the node at its full width; an absent node or one that is not an integer is no
// gain (false, not logged: nothing was offered).
bool ReadGain(const Json::JsonDomNode* node, Kind kind, int32_t& out, const char* source);
// The same for the data store's setting at that dotted key (a coefficient a download may
// replace), so that what pays it and what shows it read one amount.
bool ReadSettingGain(const char16_t* key, Kind kind, int32_t& out, const char* source);

// A gain times a whole factor from outside (a rewarded video's coin multiplier): the factor
// passes as a kMultiplier, the gain and the product as gains of the kind, each checked before the
// product is formed, so that it stays within 64 bits. False (logged) otherwise, out untouched.
bool Times(int64_t gain, int64_t factor, Kind kind, int32_t& out, const char* source);

// A fractional factor or price: finite, not below zero, not above the ceiling.
bool Fraction(double value, Kind kind, double& out, const char* source);

// A moment or duration: 0 <= value <= the ceiling of its kind (seconds or milliseconds), so that
// the moment in the other unit, and sums of two such, stay within 64 bits.
bool Time(int64_t value, Kind kind, int64_t& out, const char* source);
// A moment or duration in seconds as milliseconds; false (logged) when the seconds do not pass.
bool SecondsToMs(int64_t seconds, int64_t& outMs, const char* source);

// Refusals so far (for the checks that a refusal is counted once; never reset by the game).
int64_t RefusalCount();

// ---- A whole player record ----------------------------------------------------------------------
// A record states balances, not gains: each balance it holds (coins, premium coins, spins,
// gold-rush games, experience and the level's experience, energy and its maximum, trophies, each
// helper's quantity) must lie within 0 and its kind's ceiling, read at full width. True when
// every one does. Otherwise the record is refused as a whole, logged once with the source and
// the first balance out of range; with clamp, every such balance is also brought into its range
// in place (a record read back from the save keeps the rest of what it holds).
bool RecordInRange(Json::JsonDomNode* record, bool clamp, const char* source);

} // namespace Zazi::RivoriApp::OutsideAmount
