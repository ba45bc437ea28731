/*
 * Wraps the text service and numbers the styles added to it. Init starts the service before the
 * derived class's LoadFonts and InitStyles, which need it running. AddStyle and RemoveCustomStyles
 * share mLastStyleId as a counter that moves up and down like a stack.
 */
#include "app/FontManager.h"

#include "runtime/ICoreAllocator.h"
#include "text/layout/TextStyle.h"

namespace Zazi::RivoriApp {

namespace {
FontManager* gApplicationFontManager = nullptr;
}

void FontManager::SetApplicationFontManager(FontManager* fontManager) { gApplicationFontManager = fontManager; }

FontManager* FontManager::GetApplicationFontManager() { return gApplicationFontManager; }

void FontManager::Init(int32_t glyphTextureSize) {
    mTextService.Init(Allocator::GetDefaultAllocator(), nullptr, glyphTextureSize);
    LoadFonts();
    InitStyles();
}

void FontManager::Shutdown() {
    // Done first, because the style manager is reached through the service that stops next.
    RemoveCustomStyles();
    mTextService.Shutdown();
}

void FontManager::RemoveCustomStyles() {
    // With mLastStyleId at 103, this removes 103, 102 and 101, then stops at 100.
    while (mLastStyleId > kLastReservedStyleId) {
        mTextService.GetStyleManagerInstance().RemoveStyle(static_cast<int32_t>(mLastStyleId));
        --mLastStyleId;
    }
}

uint32_t FontManager::AddStyle(const Text::TextStyle& style) {
    ++mLastStyleId;
    mTextService.GetStyleManagerInstance().AddStyle(static_cast<int32_t>(mLastStyleId), style);
    return mLastStyleId;
}

const Text::TextStyle* FontManager::GetStyle(uint32_t id) {
    return mTextService.GetStyleManagerInstance().FindStyle(static_cast<int32_t>(id));
}

void FontManager::ResetGlyphPage() {
    Text::GlyphCache& cache = mTextService.GetGlyphCacheInstance();
    if (Text::TextureInfo* page = cache.GetTextureInfo(0)) cache.ClearTextureInfo(page);
}

void FontManager::ResetSmallGlyphPage() {
    Text::GlyphCache& cache = mTextService.GetGlyphCacheInstance();
    Text::TextureInfo* page = cache.GetTextureInfo(0);
    // A page of 1024 is cleared; one of exactly 2048 is kept.
    if (page && page->mSize < kLargeGlyphPageSize) cache.ClearTextureInfo(page);
}

} // namespace Zazi::RivoriApp
