#pragma once
// The one rule every number from outside passes before it is granted, counted with or kept:
// server answers and records, downloaded and replaceable tables, store receipts, ad awards, saved
// files and the identity files alike. It sits beside the JSON reader so that every layer that
// reads outside data has it, and no narrower read.
//
// A number is read at its full width (an integer node as 64 bits, never its low 32 bits), an
// amount below zero is refused, and each kind has a ceiling no real amount reaches, so that
// neither a hostile nor a broken source can take from the player or mint a fortune. A refusal is
// logged once, here, with the source that asked; the caller then grants or keeps nothing.
//
// Every reader includes this one header, in the data layer's namespace; the data store's Read and
// Get forms (profile/store/JsonSettingsStore.h) are these reads for a dotted key.
// scripts/check-outside-reads.py refuses the raw reads beside them outside the data layer.
#include <cstdint>
#include <string_view>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::Json::OutsideAmount {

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
    // The score of a game, a tournament's or a board's: far above any game played, far below
    // what 32 bits hold.
    kScore,
    // How many of something a table or an answer names (players, ranks, steps, weights, badges).
    kCount,
    // An identifier, version, index or picture number: any value 32 bits hold without the sign.
    kId,
    // The size of a file in bytes.
    kBytes,
};

// The largest amount of the kind (for the fractional kinds, rounded down). The player record's
// own limits are these, so that a grant, a loaded save and an accepted record stop at one ceiling.
constexpr int64_t Ceiling(Kind kind) {
    switch (kind) {
    case Kind::kCoins: return 99999999;
    case Kind::kSpins: return 9999;
    case Kind::kEnergy: return 9999;
    case Kind::kHelperUses: return 9999;
    case Kind::kTrophies: return 99999;
    case Kind::kExperience: return 99999999;
    case Kind::kGames: return 9999;
    case Kind::kMultiplier: return 1000;
    // The end of the year 9999: its milliseconds, and the sum of two of them, fit 64 bits many
    // times over.
    case Kind::kSeconds: return 253402300799;
    case Kind::kMilliseconds: return int64_t{253402300799} * 1000;
    case Kind::kPrice: return 1000000000;
    case Kind::kSquareMask: return INT32_MAX;
    case Kind::kScore: return 999999999;
    case Kind::kCount: return 100000000;
    case Kind::kId: return INT32_MAX;
    case Kind::kBytes: return int64_t{1} << 30;
    }
    return 0;
}

// A gain: true and out = value when 0 <= value <= the kind's ceiling; otherwise false, logged,
// and out untouched. A balance, a count or an identifier passes the same range, so each goes
// through here too.
bool Gain(int64_t value, Kind kind, int32_t& out, const char* source);
// The same for the node at its full width; an absent node or one that is not an integer is no
// gain (false, not logged: nothing was offered).
bool ReadGain(const Json::JsonDomNode* node, Kind kind, int32_t& out, const char* source);

// A field of a record or an answer that is no amount of a kind (a rank's change, a type, a
// status, a score band's edge): true and out = value when min <= value <= max; otherwise false,
// logged, out untouched.
bool Field(int64_t value, int64_t min, int64_t max, int32_t& out, const char* source);
// The same for the node at its full width; absent or not an integer: false, not logged.
bool ReadField(const Json::JsonDomNode* node, int32_t min, int32_t max, int32_t& out, const char* source);
// The same for a field kept in 64 bits (an identifier a server counts past 32 bits, a size).
bool Field(int64_t value, int64_t min, int64_t max, int64_t& out, const char* source);
bool ReadField(const Json::JsonDomNode* node, int64_t min, int64_t max, int64_t& out, const char* source);

// A gain times a whole factor from outside (a rewarded video's coin multiplier): the factor
// passes as a kMultiplier, the gain and the product as gains of the kind, each checked before the
// product is formed, so that it stays within 64 bits. False (logged) otherwise, out untouched.
bool Times(int64_t gain, int64_t factor, Kind kind, int32_t& out, const char* source);

// A fractional factor or price: finite, not below zero, not above the ceiling.
bool Fraction(double value, Kind kind, double& out, const char* source);
// The same for the node: a number with a fraction, or an integer at its full width.
bool ReadFraction(const Json::JsonDomNode* node, Kind kind, double& out, const char* source);

// A factor from outside (a coin factor, a bonus fraction, a rate of decrease): finite, not below
// zero (a negative factor would turn a gain into a loss) and not above the factor's own max, which
// each reader names. False (logged) otherwise, out untouched.
bool Factor(double value, double max, double& out, const char* source);
// The same for the node: a number with a fraction, or an integer at its full width; absent or
// not a number: false, not logged.
bool ReadFactor(const Json::JsonDomNode* node, double max, double& out, const char* source);

// ---- Numbers written as text --------------------------------------------------------------------
// A whole number in text (a reel's "5K" before its unit, a stored answer, a table's count given
// as a string): blanks, an optional '+', then decimal digits; whatever follows the digits is not
// read. Text without digits is no number (false, not logged: nothing was offered). A '-' sign, or
// a value that, times the unit, lies outside the range (at any length of digits), is refused:
// false, logged with the text, out untouched.
bool TextGain(std::string_view text, int64_t unit, Kind kind, int32_t& out, const char* source);
bool TextField(std::string_view text, int32_t min, int32_t max, int32_t& out, const char* source);
// The same for a field kept in 64 bits (an identifier a server counts past 32 bits, kept as text).
bool TextField(std::string_view text, int64_t min, int64_t max, int64_t& out, const char* source);

// ---- Values of the JSON library ----------------------------------------------------------------
// The platform SDK keeps its stored answers, archives and catalogues in the JSON library's values:
// these are the reads above for such a value (a template, so that this header needs none of that
// library). A null value or one of another kind (text, a boolean, an object) is no number: false,
// not logged. A number that is not whole where a whole one is asked, or lies past 64 bits, is
// refused (false, logged), as is one outside the range.
bool RefuseNumber(double value, const char* source);

template <typename Value>
bool ValueField(const Value& value, int64_t min, int64_t max, int64_t& out, const char* source) {
    if (value.isBool() || !value.isNumeric()) return false;
    if (value.isInt64()) return Field(value.asInt64(), min, max, out, source);
    return RefuseNumber(value.asDouble(), source);
}

template <typename Value>
bool ValueField(const Value& value, int32_t min, int32_t max, int32_t& out, const char* source) {
    int64_t wide = 0;
    if (!ValueField(value, int64_t{min}, int64_t{max}, wide, source)) return false;
    return Field(wide, min, max, out, source);
}

// A fractional amount or moment (a date in seconds, a price) of the kind, as Fraction.
template <typename Value>
bool ValueFraction(const Value& value, Kind kind, double& out, const char* source) {
    if (value.isBool() || !value.isNumeric()) return false;
    return Fraction(value.asDouble(), kind, out, source);
}

// A factor, as Factor.
template <typename Value>
bool ValueFactor(const Value& value, double max, double& out, const char* source) {
    if (value.isBool() || !value.isNumeric()) return false;
    return Factor(value.asDouble(), max, out, source);
}

// A moment or duration: 0 <= value <= the ceiling of its kind (seconds or milliseconds), so that
// the moment in the other unit, and sums of two such, stay within 64 bits.
bool Time(int64_t value, Kind kind, int64_t& out, const char* source);
// The same for the node at its full width; absent or not an integer: false, not logged.
bool ReadTime(const Json::JsonDomNode* node, Kind kind, int64_t& out, const char* source);
// A moment or duration in seconds as milliseconds; false (logged) when the seconds do not pass.
bool SecondsToMs(int64_t seconds, int64_t& outMs, const char* source);

// The part of a gain that a balance of the kind takes: it stops at the kind's ceiling (the excess
// is not paid: it is refused and logged with the source, and nothing is paid to a balance already
// at or above the ceiling). A gain below zero pays nothing (0, refused and logged): a gain never
// takes. Only a spend lowers a balance, and the adders pass a spend past this, on its own path.
// Grants, loaded saves and accepted records share this one ceiling, so nothing granted is taken
// back by a later load.
int64_t GainUpToCeiling(int64_t held, int64_t gain, Kind kind, const char* source);

// ---- A whole player record ----------------------------------------------------------------------
// A record states balances, not gains: each balance it holds (coins, premium coins, spins,
// gold-rush games, experience and the level's experience, energy and its maximum, trophies, each
// helper's quantity) must lie within 0 and its kind's ceiling, read at full width. True when
// every one does. Otherwise the record is refused as a whole, logged once with the source and
// the first balance out of range; with clamp, every such balance is also brought into its range
// in place (a record read back from the save keeps the rest of what it holds).
bool RecordInRange(Json::JsonDomNode* record, bool clamp, const char* source);

// Refusals so far (for the checks that a refusal is counted once; never reset by the game).
int64_t RefusalCount();

} // namespace Zazi::Json::OutsideAmount
