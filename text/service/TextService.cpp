#include "text/service/TextService.h"

#include <new>

#include "data/io/AssetStream.h"
#include "runtime/ICoreAllocator.h"
#include "text/fonts/EffectBuffers.h"
#include "text/layout/TextStyle.h"
#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextLibrary.h"

namespace Zazi::Text {

namespace {

FontServer* gFontServer = nullptr;
FontServer* gLibraryFontServer = nullptr;

}  // namespace

void FreeLibraryFontServer() {
    if (!gLibraryFontServer)
        return;
    if (gFontServer == gLibraryFontServer)
        gFontServer = nullptr;
    Allocator::ICoreAllocator* a = GetLibraryAllocator();
    gLibraryFontServer->Shutdown();
    gLibraryFontServer->~FontServer();
    a->Free(gLibraryFontServer);
    gLibraryFontServer = nullptr;
}

namespace {

// The library-made server goes with the program.
struct LibraryServerAtExit {
    // The shared effect layers must outlive the fonts freed here.
    LibraryServerAtExit() { EffectBuffers::Get(); }
    ~LibraryServerAtExit() { FreeLibraryFontServer(); }
} gLibraryServerAtExit;

}  // namespace

FontServer* GetFontServer(bool create) {
    if (!gFontServer && create) {
        Allocator::ICoreAllocator* a = GetLibraryAllocator();
        void* mem = a->Alloc(sizeof(FontServer), "ZaziText/FontServer", 0);
        if (!mem)
            return nullptr;
        gLibraryFontServer = new (mem) FontServer(a);
        gLibraryFontServer->Init();
        gFontServer = gLibraryFontServer;
    }
    return gFontServer;
}

FontServer* SetFontServer(FontServer* server) {
    FontServer* previous = gFontServer;
    gFontServer = server;
    if (previous && previous == gLibraryFontServer && server != previous) {
        FreeLibraryFontServer();
        return nullptr;
    }
    return previous;
}

TextService::TextService()
    : mDefaultFontFile(kDefaultFontFile), mDefaultFamilyName(kDefaultFamily) {}

TextService::~TextService() { Shutdown(); }

void TextService::Init(Allocator::ICoreAllocator* allocator, void*, int32_t glyphPageSize) {
    if (mStarted)
        Shutdown();
    mAllocator = allocator;
    SetLibraryAllocator(allocator);
    InitLibrary();

    mGlyphCache.SetAllocator(allocator);
    mGlyphCache.SetOption(GlyphCache::kOptionPageSize, glyphPageSize);
    mGlyphCache.Init(1, 1);

    mFontServer.SetAllocator(allocator);
    mFontServer.Init();
    mFontServer.SetGlyphCache(&mGlyphCache);
    SetFontServer(&mFontServer);

    SetStyleManager(&mStyleManager);
    mStyleManager.SetAllocator(allocator);

    TextStyle style;
    style.SetFamily(0, mDefaultFamilyName.c_str());
    style.mSize = 10.0f;
    style.mSmooth = 0;
    mStyleManager.AddStyle(1, style);

    SetGlyphCache(&mGlyphCache);
    mStarted = true;
}

int TextService::Shutdown() {
    if (!mStarted)
        return 0;
    mAllocator = nullptr;
    SetFontServer(nullptr);
    mFontServer.Shutdown();
    SetGlyphCache(nullptr);
    mGlyphCache.Shutdown();
    ShutdownLibrary();
    mStarted = false;
    return 0;
}

void TextService::OpenAssetStream(const char* path) {
    // The stream destroys itself with its last release, so it comes from the global heap.
    // FreeType reads a face where it needs it (the tables it keeps it copies), so the file is read
    // at those places rather than mapped: the system maps a file's cached pages in large runs
    // (2 MB where the cache holds them so), and a few glyphs of the 5 MB fallback font made
    // 4.2 MB of it resident in every window.
    auto* stream = new IO::AssetStream(path, IO::AssetModeFile, mAllocator);
    if (stream->Open()) {
        stream->AddRef();
        mFontServer.AddFace(stream, kFontTypeOutline, nullptr);
    }
    stream->Release();
}

}  // namespace Zazi::Text
