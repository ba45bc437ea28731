#pragma once
// Our mesh loader for Collada documents (".dae", ".xml"), registered ahead of the stock one.
// It reads the whole document into entries and prefabs, turns every geometry into a mesh
// (merging equal vertices, two UV sets, vertex colours, bound materials and their textures),
// optionally makes scene nodes for the document's scene, caches the meshes and then applies the
// mesh's ".x3g" side file. Every count, offset and index taken from the document is checked
// against the data it holds; what does not fit is dropped with a warning.
#include "engine3d/scene/ColladaEntries.h"

#include <IMeshLoader.h>
#include <IXMLReader.h>
#include <irrString.h>
#include <matrix4.h>
#include <path.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace irr::io {
class IFileSystem;
}
namespace irr::video {
struct SLight;
}
namespace irr::scene {
class IAnimatedMesh;
class IMeshBuffer;
class ISceneManager;
class ISceneNode;
class SMesh;
} // namespace irr::scene

namespace Zazi::Engine3D {

class ExtensionReader;
class IColladaPrefab;
class CScenePrefab;
class SMeshVertexMap;
struct SColladaAnimation;
struct SColladaAnimationChannel;
struct SColladaAnimationSampler;
struct SColladaAnimationSource;

class CColladaFileLoader : public irr::scene::IMeshLoader {
public:
    using XmlReader = irr::io::IXMLReaderUTF8;

    // Documents larger than this are refused before they are read.
    static constexpr long kMaxDocumentBytes = 256L << 20;
    // A texture reference may pass through this many parameters (sampler, surface, ...).
    static constexpr int kMaxParameterChain = 16;

    CColladaFileLoader(irr::scene::ISceneManager* sceneManager, irr::io::IFileSystem* fileSystem);
    ~CColladaFileLoader() override;
    CColladaFileLoader(const CColladaFileLoader&) = delete;
    CColladaFileLoader& operator=(const CColladaFileLoader&) = delete;

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile* file) override;

    // Element readers, public so that single elements can be read in tests; each starts on the
    // element's start tag.
    void parseRoot(XmlReader* reader);
    void parseAsset(XmlReader* reader);
    void parseLibrary(XmlReader* reader);
    void parseVisualScenes(XmlReader* reader);
    void parseScene(XmlReader* reader);
    void parseNode(XmlReader* reader, irr::scene::ISceneNode* parent, CScenePrefab* parentPrefab);
    void parseInstance(XmlReader* reader, irr::scene::ISceneNode* parent, irr::scene::ISceneNode** result,
                       CScenePrefab* prefab, const std::string& elementName);
    void placeInstance(irr::scene::ISceneNode* parent, irr::scene::ISceneNode** result, CScenePrefab* prefab,
                       const std::string& url, const std::string& elementName);
    void parseCamera(XmlReader* reader);
    void parseLight(XmlReader* reader);
    void parseMaterial(XmlReader* reader);
    void parseGeometry(XmlReader* reader);
    void parseImage(XmlReader* reader);
    void parseEffect(XmlReader* reader, SColladaEffectEntry* effect);
    void parseNewParam(XmlReader* reader);
    void parseIntsInElement(XmlReader* reader, int32_t* out, int32_t count);
    void parseParamList(XmlReader* reader, const char* parentName);
    void parseTextureEntry(XmlReader* reader);
    void parseBindMaterial(XmlReader* reader, const std::string& geometryId);
    void parsePrimitive(XmlReader* reader, std::vector<SColladaSourceEntry>& sources, irr::scene::SMesh* mesh,
                        SMeshVertexMap* vertexMap, const std::string& geometryId);
    void parseInput(XmlReader* reader, std::vector<SColladaInputEntry>& list);
    void parseInputList(XmlReader* reader, const char* parentName);
    void parseAnimation(XmlReader* reader);
    void resolveAnimationChannels(SColladaAnimation* animation);

    SColladaMaterialEntry* resolveMaterial(const std::string& id);
    irr::video::ITexture* lookupTexture(const std::string& reference);

    void skipElement(XmlReader* reader, bool report);
    static std::string readElementId(XmlReader* reader);
    // count floats from the element's text, missing ones 0; out may be null when count is 0.
    void readFloats(XmlReader* reader, float* out, uint32_t count);
    // The matrix of a transform element; false when the element is no transform.
    bool readTransform(XmlReader* reader, irr::core::matrix4& matrix);
    irr::core::matrix4 readRotate(XmlReader* reader);
    irr::core::matrix4 readSkew(XmlReader* reader);
    void readBoundingBox(XmlReader* reader);
    void clearLoadState();

    // What a test may look at after reading single elements.
    uint32_t getVersion() const { return mVersion; }
    void setVersion(uint32_t version) { mVersion = version; }
    bool isZUp() const { return mZUp; }
    void setZUp(bool zUp) { mZUp = zUp; }
    void setSourceFileName(const irr::io::path& name) { mSourceFileName = name; }
    const std::vector<IColladaPrefab*>& getPrefabs() const { return mPrefabList; }
    const std::vector<SColladaParamEntry>& getParamEntries() const { return mParamEntries; }
    const std::vector<SColladaImageEntry>& getImageEntries() const { return mImageEntries; }
    const std::vector<SColladaEffectEntry>& getEffectEntries() const { return mEffectEntries; }
    const std::vector<SColladaInputEntry>& getInputEntries() const { return mInputEntries; }
    const std::vector<SColladaAnimation*>& getAnimations() const { return mAnimations; }
    size_t getPendingAnimationRecordCount() const;

private:
    struct SParameter {
        enum EType { kFloat, kVector, kString, kBool };
        SParameter(EType type, std::string name) : Type(type), Name(std::move(name)) {}
        EType Type;
        std::string Name;
        float Floats[3] = {0.0f, 0.0f, 0.0f};
        std::string Text;
        bool Flag = false;
    };

    const SParameter* findParameter(const std::string& name) const;
    void addBoolParameter(const std::string& name, bool value);
    void addGeometryMesh(const std::string& id, irr::scene::SMesh* mesh);
    // A file name from the document that stays below the folder it is joined to.
    static bool isContainedPath(const std::string& source);
    irr::video::ITexture* textureFromPixels(const SColladaImageEntry& image);
    void readShading(XmlReader* reader, SColladaEffectEntry& effect);
    void finishEffect(SColladaEffectEntry& effect) const;
    void readLight14(XmlReader* reader, irr::video::SLight& light);

    irr::scene::ISceneManager* mSceneManager;
    irr::io::IFileSystem* mFileSystem;
    irr::scene::IAnimatedMesh* mResultMesh = nullptr;
    irr::io::path mSourceFileName;
    irr::scene::IAnimatedMesh* mFirstMesh = nullptr;
    irr::io::path mFirstMeshName;
    int32_t mMeshCount = 0;
    uint32_t mVersion = 0;
    bool mZUp = false;
    // The byte size of the document being read (set by createMesh); array counts beyond it are
    // not real.
    size_t mDocumentSize = 0;
    std::vector<IColladaPrefab*> mPrefabList;
    std::vector<SColladaParamEntry> mParamEntries;
    std::vector<SColladaImageEntry> mImageEntries;
    std::vector<SColladaTextureEntry> mTextureEntries;
    std::vector<SColladaMaterialEntry> mMaterialEntries;
    bool mMaterialsSorted = true;
    std::vector<SColladaInputEntry> mInputEntries;
    std::vector<SColladaEffectEntry> mEffectEntries;
    bool mEffectsSorted = true;
    std::vector<SColladaAnimation*> mAnimations;
    std::vector<SColladaAnimationSampler*> mPendingSamplers;
    std::vector<SColladaAnimationChannel*> mPendingChannels;
    std::vector<SColladaAnimationSource*> mPendingSources;
    std::map<std::string, uint32_t> mBindingMap;
    std::vector<std::vector<irr::scene::IMeshBuffer*>> mBindingLists;
    // Lives as long as the loader: a parameter of an earlier document is still found.
    std::vector<SParameter> mParameterSet;
    bool mMakeSceneNodes = false;
    // Elements read inside each other by recursive readers (nodes, effects, animations).
    int mNesting = 0;
    ExtensionReader* mSideFileReader;
};

} // namespace Zazi::Engine3D
