/*
 * Checks integers, fractions and numbers in text against a range and copies one to the caller's
 * out only when it passes, so a failed call leaves the old value in place. The node readers first
 * pull the value into a local and then hand it to the matching check. A missing node or one of the
 * wrong kind therefore returns false silently, while a number out of range adds one to a shared
 * atomic counter and writes a trace line. Text takes one parser that does both reading and range
 * check. GainUpToCeiling differs in that it returns the payable part instead of pass or fail.
 */
#include "data/json/OutsideAmount.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>

namespace Zazi::Json::OutsideAmount {

namespace {

// Relaxed order is enough wherever this is touched: it is a bare tally, and no other data is
// published through it.
std::atomic<int64_t> gOutsideAmountRefusals{0};

const char* OutsideAmountKindName(Kind kind) {
    switch (kind) {
    case Kind::kCoins: return "coins";
    case Kind::kSpins: return "spins";
    case Kind::kEnergy: return "energy";
    case Kind::kHelperUses: return "helper uses";
    case Kind::kTrophies: return "trophies";
    case Kind::kExperience: return "experience";
    case Kind::kGames: return "games";
    case Kind::kMultiplier: return "multiplier";
    case Kind::kSeconds: return "seconds";
    case Kind::kMilliseconds: return "milliseconds";
    case Kind::kPrice: return "price";
    case Kind::kSquareMask: return "square mask";
    case Kind::kScore: return "score";
    case Kind::kCount: return "count";
    case Kind::kId: return "identifier";
    case Kind::kBytes: return "bytes";
    }
    // Reached only by a value that matches no case, such as an integer cast to Kind, so the trace
    // still has a word to print.
    return "amount";
}

// Counts and traces together, so a check that fails through here must not add to the counter
// itself. A null source prints as "?", because %s must not be given a null pointer; what is not
// guarded and has to be a real string.
void RefuseRange(int64_t value, int64_t min, int64_t max, const char* what, const char* source) {
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %" PRId64 " %s refused (allowed %" PRId64 " to %" PRId64 ")",
               source ? source : "?", value, what, min, max);
}

void RefuseInteger(int64_t value, Kind kind, const char* source) {
    RefuseRange(value, 0, Ceiling(kind), OutsideAmountKindName(kind), source);
}

void RefuseFraction(double value, Kind kind, const char* source) {
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %g %s refused (allowed 0 to %" PRId64 ")",
               source ? source : "?", value, OutsideAmountKindName(kind), Ceiling(kind));
}

// The node's integer at its full width; false for an absent node or another kind of node.
bool WholeInteger(const Json::JsonDomNode* node, int64_t& out) {
    // The kind test has to come before the cast below, which is unchecked and valid only for an
    // integer node.
    if (!node || node->mKind != Json::JsonDomNode::kKindInteger) return false;
    out = static_cast<const Json::JsonDomInteger*>(node)->mValue;
    return true;
}

} // namespace

bool Gain(int64_t value, Kind kind, int32_t& out, const char* source) {
    // The third test matters for kinds whose ceiling exceeds 32 bits, such as kSeconds: without it
    // the cast below could change the value.
    if (value < 0 || value > Ceiling(kind) || value > INT32_MAX) {
        RefuseInteger(value, kind, source);
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadGain(const Json::JsonDomNode* node, Kind kind, int32_t& out, const char* source) {
    int64_t value = 0;
    if (!WholeInteger(node, value)) return false;
    return Gain(value, kind, out, source);
}

bool Field(int64_t value, int64_t min, int64_t max, int32_t& out, const char* source) {
    // A range wider than 32 bits is narrowed to them: the field is kept in 32 bits.
    if (min < INT32_MIN) min = INT32_MIN;
    // With both ends narrowed, a value that passes fits the cast below, and the trace shows the
    // narrowed range.
    if (max > INT32_MAX) max = INT32_MAX;
    if (value < min || value > max) {
        RefuseRange(value, min, max, "value", source);
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadField(const Json::JsonDomNode* node, int32_t min, int32_t max, int32_t& out, const char* source) {
    int64_t value = 0;
    if (!WholeInteger(node, value)) return false;
    return Field(value, min, max, out, source);
}

// The type of out picks between the two Field overloads. This one keeps 64 bits, so it needs
// neither narrowing nor a cast.
bool Field(int64_t value, int64_t min, int64_t max, int64_t& out, const char* source) {
    if (value < min || value > max) {
        RefuseRange(value, min, max, "value", source);
        return false;
    }
    out = value;
    return true;
}

bool ReadField(const Json::JsonDomNode* node, int64_t min, int64_t max, int64_t& out, const char* source) {
    int64_t value = 0;
    if (!WholeInteger(node, value)) return false;
    return Field(value, min, max, out, source);
}

// The inputs go into locals, so out is written only by the last Gain, once the product has passed
// too. For kSpins, 5000 times 2 has two valid inputs, but 10000 is above 9999 and is refused. The
// first failing check ends the call, so one call counts at most one refusal.
bool Times(int64_t gain, int64_t factor, Kind kind, int32_t& out, const char* source) {
    int32_t checkedGain = 0;
    int32_t checkedFactor = 0;
    if (!Gain(gain, kind, checkedGain, source) || !Gain(factor, Kind::kMultiplier, checkedFactor, source)) return false;
    // Both within their ceilings: the product of two 32-bit values cannot leave 64 bits.
    return Gain(static_cast<int64_t>(checkedGain) * checkedFactor, kind, out, source);
}

bool Fraction(double value, Kind kind, double& out, const char* source) {
    // The isfinite test is what stops NaN: both comparisons after it are false for NaN and would
    // let it through.
    if (!std::isfinite(value) || value < 0.0 || value > static_cast<double>(Ceiling(kind))) {
        RefuseFraction(value, kind, source);
        return false;
    }
    out = value;
    return true;
}

bool ReadFraction(const Json::JsonDomNode* node, Kind kind, double& out, const char* source) {
    double value = 0.0;
    // The && keeps a node without a number from reaching Fraction, so nothing is counted for it.
    return GameFoundation::JsonUtil::GetDouble(node, value) && Fraction(value, kind, out, source);
}

bool Factor(double value, double max, double& out, const char* source) {
    // Written as !(value <= max) so that a max of NaN refuses every value instead of admitting it.
    if (!std::isfinite(value) || value < 0.0 || !(value <= max)) {
        gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
        ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: a factor of %g refused (allowed 0 to %g)",
                   source ? source : "?", value, max);
        return false;
    }
    out = value;
    return true;
}

bool ReadFactor(const Json::JsonDomNode* node, double max, double& out, const char* source) {
    double value = 0.0;
    return GameFoundation::JsonUtil::GetDouble(node, value) && Factor(value, max, out, source);
}

namespace {

// The text's number, times the unit, within min and max. A value past every range is held just
// beyond it as its digits are read (in 64 unsigned bits, whose range holds both ends' magnitudes
// and one more), so that no length of digits can wrap it, at any width of range.
bool TextNumber(std::string_view text, int64_t unit, int64_t min, int64_t max, int64_t& out, const char* source) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Just past both ends of the range, so that a capped value stays outside it whatever its sign.
    const uint64_t above = max > 0 ? static_cast<uint64_t>(max) : 0;
    // Adding one before negating keeps min = INT64_MIN from overflowing: its magnitude, 2^63, does
    // not fit int64_t.
    const uint64_t below = min < 0 ? static_cast<uint64_t>(-(min + 1)) + 1 : 0;
    const uint64_t past = std::max(above, below) + 1;
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        // Tests before multiplying, so value never exceeds past, and once there it stays. With a
        // range of 0 to 9, past is 10: "95" gives 9, then 9 > (10 - 5) / 10 caps it at 10. The
        // past < digit test comes first because past can be as small as 1, and the unsigned
        // subtraction would wrap.
        value = past < digit || value > (past - digit) / 10 ? past : value * 10 + digit;
    }
    // Counts digits instead of testing value for zero, so that "0" is a number while "" or "K" is
    // not.
    if (digits == 0) return false;
    if (unit < 1) unit = 1;
    // The same cap for the unit, by division so the product cannot wrap. For a maximum of 9999 and
    // a unit of 1000, past / unit is 10: 5 becomes 5000, while 12 becomes past and is refused
    // below.
    value = value > past / static_cast<uint64_t>(unit) ? past : value * static_cast<uint64_t>(unit);
    constexpr uint64_t kLowestMagnitude = uint64_t{1} << 63;
    bool inRange = false;
    int64_t signedValue = 0;
    if (negative && value <= kLowestMagnitude) {
        // 2^63 cannot be cast to int64_t and negated without overflow, so the lowest value is
        // named directly.
        signedValue = value == kLowestMagnitude ? INT64_MIN : -static_cast<int64_t>(value);
        inRange = signedValue >= min && signedValue <= max;
    } else if (!negative && value <= static_cast<uint64_t>(INT64_MAX)) {
        signedValue = static_cast<int64_t>(value);
        inRange = signedValue >= min && signedValue <= max;
    }
    if (!inRange) {
        gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
        // A string_view need not end in a zero, so the precision bounds the read; it also cuts
        // long text to 64 characters.
        ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: the text \"%.*s\" refused (allowed %" PRId64 " to %" PRId64 ")",
                   source ? source : "?", static_cast<int>(text.size() < 64 ? text.size() : 64), text.data(), min, max);
        return false;
    }
    out = signedValue;
    return true;
}

} // namespace

bool TextGain(std::string_view text, int64_t unit, Kind kind, int32_t& out, const char* source) {
    int64_t value = 0;
    // The lower of the two limits makes the cast below exact even for kinds with a ceiling past 32
    // bits.
    const int64_t max = Ceiling(kind) < INT32_MAX ? Ceiling(kind) : INT32_MAX;
    if (!TextNumber(text, unit, 0, max, value, source)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool TextField(std::string_view text, int32_t min, int32_t max, int32_t& out, const char* source) {
    int64_t value = 0;
    if (!TextNumber(text, 1, min, max, value, source)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// out can be passed straight on, since TextNumber assigns it only on success.
bool TextField(std::string_view text, int64_t min, int64_t max, int64_t& out, const char* source) {
    return TextNumber(text, 1, min, max, out, source);
}

// The constant false lets ValueField refuse and return in one statement.
bool RefuseNumber(double value, const char* source) {
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %g refused (not a whole number within 64 bits)",
               source ? source : "?", value);
    return false;
}

// Gain without its 32-bit limit: a moment in seconds above 2147483647 passes here, and
// kMilliseconds can be held at all.
bool Time(int64_t value, Kind kind, int64_t& out, const char* source) {
    if (value < 0 || value > Ceiling(kind)) {
        RefuseInteger(value, kind, source);
        return false;
    }
    out = value;
    return true;
}

bool ReadTime(const Json::JsonDomNode* node, Kind kind, int64_t& out, const char* source) {
    int64_t value = 0;
    if (!WholeInteger(node, value)) return false;
    return Time(value, kind, out, source);
}

bool SecondsToMs(int64_t seconds, int64_t& outMs, const char* source) {
    int64_t checked = 0;
    if (!Time(seconds, Kind::kSeconds, checked, source)) return false;
    // At most 253402300799000, which is exactly the kMilliseconds ceiling, so the result also
    // passes Time as that kind.
    outMs = checked * 1000;
    return true;
}

// Changes no balance: the caller adds the returned part. Zero returns at once and is not counted.
int64_t GainUpToCeiling(int64_t held, int64_t change, Kind kind, const char* source) {
    if (change == 0) return 0;
    if (change < 0) {
        gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
        ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: a gain of %" PRId64 " %s refused: a gain never takes",
                   source ? source : "?", change, OutsideAmountKindName(kind));
        return 0;
    }
    // A negative balance counts as zero, so room never exceeds the ceiling and the subtraction
    // cannot overflow. With 9990 spins held and a gain of 20, room is 9: 9 is returned and 11 is
    // traced as refused.
    const int64_t room = held >= Ceiling(kind) ? 0 : Ceiling(kind) - (held < 0 ? 0 : held);
    if (change <= room) return change;
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %" PRId64 " of a gain of %" PRId64 " %s refused: the balance of %" PRId64 " stops at %" PRId64,
               source ? source : "?", change - room, change, OutsideAmountKindName(kind), held, Ceiling(kind));
    return room;
}

// A snapshot: refusals on other threads may add to it at the same moment.
int64_t RefusalCount() { return gOutsideAmountRefusals.load(std::memory_order_relaxed); }

} // namespace Zazi::Json::OutsideAmount
