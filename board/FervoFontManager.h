#pragma once
// The game's font manager: registers the game's fonts with the text service and builds the
// eight numbered styles (ids 101 to 108) that the 3D-side texts use, in the family and sizes
// of the current language. Main thread only.
#include "app/FontManager.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class FervoFontManager : public FontManager {
public:
    static constexpr int32_t kStandardStyleCount = 8;
    static constexpr int32_t kEnglish = 1;
    static constexpr int32_t kKorean = 12;
    static constexpr int32_t kRussian = 16;
    static constexpr int32_t kSimplifiedChinese = 20;
    static constexpr int32_t kJapanese = 23;

    FervoFontManager() = default;
    ~FervoFontManager() override = default;

    void SetLanguage(const int32_t& language) override;
    void ApplyLanguage(const int32_t& language) override;
    void BuildStyles() override;
    // Registers the free faces the game's font files stand for, each once, from the asset
    // root's "Fonts/" folder; a file that does not open is skipped.
    void LoadFonts() override;
    void InitStyles() override;

    // Adds standard style index (0 to 7) for the stored language; other indices add nothing.
    virtual void CreateStyle(int32_t index);
    // A smoothed style of that family and name at size times the UI scale; answers its id.
    uint32_t AddNamedStyle(const kelvstl::string16& family, const kelvstl::string16& name, float size,
                           int32_t colour);

    int32_t GetLanguage() const { return mLanguage; }

private:
    int32_t mLanguage = kEnglish;
};

} // namespace Zazi::RivoriApp
