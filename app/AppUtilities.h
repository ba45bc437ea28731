#pragma once
// Free helpers that the whole game shares beside the application: where the packaged assets
// lie and where the game may write, the paths of three well-known files, integer and clock
// texts, the amount inside a store price text, a direction angle and an integer clamp. None of
// them keeps state. Folder paths end in '/'; 8-bit texts are UTF-8, 16-bit texts UTF-16.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// The certificate chain of the game's backend, shared by the packaged copy, the downloaded
// copy and the request layer that reads it.
constexpr const char16_t* kCertificateChainRelativePath = u"Certificate/RivoriBackend.crt";
constexpr const char16_t* kDesignerConstantsRelativePath = u"GameDesignerConstants/GameDesignerConstants.ini";
constexpr const char16_t* kStringDatabaseFileName = u"strings.db";

// The first writable storage location of kind 4, then 2, then 1 (only the caches folder exists
// on this system); empty when there is none.
kelvstl::string GetWritableDataPath();
// The documents folder; empty when no data root is known.
kelvstl::string GetDocumentsPath();
// The package's resource folder followed by "Assets/", canonical. A folder that is not valid
// UTF-8 gives just "Assets/".
kelvstl::string16 GetAssetRootPath();
kelvstl::string16 GetStringDatabasePath();
kelvstl::string16 GetStringDatabaseFileName();
kelvstl::string16 GetCertificateChainPath();
kelvstl::string16 GetDownloadedCertificateChainPath();
kelvstl::string16 GetDesignerConstantsPath();
kelvstl::string16 GetDownloadedDesignerConstantsPath();
// The two keys the designer-constants loader looks for.
kelvstl::string GetDesignerIdKey();
kelvstl::string GetETagKey();

// printf's "%0<digits>d": at least digits characters, zero-filled, a minus sign counted in
// the width. An empty result becomes "0".
kelvstl::string FormatZeroPadded(int32_t value, int32_t digits);
// The decimal text with the separator (of any length) between groups of three digits counted
// from the right; a minus sign stays in front.
kelvstl::string FormatNumberWithSeparator(int32_t value, const kelvstl::string& separator);
// "m:ss" below an hour, else "h:mm" (hours not wrapped at 24, seconds not shown).
kelvstl::string FormatClockMs(int32_t milliseconds);

// The amount in a localized store price such as "$1,234.56" or "1.234,56 €". Every mark between
// two digits is a grouping mark when exactly three digits follow it up to the next non-digit,
// otherwise a decimal point; of several decimal points the last counts. 0 without digits.
double ParsePriceText(const char* text);

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};
// The direction from a to b in degrees, 0 along +x, about -180 to 180.
float GetDirectionAngle(const PointF& a, const PointF& b);
// Below low becomes low; otherwise above high becomes high (so with low > high every value
// not below low ends as high).
int32_t& ClampInt(int32_t& value, int32_t low, int32_t high);

} // namespace Zazi::RivoriApp
