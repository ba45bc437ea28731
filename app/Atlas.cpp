/*
 * Turns packed description files into tables of image rectangles and answers lookups by image name
 * from them. Init must supply the container first; LoadAtlas then fetches a file through the
 * resource manager, and ParseDescription fills that atlas's description, whose map leads from a
 * key to a position in its image array. FindImage and HasImage share Find, which tries the layer's
 * atlas before the used ones, while FindImageInAtlas turns pixel sizes into texture fractions. The
 * descriptions live in the container that Atlas owns, so an image pointer is valid only until its
 * atlas is unloaded or Release runs.
 */
#include "app/Atlas.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "app/TextConversion.h"
#include "data/resources/FactoryBinary.h"
#include "data/resources/Manager.h"
#include "data/resources/ResourceBinary.h"
#include "engine3d/IrrlichtLoadingManager.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <cstring>
#include <new>

namespace Zazi::RivoriApp {

namespace {

constexpr size_t kCountSize = 4;
// Byte offsets inside one record, whose image name field starts at 0. The two 64-byte names are
// followed by six 4-byte values from 128 to 151, which makes up Atlas::kRecordSize. The texture's
// name and size have a place in each record, but ParseDescription takes them from the first one.
constexpr size_t kTextureNameOffset = 64;
constexpr size_t kImageWidthOffset = 128;
constexpr size_t kImageHeightOffset = 132;
constexpr size_t kTextureWidthOffset = 136;
constexpr size_t kTextureHeightOffset = 140;
constexpr size_t kUOffset = 144;
constexpr size_t kVOffset = 148;

// Assembles the value byte by byte, lowest first, so neither the alignment of p nor the byte order
// of the machine matters: 10 01 00 00 in hex gives 272. Shifting unsigned values keeps the top
// byte from overflowing a signed int.
int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// The bits are copied with memcpy because reading an integer through a float pointer would break
// the aliasing rules.
float ReadFloat(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(ReadInt32(p));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A name field holds its text up to the first NUL, or all 64 bytes.
kelvstl::string ReadName(const uint8_t* field) {
    size_t length = 0;
    while (length < Atlas::kNameFieldSize && field[length] != 0) ++length;
    // The length is passed along because a completely filled field has no NUL to stop at.
    return kelvstl::string(reinterpret_cast<const char*>(field), length);
}

// Whether the image's rectangle lies inside its texture. u and v are fractions of the texture,
// the sizes pixels; the writer stores u and v rounded to float, so the far edge may pass the
// texture's by part of a pixel.
bool InsideTexture(float u, float v, int32_t width, int32_t height, int32_t textureWidth, int32_t textureHeight) {
    // With a side of 256 and a start of 0.75, a size of 64 ends at 256 and fits, while 65 ends at
    // 257, past the allowed 256.5.
    auto fits = [](float start, int32_t size, int32_t side) {
        // The range test is written as a negation so that a NaN start, for which both comparisons
        // are false, is refused too.
        if (!(start >= 0.0f && start <= 1.0f) || size < 0 || size > side) return false;
        return static_cast<double>(start) * side + size <= static_cast<double>(side) + 0.5;
    };
    return fits(u, width, textureWidth) && fits(v, height, textureHeight);
}

// The description of a used atlas that is loaded, or null.
AtlasDescription* LoadedDescription(IAtlasDescriptionContainer* container, int32_t index) {
    // The -1 of a layer without an atlas ends as null here: even if IsValidAtlasIndex let it
    // through, GetDescription refuses negative indexes.
    if (!container || !container->IsValidAtlasIndex(index)) return nullptr;
    AtlasDescription* description = container->GetDescription(index);
    return description && description->IsLoaded() ? description : nullptr;
}

} // namespace

// ---- AtlasDescription ---------------------------------------------------------------------------

AtlasDescription::~AtlasDescription() { Clear(); }

bool AtlasDescription::Init(const kelvstl::string& textureFile, int32_t textureWidth, int32_t textureHeight,
                            int32_t imageCount) {
    // Old contents go first, so a refused call also leaves the description unloaded. For the same
    // reason textureFile must not refer to this description's own texture name, which would be
    // emptied before it is copied.
    Clear();
    // Image sizes are divided by the texture's: a texture of no size describes nothing.
    if (imageCount < 1 || textureWidth < 1 || textureWidth > Atlas::kMaxTextureSide || textureHeight < 1 ||
        textureHeight > Atlas::kMaxTextureSide)
        return false;
    mImages = new (std::nothrow) ImageDescription[static_cast<size_t>(imageCount)];
    // The other fields are set only after this point, so a failed allocation leaves them as Clear
    // made them.
    if (!mImages) return false;
    mTextureFile = textureFile;
    mTextureWidth = textureWidth;
    mTextureHeight = textureHeight;
    mImageCount = imageCount;
    // The images keep a plain pointer to this object, which therefore has to stay at its address;
    // copying is deleted in the class.
    for (int32_t i = 0; i < imageCount; ++i) mImages[i].mAtlas = this;
    return true;
}

// Can be called repeatedly, since deleting a null array does nothing. Pointers from GetImage or
// FindImage dangle afterwards.
void AtlasDescription::Clear() {
    mNameMap.clear();
    mTextureFile.clear();
    mTextureWidth = 0;
    mTextureHeight = 0;
    delete[] mImages;
    mImages = nullptr;
    mImageCount = 0;
}

ImageDescription* AtlasDescription::GetImage(int32_t index) {
    if (!mImages || index < 0 || index >= mImageCount) return nullptr;
    return &mImages[index];
}

// The key is used as given. The leading slash is taken off only when ParseDescription fills the
// map, so a key that begins with '/' matches only a name stored with two.
ImageDescription* AtlasDescription::FindImage(const char* key) {
    if (!mImages || !key) return nullptr;
    const auto found = mNameMap.find(kelvstl::string(key));
    return found == mNameMap.end() ? nullptr : GetImage(found->second);
}

// ---- IAtlasDescriptionContainer -----------------------------------------------------------------

IAtlasDescriptionContainer::IAtlasDescriptionContainer(int32_t count) {
    if (count < 1) return;
    mDescriptions = new (std::nothrow) AtlasDescription[static_cast<size_t>(count)];
    mDescriptionFileNames = new (std::nothrow) irr::core::stringc[static_cast<size_t>(count)];
    // mCount stays 0 unless both arrays exist, which makes the two getters answer null for any
    // index after a count below 1 or a failed allocation. The destructor still frees whichever
    // array was made.
    if (mDescriptions && mDescriptionFileNames) mCount = count;
}

IAtlasDescriptionContainer::~IAtlasDescriptionContainer() {
    delete[] mDescriptions;
    delete[] mDescriptionFileNames;
}

AtlasDescription* IAtlasDescriptionContainer::GetDescription(int32_t index) {
    return index >= 0 && index < mCount ? &mDescriptions[index] : nullptr;
}

irr::core::stringc* IAtlasDescriptionContainer::GetDescriptionFileName(int32_t index) {
    return index >= 0 && index < mCount ? &mDescriptionFileNames[index] : nullptr;
}

// ---- Atlas ----------------------------------------------------------------------------------------

Atlas::~Atlas() { Release(); }

// Passing the container already held keeps it, as releasing it would delete the very object being
// installed. Passing null releases the old one and leaves the atlas set not ready.
void Atlas::Init(IAtlasDescriptionContainer* container) {
    if (mContainer && mContainer != container) Release();
    mContainer = container;
    mReady = container != nullptr;
}

// The loop calls virtual methods of the container, so it has to run before the delete.
// Descriptions it passes over as unused are freed by the container's destructor. A second call
// finds no container and does nothing.
void Atlas::Release() {
    if (mContainer) {
        for (int32_t i = 0; i < mContainer->GetAtlasCount(); ++i) {
            if (!mContainer->IsAtlasUsed(i)) continue;
            if (AtlasDescription* description = mContainer->GetDescription(i)) description->Clear();
        }
        delete mContainer;
    }
    mContainer = nullptr;
    mReady = false;
}

// The file is checked before the description is touched, and whatever is kept is copied out, so
// data may be freed once this returns.
bool Atlas::ParseDescription(AtlasDescription& description, const void* data, size_t size) {
    if (!data || size < kCountSize) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t count = ReadInt32(bytes);
    if (count < 1 || count > kMaxImageCount) return false;
    // In 64 bits: a count near 2^31 must not wrap the product into a matching size.
    const uint64_t expected = uint64_t{kCountSize} + uint64_t{kRecordSize} * static_cast<uint64_t>(count);
    // The exact match is what keeps the record reads below inside the buffer: two records need 4 +
    // 2 * 152 = 308 bytes, no more and no fewer.
    if (expected != static_cast<uint64_t>(size)) return false;

    // Every image's size is divided by the texture's, and their rectangles become texture
    // coordinates: a texture size out of range makes the whole file useless.
    const int32_t textureWidth = ReadInt32(bytes + kCountSize + kTextureWidthOffset);
    const int32_t textureHeight = ReadInt32(bytes + kCountSize + kTextureHeightOffset);
    if (textureWidth < 1 || textureWidth > kMaxTextureSide || textureHeight < 1 || textureHeight > kMaxTextureSide) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "Atlas: a description's texture size is out of range");
        return false;
    }
    if (!description.Init(ReadName(bytes + kCountSize + kTextureNameOffset), textureWidth, textureHeight, count))
        return false;

    int32_t dropped = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + kCountSize + kRecordSize * static_cast<size_t>(i);
        const int32_t width = ReadInt32(record + kImageWidthOffset);
        const int32_t height = ReadInt32(record + kImageHeightOffset);
        const float u = ReadFloat(record + kUOffset);
        const float v = ReadFloat(record + kVOffset);
        // A dropped record still takes up its place in mImages, as an image without a name or size
        // that the map does not lead to. Image indexes thus stay equal to record numbers, and
        // GetImageCount includes the dropped ones.
        if (!InsideTexture(u, v, width, height, textureWidth, textureHeight)) {
            ++dropped;
            continue;
        }
        const kelvstl::string name = ReadName(record);
        // A stored "/ui/a.tga" gets the key "ui/a.tga", while mName keeps the slash.
        kelvstl::string key = name;
        if (!key.empty() && key[0] == '/') key.erase(0, 1);
        // When two records share a key the later one takes it over; the earlier image can then be
        // reached only by index.
        description.mNameMap[key] = i;
        ImageDescription& image = description.mImages[i];
        image.mName = name;
        image.mWidth = width;
        image.mHeight = height;
        image.mU = u;
        image.mV = v;
    }
    if (dropped > 0)
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "Atlas: %d image records outside their texture were dropped",
                   static_cast<int>(dropped));
    // Dropped records do not make the parse fail, not even when they are all the file has.
    return true;
}

// A failure on the way is not remembered, so the atlas stays unloaded and the next call tries the
// whole load again. An atlas already loaded returns early and keeps its image pointers valid.
void Atlas::LoadAtlas(int32_t index) {
    if (!mContainer || !mContainer->IsAtlasUsed(index)) return;
    AtlasDescription* description = mContainer->GetDescription(index);
    irr::core::stringc* fileName = mContainer->GetDescriptionFileName(index);
    if (!description || !fileName || description->IsLoaded()) return;

    // The descriptions live in the mesh pack, which the 3D engine's own manager reads; the
    // current one serves only while the engine is not loaded.
    ResourceMan::Manager* manager = GameFoundation::IrrlichtLoadingManager::GetResourceManager();
    if (!manager) manager = ResourceMan::GetManager();
    if (!manager) return;
    const char* name = fileName->c_str();
    const kelvstl::string16 wideName = Utf8ToWide(name, name + std::strlen(name));
    ResourceMan::ResourceKey key;
    if (wideName.empty() || !manager->ParseKey(&key, wideName.c_str(), kDescriptionType, kDescriptionGroup)) return;

    auto* factory = new (std::nothrow) ResourceMan::FactoryBinary();
    if (!factory) return;
    // A reference of our own holds the factory across GetResource and is given back at the end,
    // found or not.
    factory->AddRef();
    ResourceMan::Resource* resource = nullptr;
    const bool found = manager->GetResource(key, &resource, 0, nullptr, factory) && resource;
    if (found) {
        // A resource of another class is passed over, which leaves the atlas unloaded without a
        // log line.
        if (auto* binary = dynamic_cast<ResourceMan::ResourceBinary*>(resource)) {
            if (!ParseDescription(*description, binary->GetData(), binary->GetSize())) {
                description->Clear();
                ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "Atlas: a description file does not parse");
            }
        }
    }
    // Released only after parsing, because the parsed bytes belong to the resource. It is tested
    // apart from found so that a resource handed out by a failed call is given back as well.
    if (resource) resource->Release();
    factory->Release();
}

// The container and the description's file name stay, so LoadAtlas can read the atlas again later.
void Atlas::UnloadAtlas(int32_t index) {
    if (!mContainer || !mContainer->IsAtlasUsed(index)) return;
    if (AtlasDescription* description = mContainer->GetDescription(index)) {
        if (description->IsLoaded()) description->Clear();
    }
}

ImageDescription* Atlas::LookUpImage(int32_t atlasIndex, const irr::io::SNamedPath& name) {
    AtlasDescription* description = LoadedDescription(mContainer, atlasIndex);
    if (!description) return nullptr;
    // Irrlicht's internal name is the path in lower case with forward slashes. The map compares
    // bytes, so a key stored with capitals or backslashes is not matched.
    return description->FindImage(name.getInternalName().c_str());
}

// Both early returns come before the first write, so a miss leaves the outputs alone; Find relies
// on this when it tries one atlas after another with the same pointers.
bool Atlas::FindImageInAtlas(int32_t atlasIndex, const irr::io::SNamedPath& name, float* u, float* v, float* uSize,
                             float* vSize, irr::core::stringc* texturePath) {
    if (!mReady) return false;
    ImageDescription* image = LookUpImage(atlasIndex, name);
    if (!image || !image->mAtlas) return false;
    const AtlasDescription& atlas = *image->mAtlas;
    if (texturePath) GetTexturePath(*texturePath, atlas.GetTextureFile().c_str());
    if (u) *u = image->mU;
    if (v) *v = image->mV;
    // A 64-pixel image in a 256-pixel texture gives 0.25. The divisor cannot be zero, because
    // AtlasDescription::Init refuses a texture side below 1.
    if (uSize) *uSize = static_cast<float>(image->mWidth) / static_cast<float>(atlas.GetTextureWidth());
    if (vSize) *vSize = static_cast<float>(image->mHeight) / static_cast<float>(atlas.GetTextureHeight());
    return true;
}

bool Atlas::FindImage(const irr::io::SNamedPath& name, int32_t layer, float* u, float* v, float* uSize, float* vSize,
                      irr::core::stringc* texturePath) {
    return Find(name, layer, u, v, uSize, vSize, texturePath, true);
}

// With a null texturePath the path is not built either, so asking costs only the name lookups.
bool Atlas::HasImage(const irr::io::SNamedPath& name, int32_t layer) {
    return Find(name, layer, nullptr, nullptr, nullptr, nullptr, nullptr, false);
}

bool Atlas::Find(const irr::io::SNamedPath& name, int32_t layer, float* u, float* v, float* uSize, float* vSize,
                 irr::core::stringc* texturePath, bool reportMiss) {
    if (!mReady || !mContainer) return false;
    const int32_t mapped = mContainer->GetAtlasForLayer(layer);
    // A hit here ends the search, so the same name in a higher atlas does not override the layer's
    // own.
    if (FindImageInAtlas(mapped, name, u, v, uSize, vSize, texturePath)) return true;
    bool found = false;
    // No early exit: when several atlases hold the name, the highest index wins.
    for (int32_t i = 0; i < mContainer->GetAtlasCount(); ++i) {
        if (!mContainer->IsAtlasUsed(i)) continue;
        if (FindImageInAtlas(i, name, u, v, uSize, vSize, texturePath)) found = true;
    }
    // A request without a name (a fragment made before its image is chosen) asks for nothing.
    const char* text = name.getPath().c_str();
    if (reportMiss && text && text[0]) {
        // A layer without an atlas has a negative mapped index; an image found for it is not
        // reported, as there is no own atlas it could lie outside of.
        if (!found) AssetMisses::Report(AssetMisses::Kind::kImage, text, layer);
        else if (mapped >= 0) AssetMisses::Report(AssetMisses::Kind::kImageOutsideLayerAtlas, text, layer);
    }
    return found;
}

void Atlas::GetTexturePath(irr::core::stringc& out, const char* textureFile) {
    const kelvstl::string16 root = GetAssetRootPath();
    kelvstl::string root8;
    // The first call has no buffer and only yields the length in bytes; the second writes the
    // text, with count + 1 taking in the string's own terminator slot. A count of 0 or less leaves
    // root8 empty, and the path then starts at "images/".
    const int32_t count = StdC::Utf16ToUtf8(nullptr, 0, root.c_str(), static_cast<int32_t>(root.size()));
    if (count > 0) {
        root8.resize(static_cast<size_t>(count));
        StdC::Utf16ToUtf8(root8.data(), count + 1, root.c_str(), static_cast<int32_t>(root.size()));
    }
    out = root8.c_str();
    out += "images/";
    // A null texture file leaves the path of the images folder itself.
    if (textureFile) out += textureFile;
}

} // namespace Zazi::RivoriApp
