/*
 * Builds the texts a player reads for numbers, durations, downloads, clocks, ranks, counts and
 * badges. CurrentLanguageRules supplies unit patterns, plural categories and compact number forms,
 * and GetLocalizedText supplies the translated templates. Templates with typed arguments go
 * through FormatCheckedTemplate, which has ApplyCheckedTemplate test the translation against its
 * arguments and falls back to an English text when they do not fit. No translated text is used as
 * a print format here, so a wrong conversion in one cannot read arguments that are not there.
 */
#include "app/TextFormatting.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "data/strings/InsertedText.h"
#include "data/strings/LanguageRules.h"
#include "data/strings/StringManager.h"
#include "profile/player/TimeManager.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kSeparatorId = "STRID_CORE_GENERIC_SEPARATOR";
constexpr const char* kDecimalId = "STRID_CORE_GENERIC_DECIMAL";

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kHourMs = 3600000;
constexpr int64_t kMinuteMs = 60000;

kelvstl::string Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

kelvstl::string Print(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0) return kelvstl::string();
    return kelvstl::string(buffer, static_cast<size_t>(length) < sizeof(buffer) ? length : sizeof(buffer) - 1);
}

const StringPackager::LanguageRules& CurrentLanguageRules() {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return StringPackager::GetLanguageRules(strings ? strings->GetLanguage() : StringPackager::kNoLanguage);
}

// A unit's name beside its number. The pattern is the generated table's, not a print format:
// its "%d" is replaced as text.
kelvstl::string PutNumberInto(const char* unitPattern, const kelvstl::string& number) {
    const kelvstl::string pattern(unitPattern);
    const size_t at = pattern.find("%d");
    if (at == kelvstl::string::npos) return number;
    return kelvstl::string(pattern, 0, at) + number + kelvstl::string(pattern, at + 2);
}

kelvstl::string UnitText(const StringPackager::LanguageRules& rules, StringPackager::TimeUnit unit, int64_t count) {
    return PutNumberInto(StringPackager::TimeUnitPattern(rules, unit, count), Print("%lld", static_cast<long long>(count)));
}

constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kMegabyte = 1024 * 1024;

// The rank texts by ordinal category; the English ones stand in for a table text that does not
// take its number.
constexpr const char* kRankIds[StringPackager::kPluralCategoryCount] = {
    "STRID_CORE_RANK_ZERO", "STRID_CORE_RANK_ONE", "STRID_CORE_RANK_TWO", "STRID_CORE_RANK_FEW", "STRID_CORE_RANK_MANY", "STRID_CORE_RANK_OTHER"};
constexpr const char* kEnglishRanks[StringPackager::kPluralCategoryCount] = {"%sth", "%sst", "%snd", "%srd", "%sth", "%sth"};

// A particle written in both forms right after a put-in text ("%s을(를)") becomes the form the
// text takes; the length of the written forms, which the caller steps over.
size_t TakeParticleAfter(const kelvstl::string& value, const kelvstl::string& pattern, size_t from, kelvstl::string& out) {
    if (from >= pattern.size()) return 0;
    std::string chosen;
    const size_t written = StringPackager::ChooseParticle(std::string_view(value.c_str(), value.size()),
                                                          std::string_view(pattern.c_str() + from, pattern.size() - from), chosen);
    out += chosen.c_str();
    return written;
}

} // namespace

kelvstl::string GetLocalizedText(const char* id) {
    if (!id) return kelvstl::string();
    StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    // Without a string manager the identifier itself is returned, so the caller gets a visible
    // text instead of an empty one.
    if (!strings) return kelvstl::string(id);
    AssetMisses::CheckStringId(id);
    return strings->GetString(kelvstl::string(id));
}

kelvstl::string GetThousandsSeparator() { return GetLocalizedText(kSeparatorId); }

// Values from a billion up give an empty text. Negative values fall under the first threshold and
// are written whole, so the code after it sees only 1,000 or 10,000 up to 999,999,999.
kelvstl::string FormatShortNumber(int32_t value, ShortNumberForm form) {
    if (value >= 1000000000) return kelvstl::string();
    // A price below ten thousand reads better whole ("9,999", not "9.999K"): it is short already.
    if (value < (form == ShortNumberForm::kSmall ? 1000 : 10000)) return FormatNumberWithSeparator(value, GetThousandsSeparator());
    // The power is the number of digits less one: 12,500 gives 4. The two checks above keep it
    // between 3 and 8, which bounds the table index.
    int power = 0;
    for (int32_t rest = value; rest >= 10; rest /= 10) ++power;
    // The language's own short form for numbers of this size, or the number whole where it
    // writes them whole (Japanese and Chinese below ten thousand).
    const StringPackager::CompactForm& compact = CurrentLanguageRules().mCompact[power - StringPackager::kCompactFirstPower];
    if (compact.mDivisorPower == 0 || !compact.mPattern) return FormatNumberWithSeparator(value, GetThousandsSeparator());
    int32_t divisor = 1;
    for (int i = 0; i < compact.mDivisorPower; ++i) divisor *= 10;
    // Thousands whole and larger units to one decimal, cut rather than rounded up; a price keeps
    // every digit it has, since "1.2K" for 1,250 coins would be a lie.
    const int fractionDigits = form == ShortNumberForm::kExact ? compact.mDivisorPower : (compact.mDivisorPower > 3 ? 1 : 0);
    kelvstl::string number = Print("%d", value / divisor);
    kelvstl::string fraction;
    int32_t rest = value % divisor;
    // Each round takes the next digit of the remainder, and zeros in between are kept: for 12,050
    // over 1,000 the remainder 50 gives '0' and then '5', so 12.05. The loop ends early once
    // nothing remains.
    for (int i = 0; i < fractionDigits && rest > 0; ++i) {
        divisor /= 10;
        fraction += static_cast<char>('0' + rest / divisor);
        rest %= divisor;
    }
    while (!fraction.empty() && fraction[fraction.size() - 1] == '0') fraction.erase(fraction.size() - 1);
    // Nothing may be left after the zeros are stripped, and then no decimal mark is written:
    // 1,050,000 in the small form, over a million, cuts to a fraction of "0" and reads 1.
    if (!fraction.empty()) number += GetLocalizedText(kDecimalId) + fraction;
    const kelvstl::string pattern(compact.mPattern);
    const size_t at = pattern.find("%d");
    if (at == kelvstl::string::npos) return number;
    return kelvstl::string(pattern, 0, at) + number + kelvstl::string(pattern, at + 2);
}

// Takes the largest unit that is not zero and the one just below it, and cuts the rest: 90,061,000
// ms holds a day, an hour, a minute and a second but shows the day and the hour. Less than a
// second gives an empty text, as zero does.
kelvstl::string FormatDuration(int64_t ms) {
    using StringPackager::TimeUnit;
    if (ms <= 0) return kelvstl::string();
    const int64_t days = ms / kDayMs;
    const int64_t hours = (ms / kHourMs) % 24;
    const int64_t minutes = (ms / kMinuteMs) % 60;
    const int64_t seconds = (ms / 1000) % 60;
    const StringPackager::LanguageRules& rules = CurrentLanguageRules();
    // The larger unit alone when the smaller one is zero ("2d", never "2d 0h").
    const auto two = [&rules](TimeUnit large, int64_t largeCount, TimeUnit small, int64_t smallCount) {
        kelvstl::string text = UnitText(rules, large, largeCount);
        if (smallCount > 0) text += kelvstl::string(rules.mTimeUnitJoint ? rules.mTimeUnitJoint : " ") + UnitText(rules, small, smallCount);
        return text;
    };
    if (days > 0) return two(TimeUnit::kDay, days, TimeUnit::kHour, hours);
    if (hours > 0) return two(TimeUnit::kHour, hours, TimeUnit::kMinute, minutes);
    if (minutes > 0) return two(TimeUnit::kMinute, minutes, TimeUnit::kSecond, seconds);
    if (seconds > 0) return UnitText(rules, TimeUnit::kSecond, seconds);
    return kelvstl::string();
}

// The whole's size alone chooses the unit and whether tenths are shown, so both numbers stay
// comparable and the form does not depend on how much is done.
kelvstl::string FormatByteProgress(uint64_t done, uint64_t total) {
    using StringPackager::ByteUnit;
    const StringPackager::LanguageRules& rules = CurrentLanguageRules();
    const kelvstl::string separator = GetThousandsSeparator();
    // Cut down, never rounded up: a download part-way never reads as its whole size. The unit
    // takes the form of the number beside it, the whole's.
    const auto whole = [&](ByteUnit unit, uint64_t unitBytes) {
        const auto count = [unitBytes](uint64_t bytes) { return static_cast<int32_t>(std::min<uint64_t>(bytes / unitBytes, INT32_MAX)); };
        return PutNumberInto(StringPackager::ByteUnitPattern(rules, unit, StringPackager::CardinalCategory(rules, count(total))),
                             FormatNumberWithSeparator(count(done), separator) + "/" + FormatNumberWithSeparator(count(total), separator));
    };
    if (total < kMegabyte) return whole(ByteUnit::kKilobyte, kKilobyte);
    // A tenth of a megabyte says nothing of a download of hundreds, and would crowd the line.
    if (total >= 100 * kMegabyte) return whole(ByteUnit::kMegabyte, kMegabyte);
    const auto tenths = [](uint64_t bytes) {
        // Whole megabytes and the remainder are scaled apart, so that multiplying by 10 cannot
        // overflow: 1,572,864 bytes give 10 + 5 = 15 tenths, written 1.5. The cap is ten times
        // INT32_MAX because the whole part, count / 10, must fit 32 bits.
        return static_cast<int64_t>(std::min<uint64_t>(bytes / kMegabyte * 10 + bytes % kMegabyte * 10 / kMegabyte, static_cast<uint64_t>(INT32_MAX) * 10));
    };
    const kelvstl::string mark(rules.mDecimalMark ? rules.mDecimalMark : ".");
    const auto written = [&](int64_t count) {
        return FormatNumberWithSeparator(static_cast<int32_t>(count / 10), separator) + mark + Print("%d", static_cast<int>(count % 10));
    };
    return PutNumberInto(StringPackager::ByteUnitPattern(rules, ByteUnit::kMegabyte, StringPackager::CardinalCategoryOfTenths(rules, tenths(total))),
                         written(tenths(done)) + "/" + written(tenths(total)));
}

kelvstl::string FormatTimeUntil(int64_t targetMs) {
    // Without a time manager the clock reads 0 and the target itself is taken as the time left. A
    // target already reached gives the empty text of FormatDuration.
    const int64_t now = TimeManager::HasInstance() ? TimeManager::GetInstance()->GetSyncedServerTime() : 0;
    return FormatDuration(targetMs - now);
}

// Hours are not wrapped into days, so 90,000 s reads 25:00:00. Minutes are padded only behind an
// hour: 65 s reads 1:05 and 3,605 s reads 1:00:05.
kelvstl::string FormatClock(int64_t s) {
    int64_t seconds = s % 60;
    int64_t minutes = (s / 60) % 60;
    int64_t hours = s / 3600;
    // A remainder keeps the sign of s in C++, so a negative time has parts below zero; these
    // become 0 and the clock reads 0:00.
    if (seconds < 0) seconds = 0;
    if (minutes < 0) minutes = 0;
    if (hours < 0) hours = 0;
    if (hours >= 1)
        return Print("%lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                     static_cast<long long>(seconds));
    return Print("%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
}

kelvstl::string FormatPaddedNumber(int32_t value, int32_t width) {
    if (width == -1) return Print("%d", value);
    return FormatZeroPadded(value, width);
}

// The category indexes the identifiers and the English texts alike, so both arrays must keep the
// same order. The number goes in as text because it is already grouped, so a translation must hold
// "%s"; one with "%d" is refused and the English text is used.
kelvstl::string FormatOrdinal(int32_t n) {
    const auto category = static_cast<size_t>(StringPackager::OrdinalCategory(CurrentLanguageRules(), n));
    return FormatCheckedTemplate(kRankIds[category], kEnglishRanks[category], {FormatNumberWithSeparator(n, GetThousandsSeparator())});
}

// The lists below are written out with six entries each and are indexed by category, so a change
// in the number of categories must stop the build.
static_assert(StringPackager::kPluralCategoryCount == 6, "a count has a text for each category");

const CountTexts kCoinCount = {{"STRID_CORE_COUNT_COINS_ZERO", "STRID_CORE_COUNT_COINS_ONE", "STRID_CORE_COUNT_COINS_TWO",
                                "STRID_CORE_COUNT_COINS_FEW", "STRID_CORE_COUNT_COINS_MANY", "STRID_CORE_COUNT_COINS_OTHER"},
                               {"%s coins", "%s coin", "%s coins", "%s coins", "%s coins", "%s coins"}};
const CountTexts kSpinCount = {{"STRID_CORE_COUNT_SPINS_ZERO", "STRID_CORE_COUNT_SPINS_ONE", "STRID_CORE_COUNT_SPINS_TWO",
                                "STRID_CORE_COUNT_SPINS_FEW", "STRID_CORE_COUNT_SPINS_MANY", "STRID_CORE_COUNT_SPINS_OTHER"},
                               {"%s spins", "%s spin", "%s spins", "%s spins", "%s spins", "%s spins"}};

kelvstl::string FormatCount(const CountTexts& texts, int32_t count) {
    const auto category = static_cast<size_t>(StringPackager::CountCategory(CurrentLanguageRules(), count));
    return FormatCheckedTemplate(texts.mIds[category], texts.mEnglish[category], {FormatNumberWithSeparator(count, GetThousandsSeparator())});
}

namespace {
constexpr const char* kPriceCutBadgeId = "STRID_CORE_GENERIC_OFF";
constexpr const char* kPriceCutBadgeEnglish = "%d%% OFF";
constexpr const char* kBonusBadgeId = "STRID_CORE_MORE";
constexpr const char* kBonusBadgeEnglish = "%d%% MORE";
constexpr const char* kObjectiveLineId = "STRID_CORE_TOURNAMENTS_OBJECTIVELINE";
constexpr const char* kObjectiveLineEnglish = "Objective: %s";
} // namespace

const char* const kPriceCutBadge = kPriceCutBadgeId;
const char* const kBonusBadge = kBonusBadgeId;

// The identifier is compared by its text, not its address. Anything but the bonus badge, null
// included, gives the price cut: 30 turns "%d%% OFF" into 30% OFF, since "%%" stands for one
// percent sign.
kelvstl::string FormatSaleBadge(int32_t percent, const char* badgeId) {
    if (badgeId && std::strcmp(badgeId, kBonusBadgeId) == 0) return FormatCheckedTemplate(kBonusBadgeId, kBonusBadgeEnglish, {percent});
    return FormatCheckedTemplate(kPriceCutBadgeId, kPriceCutBadgeEnglish, {percent});
}

kelvstl::string FormatObjectiveLine(const kelvstl::string& objective) {
    return FormatCheckedTemplate(kObjectiveLineId, kObjectiveLineEnglish, {objective});
}

// Accepts a template with one "%s" or none; without one the argument is just left out. A second
// "%s", another conversion or a '%' at the end gives an empty text.
kelvstl::string FormatLocalizedTemplate(const char* argumentId, const char* templateId) {
    const kelvstl::string pattern = GetLocalizedText(templateId);
    const kelvstl::string argument = GetLocalizedText(argumentId);
    kelvstl::string out;
    bool substituted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next == 's' && !substituted) {
            out += argument;
            substituted = true;
            ++i;
            // i stands on the 's' here, so the particle is looked for right after it; the loop's
            // own step then leaves the last character taken.
            i += TakeParticleAfter(argument, pattern, i + 1, out);
        } else {
            ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0,
                       "FormatLocalizedTemplate: a template holds a conversion other than one %%s");
            return kelvstl::string();
        }
    }
    return out;
}

// The text is gathered apart and copied to out only at the end, so a refused template leaves out
// as it was and FormatCheckedTemplate can pass the same string for its second try. Arguments are
// not scanned for conversions, so a '%' inside one stays as written.
bool ApplyCheckedTemplate(const kelvstl::string& pattern, std::initializer_list<TemplateArgument> arguments,
                          kelvstl::string& out) {
    kelvstl::string text;
    const TemplateArgument* next = arguments.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            text += pattern[i];
            continue;
        }
        char conversion = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        ++i;
        if (conversion == '%') {
            text += '%';
            continue;
        }
        // A zero-padded number ("%02d", as clocks show minutes and seconds) has one width digit.
        int width = 0;
        // i stands on the '0' here, the width digit follows and then the 'd'. "%02d" with 5 gives
        // 05, while "%2d" and "%010d" are refused below.
        if (conversion == '0' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' && pattern[i + 2] == 'd') {
            width = pattern[i + 1] - '0';
            conversion = 'd';
            i += 2;
        }
        // Anything else but a bare "%d" or "%s" of the next argument's kind (other widths and
        // flags, "%n", one conversion too many) is refused.
        if (next == arguments.end()) return false;
        kelvstl::string value;
        if (conversion == 'd' && !next->IsText()) {
            value = Print("%0*lld", width, static_cast<long long>(next->GetNumber()));
        } else if (conversion == 's' && next->IsText()) {
            value = next->GetText();
        } else {
            return false;
        }
        text += value;
        i += TakeParticleAfter(value, pattern, i + 1, text);
        ++next;
    }
    // A template that uses too few arguments is refused too, so a translation that lost its number
    // is not shown.
    if (next != arguments.end()) return false;
    out = text;
    return true;
}

kelvstl::string FormatCheckedTemplate(const char* templateId, const char* englishTemplate,
                                      std::initializer_list<TemplateArgument> arguments) {
    kelvstl::string out;
    if (templateId && ApplyCheckedTemplate(GetLocalizedText(templateId), arguments, out)) return out;
    ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "FormatCheckedTemplate: a template does not match its arguments: %s",
               templateId ? templateId : "(none)");
    // The English text passes the same check, so one that does not fit gives an empty text rather
    // than a wrong one.
    if (englishTemplate && ApplyCheckedTemplate(englishTemplate, arguments, out)) return out;
    return kelvstl::string();
}

} // namespace Zazi::RivoriApp
