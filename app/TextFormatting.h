#pragma once
// Short texts of numbers and times for the menu, result, tournament, battle, store and goal
// screens. Results are UTF-8; localized pieces come from the string manager's current
// language (an id the tables do not know stands for itself).
#include "data/strings/TemplateArgument.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <initializer_list>

namespace Zazi::RivoriApp {

// The text of a string id in the current language; the id itself without a string manager.
kelvstl::string GetLocalizedText(const char* id);

kelvstl::string GetThousandsSeparator();
// A large number written short as the current language writes it, with the table's decimal mark:
// English "12K", "1.9M", Russian "12 тыс.", Korean "1.2만", Japanese and Chinese "1.2万" (they
// write smaller numbers whole), cut and never rounded up. Rounded: grouped up to 9999, then whole
// thousands and the larger units to one decimal. Small (a narrow label): the same from 1000 on.
// Exact (a price): grouped up to 9999 as Rounded, then short with every digit kept ("12.5K",
// "12,5 тыс.", Korean "1.25만"). Empty from 1,000,000,000 on.
enum class ShortNumberForm { kRounded, kSmall, kExact };
kelvstl::string FormatShortNumber(int32_t value, ShortNumberForm form = ShortNumberForm::kRounded);
// At most the two largest units, each named as the current language names it for its count and
// joined as it joins them ("1d 2h", "3h 4m", "5m 6s", "7s" in English, "2 д. 5 ч" in Russian,
// "2天5小时" in Chinese); empty below one second.
kelvstl::string FormatDuration(int64_t milliseconds);
// How much of a download is done, as the current language writes sizes: both numbers in the
// unit the whole calls for, whole kilobytes below one megabyte, megabytes with one decimal below
// a hundred, whole ones from there, each cut down, never rounded up, and the unit once
// ("3/830 kB", "3.2/12.5 MB", "150/250 MB" in English, "3,2/12,5 МБ" in Russian, "3,2/12,5 Mo"
// in French), the numbers grouped.
kelvstl::string FormatByteProgress(uint64_t done, uint64_t total);
// FormatDuration of the target minus the synchronised server time (0 when never synchronised).
kelvstl::string FormatTimeUntil(int64_t targetMs);
// "h:mm:ss" from one hour on (hours not wrapped), else "m:ss"; negative parts count as 0.
kelvstl::string FormatClock(int64_t seconds);
// Width -1: plain "%d"; otherwise zero-padded to the width.
kelvstl::string FormatPaddedNumber(int32_t value, int32_t width);
// A rank as the current language writes it: the rank text of its ordinal category ("1st",
// "22nd", "101st"; "3-е", "3位", "第3名"), the number grouped.
kelvstl::string FormatOrdinal(int32_t n);

// The texts of one count, by the count's cardinal category in the order zero, one, two, few,
// many, other: the string ids, each taking the grouped count as its one "%s", and the caller's
// English texts for a table whose text does not take it.
struct CountTexts {
    const char* mIds[6];
    const char* mEnglish[6];
};
// The count's text in the current language, chosen by the count's category there ("1 coin",
// "21 монета", "22 монеты", "25 монет").
kelvstl::string FormatCount(const CountTexts& texts, int32_t count);
// Coins and spins counted.
extern const CountTexts kCoinCount;
extern const CountTexts kSpinCount;
// The sale badges of a store card, by their template ids: the price cut ("30% OFF", "СКИДКА 30%",
// "30%オフ") and the bonus ("30% MORE", "+30%", "多送30%").
extern const char* const kPriceCutBadge;
extern const char* const kBonusBadge;
// The badge's text in the current language, the percentage inside its template; an id other than
// the two badges' is taken for the price cut's.
kelvstl::string FormatSaleBadge(int32_t percent, const char* badgeId);
// A tournament's objective beside its label, as the current language joins them ("Objective:
// %s", "Objectif : %s", "目標：%s").
kelvstl::string FormatObjectiveLine(const kelvstl::string& objective);

// The template id's text with its one "%s" replaced by the argument id's text. The template is
// translated data, never a print format: "%%" gives "%", and a template with any other
// conversion or a second "%s" is refused (empty result, with a log line).
kelvstl::string FormatLocalizedTemplate(const char* argumentId, const char* templateId);

// The text of the template id with its conversions replaced by the arguments, in order. The
// template is translated data, never a print format: "%%" gives "%", "%d" takes a number ("%02d"
// to "%09d" zero-padded to that width) and "%s" a text, and the template must hold exactly one conversion per argument, each of its
// argument's kind. A template that does not match is refused with a log line and the English
// template (the caller's own, written for these arguments) is used in its place.
kelvstl::string FormatCheckedTemplate(const char* templateId, const char* englishTemplate,
                                      std::initializer_list<TemplateArgument> arguments);
// The same over a template text already in hand; false (and nothing written) when it does not match.
bool ApplyCheckedTemplate(const kelvstl::string& pattern, std::initializer_list<TemplateArgument> arguments,
                          kelvstl::string& out);

} // namespace Zazi::RivoriApp
