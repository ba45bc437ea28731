#pragma once
// The text service of the game and its numbered text styles. The base fixes the style
// numbering and the operations around the service; which fonts load and which styles exist per
// language belong to the game's derived font manager. The base application creates that object
// at start and keeps it for its whole life. Main thread only.
#include "text/service/TextService.h"

#include <cstdint>

namespace Zazi::Text {
struct TextStyle;
}

namespace Zazi::RivoriApp {

class FontManager {
public:
    // Ids up to this one are never touched here; added styles count on from it.
    static constexpr uint32_t kLastReservedStyleId = 100;
    // Glyph pages of this size or more are kept when only small pages are reset.
    static constexpr uint32_t kLargeGlyphPageSize = 2048;

    FontManager() = default;
    virtual ~FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The font manager the application created, which a change of language re-applies to.
    static void SetApplicationFontManager(FontManager* fontManager);
    static FontManager* GetApplicationFontManager();

    Text::TextService& GetTextService() { return mTextService; }

    // (Re)starts the text service with glyph pages of that many pixels, then LoadFonts and
    // InitStyles.
    void Init(int32_t glyphTextureSize);
    // RemoveCustomStyles, then stops the text service.
    void Shutdown();
    // Removes every style this manager added; the next one added gets id 101 again.
    void RemoveCustomStyles();
    // Adds (or replaces) the style under the next id and returns that id.
    uint32_t AddStyle(const Text::TextStyle& style);
    // Null when no style has the id.
    const Text::TextStyle* GetStyle(uint32_t id);
    // Empties glyph page 0; nothing while there is no page.
    void ResetGlyphPage();
    // The same, only for a page smaller than kLargeGlyphPageSize.
    void ResetSmallGlyphPage();

    uint32_t GetLastStyleId() const { return mLastStyleId; }

    virtual void SetLanguage(const int32_t& language) = 0;
    virtual void ApplyLanguage(const int32_t& language) = 0;
    virtual void BuildStyles() = 0;
    virtual void LoadFonts() = 0;
    virtual void InitStyles() = 0;

private:
    Text::TextService mTextService;
    uint32_t mLastStyleId = kLastReservedStyleId;
};

} // namespace Zazi::RivoriApp
