#pragma once
// Brings the text library up and down: glyph cache, font server, style manager and FreeType.
#include <cstdint>
#include <string>

#include "text/cache/GlyphCacheGLES.h"
#include "text/fonts/FontServer.h"
#include "text/layout/StyleManager.h"

namespace Zazi::Text {

class TextService {
public:
    // The default style's family and its file.
    static constexpr char kDefaultFontFile[] = "arial.ttf";
    static constexpr char16_t kDefaultFamily[] = u"arial";

    TextService();
    virtual ~TextService();
    TextService(const TextService&) = delete;
    TextService& operator=(const TextService&) = delete;

    // A started service is shut down first. The graphics interface is not used: the glyph
    // cache draws through the graphics driver.
    void Init(Allocator::ICoreAllocator* allocator, void* graphics, int32_t glyphPageSize);
    int Shutdown();
    // Registers the outline font faces of an asset file; a file that does not open adds nothing.
    void OpenAssetStream(const char* path);

    bool IsStarted() const { return mStarted; }
    GlyphCacheGLES& GetGlyphCacheInstance() { return mGlyphCache; }
    FontServer& GetFontServerInstance() { return mFontServer; }
    StyleManager& GetStyleManagerInstance() { return mStyleManager; }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    bool mStarted = false;
    GlyphCacheGLES mGlyphCache;
    FontServer mFontServer;
    StyleManager mStyleManager;
    std::string mDefaultFontFile;
    std::u16string mDefaultFamilyName;
};

// The current font server; with create, the library makes, starts and keeps one when none is set.
FontServer* GetFontServer(bool create);
// Makes a server current; a library-made previous one is shut down and freed.
FontServer* SetFontServer(FontServer* server);
// Shuts down and frees the library-made font server, if there is one.
void FreeLibraryFontServer();

}  // namespace Zazi::Text
