#pragma once
// Reads a mesh's ".x3g" side file (same base name as the mesh file) and attaches the texture
// and colour animations it describes to the mesh buffers of the geometries registered while
// the mesh file was read.
#include <IReferenceCounted.h>
#include <IXMLReader.h>
#include <path.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace irr::io {
class IFileSystem;
}
namespace irr::scene {
class IMesh;
}

namespace Zazi::Engine3D {

class SMeshVertexMap;

class ExtensionReader : public irr::IReferenceCounted {
public:
    struct SChannelAnimValue {
        float Translation[3] = {0.0f, 0.0f, 0.0f};
        float Rotation[3] = {0.0f, 0.0f, 0.0f}; // read, never applied
        uint32_t Color = 0;                      // ARGB
    };

    // Side files larger than this are refused before they are read.
    static constexpr long kMaxSideFileBytes = 16L << 20;
    // Colour keys one side file may add: each costs a search of its channel's tracks, so a
    // long vertex list times many key frames would otherwise cost time without bound.
    static constexpr size_t kMaxColorKeys = 4096;

    explicit ExtensionReader(irr::io::IFileSystem* fileSystem);
    ~ExtensionReader() override;
    ExtensionReader(const ExtensionReader&) = delete;
    ExtensionReader& operator=(const ExtensionReader&) = delete;

    // Reads the side file of the mesh file; false when there is none or it cannot be opened.
    bool openSideFile(const irr::io::path& meshFileName);
    void readDocument(irr::io::IXMLReaderUTF8* reader);
    // Holds one reference to the mesh and takes over the caller's reference to the map.
    void registerGeometry(const std::string& name, irr::scene::IMesh* mesh, SMeshVertexMap* vertexMap);
    void clear();

    // "12;13;40" to its numbers; a token without digits gives 0.
    static std::vector<int32_t> ParseVertexList(const char* text);
    // The stock XML reader runs past the end of a document that ends inside a tag (found by
    // fuzzing); such a document is refused before it gets there. Comments, CDATA sections and
    // processing instructions must be closed too.
    static bool IsCompleteMarkup(const char* text, size_t size);
    // Red, green, blue, alpha in 0 to 1 to ARGB.
    static uint32_t ConvertColor(float red, float green, float blue, float alpha);

private:
    using XmlReader = irr::io::IXMLReaderUTF8;

    void readExtension(XmlReader* reader);
    void skipElement(XmlReader* reader);
    irr::scene::IMesh* currentMesh() const;
    SMeshVertexMap* currentVertexMap() const;
    void clearKeys();
    void startTextureChannel(XmlReader* reader);
    void endTextureChannel();
    void startColorChannel(XmlReader* reader);
    void endColorChannel();
    // False when the document ended before the value's text.
    bool readValue(XmlReader* reader, const char* tag);

    irr::io::IFileSystem* mFileSystem;
    std::map<std::string, irr::scene::IMesh*> mMeshes;
    std::map<std::string, SMeshVertexMap*> mVertexMaps;
    std::vector<uint32_t> mKeyInterpolation;
    std::vector<float> mKeyTimes;
    std::vector<SChannelAnimValue> mKeyValues;

    std::string mGeometry;
    int32_t mTextureChannel = -1;
    int32_t mColorChannel = -1;
    int32_t mMaterialIndex = -1;
    std::vector<int32_t> mVertexList;
    // Colour keys added by the document being read.
    size_t mColorKeyCount = 0;
};

} // namespace Zazi::Engine3D
