#pragma once
// The social platform's interface as far as the game tells it its language: the language
// reaches the platform SDK as a two-letter code.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::IPSP {

class OrbixIpspInterface : public GameFoundation::Singleton<OrbixIpspInterface> {
public:
    OrbixIpspInterface() = default;
    virtual ~OrbixIpspInterface() = default;

    // The string manager's language id; ids the SDK has no code for are sent as English.
    void SetLanguage(int32_t languageId);
    // The code last handed to the SDK ("en" before any).
    const char* GetLanguageCode() const { return mLanguageCode; }

private:
    const char* mLanguageCode = "en";
};

} // namespace Zazi::IPSP
