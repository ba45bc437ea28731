#include "services/social/OrbixIpspInterface.h"

namespace Zazi::IPSP {

namespace {

struct LanguageCode {
    int32_t mLanguageId;
    const char* mCode;
};

// The string manager's ids of the languages the game ships.
constexpr LanguageCode kCodes[] = {
    {0, "es"},  {1, "en"},  {2, "de"},  {3, "fr"},  {4, "it"},  {5, "nl"},
    {9, "pt"},  {12, "ko"}, {16, "ru"}, {20, "zh"}, {23, "ja"}, {27, "es"},
};

} // namespace

void OrbixIpspInterface::SetLanguage(int32_t languageId) {
    mLanguageCode = "en";
    for (const LanguageCode& entry : kCodes) {
        if (entry.mLanguageId == languageId) mLanguageCode = entry.mCode;
    }
}

} // namespace Zazi::IPSP
