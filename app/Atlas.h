#pragma once
// Texture atlases: one texture holding many small images found by name. The atlas set sits
// over a container of atlas descriptions (the game's container names its atlases and maps the
// mesh manager's draw layers to them); each description is read from a description file in the
// packed resource store and holds its images. Lookups answer the image's rectangle in
// normalised texture coordinates and the texture's path. Main thread only.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <irrString.h>
#include <path.h>

#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriApp {

class AtlasDescription;

class ImageDescription {
public:
    virtual ~ImageDescription() = default;

    // As stored in the description file, a leading '/' included.
    kelvstl::string mName;
    float mU = 0.0f;
    float mV = 0.0f;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    AtlasDescription* mAtlas = nullptr;
};

class AtlasDescription {
public:
    AtlasDescription() = default;
    virtual ~AtlasDescription();
    AtlasDescription(const AtlasDescription&) = delete;
    AtlasDescription& operator=(const AtlasDescription&) = delete;

    // Stores the texture and makes imageCount empty images that point back here. False when
    // the count is below 1, a texture side is outside 1..Atlas::kMaxTextureSide or the images
    // cannot be allocated (the description stays unloaded).
    bool Init(const kelvstl::string& textureFile, int32_t textureWidth, int32_t textureHeight, int32_t imageCount);
    // Back to unloaded.
    void Clear();
    bool IsLoaded() const { return mImages != nullptr; }

    const kelvstl::string& GetTextureFile() const { return mTextureFile; }
    int32_t GetTextureWidth() const { return mTextureWidth; }
    int32_t GetTextureHeight() const { return mTextureHeight; }
    int32_t GetImageCount() const { return mImageCount; }
    ImageDescription* GetImage(int32_t index);
    // The image of that key (the stored name without one leading '/'), compared byte for byte.
    ImageDescription* FindImage(const char* key);

private:
    friend class Atlas;

    kelvstl::string mTextureFile;
    int32_t mTextureWidth = 0;
    int32_t mTextureHeight = 0;
    ImageDescription* mImages = nullptr;
    int32_t mImageCount = 0;
    kelvstl::hash_map<kelvstl::string, int32_t> mNameMap;
};

// The game's table of atlases: their descriptions and description file names by atlas index,
// and which atlas each draw layer uses.
class IAtlasDescriptionContainer {
public:
    // Makes count empty descriptions and empty file names.
    explicit IAtlasDescriptionContainer(int32_t count);
    virtual ~IAtlasDescriptionContainer();
    IAtlasDescriptionContainer(const IAtlasDescriptionContainer&) = delete;
    IAtlasDescriptionContainer& operator=(const IAtlasDescriptionContainer&) = delete;

    virtual int32_t GetAtlasCount() const = 0;
    virtual bool IsValidAtlasIndex(int32_t index) const = 0;
    // -1 for a layer without an atlas.
    virtual int32_t GetAtlasForLayer(int32_t layer) const = 0;
    virtual kelvstl::string GetAtlasName(int32_t index) const = 0;
    // Only used atlases are loaded, unloaded, released and searched.
    virtual bool IsAtlasUsed(int32_t index) const = 0;
    virtual void SetDescriptionSuffix(const kelvstl::string& suffix) = 0;

    // Null outside the table.
    AtlasDescription* GetDescription(int32_t index);
    irr::core::stringc* GetDescriptionFileName(int32_t index);
    int32_t GetDescriptionCount() const { return mCount; }

protected:
    AtlasDescription* mDescriptions = nullptr;
    irr::core::stringc* mDescriptionFileNames = nullptr;
    int32_t mCount = 0;
};

class Atlas : public GameFoundation::Singleton<Atlas> {
public:
    // The description files' resource type and group in the packed store.
    static constexpr uint32_t kDescriptionType = 0x4A2A4668u;
    static constexpr uint32_t kDescriptionGroup = 0x4F5EE58Du;
    // A description file: a 32-bit record count, then that many records of this size.
    static constexpr size_t kRecordSize = 152;
    static constexpr size_t kNameFieldSize = 64;
    // No atlas of the game comes near this many images; a larger count is not a description.
    static constexpr int32_t kMaxImageCount = 16384;
    // No texture the game can load is wider or taller than this many pixels.
    static constexpr int32_t kMaxTextureSide = 16384;

    Atlas() = default;
    virtual ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Takes ownership of the container (a previous one is released first) and becomes ready.
    void Init(IAtlasDescriptionContainer* container);
    // Clears every loaded used atlas, destroys the container; not ready afterwards.
    void Release();
    bool IsReady() const { return mReady; }
    IAtlasDescriptionContainer* GetContainer() const { return mContainer; }

    // Reads the used atlas's description unless it is loaded already; a file that cannot be
    // had or does not parse leaves it unloaded.
    void LoadAtlas(int32_t index);
    void UnloadAtlas(int32_t index);

    // The image for a draw layer: its atlas first, then every used atlas (the highest index
    // holding the name wins). Outputs may be null and are written only when found.
    // A name no used atlas holds, or one found only outside the layer's own atlas, is reported
    // to the asset misses (AssetMisses.h).
    bool FindImage(const irr::io::SNamedPath& name, int32_t layer, float* u, float* v, float* uSize, float* vSize,
                   irr::core::stringc* texturePath);
    // Whether FindImage would find the image; a question, so nothing is reported.
    bool HasImage(const irr::io::SNamedPath& name, int32_t layer);
    bool FindImageInAtlas(int32_t atlasIndex, const irr::io::SNamedPath& name, float* u, float* v, float* uSize,
                          float* vSize, irr::core::stringc* texturePath);
    ImageDescription* LookUpImage(int32_t atlasIndex, const irr::io::SNamedPath& name);
    // The asset root, "images/", then the texture file.
    static void GetTexturePath(irr::core::stringc& out, const char* textureFile);

    // Fills an unloaded description from a description file's bytes. False (the description
    // left unloaded) when the size is not exactly the count's, the count is below 1 or above
    // kMaxImageCount, or the texture size of record 0 is below 1 or above kMaxTextureSide.
    // Records whose image does not lie inside the texture (u and v from 0 to 1, sizes from 0
    // to the texture's) are dropped and logged: their names find nothing, the rest of the atlas
    // still does.
    static bool ParseDescription(AtlasDescription& description, const void* data, size_t size);

private:
    bool Find(const irr::io::SNamedPath& name, int32_t layer, float* u, float* v, float* uSize, float* vSize,
              irr::core::stringc* texturePath, bool reportMiss);

    IAtlasDescriptionContainer* mContainer = nullptr;
    bool mReady = false;
};

} // namespace Zazi::RivoriApp
