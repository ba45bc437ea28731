#pragma once
// The registry of faces and the factory of shared font instances.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Futex.h"
#include "text/fonts/Font.h"
#include "text/layout/TextStyle.h"

namespace Zazi::Text {

class BmpFont;
class GlyphCache;
struct FaceData;

// 32-bit FNV-1 over the UTF-16 units of a family key.
uint32_t HashFamilyKey(const char16_t* key);

// One registered face. Copies share the stream, face data and fonts by reference.
struct FaceSource {
    IO::IStream* mStream = nullptr;
    int32_t mFontType = kFontTypeNone;
    FontDescription mDescription;
    int32_t mFaceIndex = 0;
    std::vector<Font*> mFonts;
    FaceData* mFaceData = nullptr;

    FaceSource() = default;
    FaceSource(const FaceSource& other);
    FaceSource& operator=(const FaceSource&) = delete;
    ~FaceSource();
};

struct FaceFamily {
    std::u16string mKey;  // A-Z lower-cased
    char16_t mName[kFamilyNameCapacity] = {};
    std::vector<std::unique_ptr<FaceSource>> mSources;
};

class FontServer {
public:
    static constexpr int kOptionCount = 11;
    static constexpr int kMaxFonts = 32;

    explicit FontServer(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~FontServer();
    FontServer(const FontServer&) = delete;
    FontServer& operator=(const FontServer&) = delete;

    virtual bool Init();
    virtual void SetOption(int index, int32_t value);
    virtual int32_t GetOption(int index) const;
    virtual bool Shutdown();
    virtual void SetGlyphCache(GlyphCache* cache);
    virtual GlyphCache* GetGlyphCache() const;
    // The caller owns one reference to the result (shared with fonts[0]).
    virtual Font* GetFont(const TextStyle* style, Font** fonts, int capacity, char16_t c = 0xFFFF,
                          int script = -1, bool managed = true);
    // Inserts each font found into the set, which keeps one reference per font.
    virtual Font* GetFonts(const TextStyle* style, std::set<Font*>& fontSet, int capacity,
                           char16_t c = 0xFFFF, int script = -1, bool managed = true);
    virtual bool AddFont(Font* font, FontDescription* out);
    virtual int EnumerateFonts(FontDescription* out, int capacity);
    virtual int FreeUnusedFonts();
    virtual int AddFace(IO::IStream* stream, int32_t fontType, FontDescription* out);
    virtual int AddFace(const char16_t* path, int32_t fontType, FontDescription* out);
    virtual int RemoveFace(const char16_t* family);
    virtual Font* CreateNewFont(FaceSource& source, const TextStyle& style, bool addToSource);
    virtual int32_t GetMatchScore(const FontDescription& face, const TextStyle& style) const;
    virtual bool AddFaceSource(const FaceSource& source, FontDescription* out);

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // The registered program of an effect number, read by outline fonts with that effect.
    // Nothing in this system registers one.
    bool GetEffectProgram(int32_t effect, const uint32_t*& words, int& count) const;
    bool IsInitialized() const { return mInitialized; }
    int GetFamilyCount() const { return int(mFamilies.size()); }

private:
    struct Selected {
        FaceSource* mSource;
        int32_t mScore;
    };
    struct EffectProgram {
        int32_t mEffect;
        uint32_t mWords[40];
        int mCount;
    };
    struct VariantEntry {
        TextStyle mRequest;
        Font* mFont;  // no reference
    };

    // What GetFont selects, at most kMaxFonts faces, kept without touching the heap.
    struct SelectedList {
        Selected mItems[kMaxFonts];
        int mSize = 0;
    };

    FaceFamily* FindFamily(const std::u16string& key);
    FaceFamily* FindFamily(const char16_t* key, size_t length);
    void Select(FaceFamily* const* families, size_t familyCount, const TextStyle& style, char16_t c, int script,
                bool neutral, bool cheap, int limit, SelectedList& out);
    bool IsNeutral(char16_t c) const;
    void ApplyBitmapOptions(BmpFont& font) const;
    // Opens each page file of a bitmap font beside its description file and loads it.
    void LoadPages(BmpFont& font, IO::IStream* description);
    void ForgetFamily(FaceFamily& family);

    bool mInitialized = false;
    int32_t mOptions[kOptionCount];
    Allocator::ICoreAllocator* mAllocator;
    TextStyle mDefaultStyle;
    std::vector<std::unique_ptr<FaceFamily>> mFamilies;  // registration order
    std::map<const FaceSource*, std::vector<VariantEntry>> mVariantCache;
    GlyphCache* mGlyphCache = nullptr;
    std::set<char16_t> mNeutralChars;
    std::vector<EffectProgram> mEffectPrograms;
    mutable Thread::Futex mLock;
};

}  // namespace Zazi::Text
