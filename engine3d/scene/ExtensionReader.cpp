/*
 * Reads key-framed texture and colour animations from an .x3g file beside a mesh file and attaches
 * them to the materials of the mesh's buffers. Geometries have to be registered by name before
 * openSideFile runs, because Geometry tags are looked up among them while parsing. Everything
 * happens in one forward pass: a channel's start tag prepares the animation objects, KeyFrame and
 * value tags fill three parallel key arrays, and the end tag turns those keys into animation data.
 * The current geometry, channel and keys are member state shared by these steps.
 */
#include "engine3d/scene/ExtensionReader.h"

#include "engine3d/EngineLog.h"
#include "engine3d/io/XmlMarkup.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/ColladaText.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/SMeshVertexMap.h"

#include <IFileSystem.h>
#include <IReadFile.h>
#include <IMesh.h>
#include <IMeshBuffer.h>
#include <matrix4.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Zazi::Engine3D {

namespace {

using ColladaText::Is;

// Seconds to milliseconds by truncation; out-of-range values saturate instead of being
// undefined conversions.
int32_t SecondsToSignedMs(float seconds) {
    // The NaN test comes first since NaN fails both comparisons and would reach the cast. As a
    // float, 2147483647 rounds up to 2147483648, so >= catches the first value that does not fit.
    // 1.5 seconds gives 1500.
    const float ms = seconds * 1000.0f;
    if (std::isnan(ms)) return 0;
    if (ms >= 2147483647.0f) return 2147483647;
    if (ms <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(ms);
}

uint32_t SecondsToUnsignedMs(float seconds) {
    const float ms = seconds * 1000.0f;
    // Negated so that NaN gives 0 along with zero and negative times.
    if (!(ms > 0.0f)) return 0;
    if (ms >= 4294967295.0f) return 4294967295u;
    return static_cast<uint32_t>(ms);
}

// Truncates rather than rounds: 0.5 scales to 127.5 and gives 127, 1.0 gives 255. Negative values
// and NaN give 0.
uint32_t ChannelByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f) || scaled >= 4294967296.0f) return 0;
    return static_cast<uint32_t>(scaled) & 0xFFu;
}

} // namespace

// Keeps a reference to the file system until destruction. A null one is accepted and makes
// openSideFile return false.
ExtensionReader::ExtensionReader(irr::io::IFileSystem* fileSystem) : mFileSystem(fileSystem) {
    if (mFileSystem) mFileSystem->grab();
}

ExtensionReader::~ExtensionReader() {
    clear();
    if (mFileSystem) mFileSystem->drop();
}

// The side file shares the mesh's directory and base name, so maps/board.dae leads to
// maps/board.x3g. True means that a document was parsed, not that it added any animation; a
// missing, oversized or incomplete file gives false.
bool ExtensionReader::openSideFile(const irr::io::path& meshFileName) {
    if (!mFileSystem) return false;
    irr::io::path path = mFileSystem->getFileDir(meshFileName);
    path += "/";
    path += mFileSystem->getFileBasename(meshFileName, false);
    path += ".x3g";
    path.replace('\\', '/');
    if (!mFileSystem->existFile(path)) return false;
    XmlReader* reader = nullptr;
    if (irr::io::IReadFile* file = mFileSystem->createAndOpenFile(path)) {
        const long size = file->getSize();
        if (size < 0 || size > kMaxSideFileBytes) {
            Log("ExtensionReader (.x3g) - file too large, not read.", path.c_str(), irr::ELL_WARNING);
            file->drop();
            return false;
        }
        std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
        const irr::s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
        // The whole file is read first so that a short read, or markup that fails the check, does
        // not get as far as the XML reader.
        if (got >= 0 && static_cast<size_t>(got) == bytes.size() && IsCompleteMarkup(bytes.data(), bytes.size())) {
            // Reading the bytes moved the file position to the end, and the XML reader needs the
            // text from the start.
            file->seek(0, false);
            reader = mFileSystem->createXMLReaderUTF8(file);
        }
        file->drop();
    }
    if (!reader) {
        Log("ExtensionReader (.x3g) - could not open file with XMLReaderUTF8.", path.c_str(), irr::ELL_WARNING);
        return false;
    }
    Log("ExtensionReader (.x3g) - opening file.", path.c_str(), irr::ELL_INFORMATION);
    readDocument(reader);
    reader->drop();
    return true;
}

// Ownership differs between the two arguments: the mesh is grabbed here, while the caller's
// reference to the vertex map is taken over and later dropped by clear or by a replacement.
// Grabbing the new mesh before dropping the old one keeps it alive when the same mesh is
// registered again.
void ExtensionReader::registerGeometry(const std::string& name, irr::scene::IMesh* mesh, SMeshVertexMap* vertexMap) {
    irr::scene::IMesh*& heldMesh = mMeshes[name];
    if (mesh) mesh->grab();
    if (heldMesh) heldMesh->drop();
    heldMesh = mesh;
    SMeshVertexMap*& heldMap = mVertexMaps[name];
    // Passing the map already held must not drop it, as the slot goes on using it.
    if (heldMap && heldMap != vertexMap) heldMap->drop();
    heldMap = vertexMap;
}

void ExtensionReader::clear() {
    for (auto& [name, mesh] : mMeshes)
        if (mesh) mesh->drop();
    for (auto& [name, map] : mVertexMaps)
        if (map) map->drop();
    mMeshes.clear();
    mVertexMaps.clear();
}

// Turns a list such as "12;-3;" into 12 and -3; the trailing separator leaves an empty rest and
// adds nothing. A token is read up to its first non-digit, and one without leading digits still
// adds a 0.
std::vector<int32_t> ExtensionReader::ParseVertexList(const char* text) {
    std::vector<int32_t> list;
    if (!text) return list;
    std::string rest(text);
    while (!rest.empty()) {
        size_t cut = rest.find(';');
        // A ';' as the very first character makes the whole remainder one token.
        const std::string token = (cut == 0 || cut == std::string::npos) ? rest : rest.substr(0, cut);
        size_t at = 0;
        bool negative = false;
        if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
        int64_t magnitude = 0;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') {
            magnitude = magnitude * 10 + (token[at++] - '0');
            // Clamping after each digit keeps the next multiplication by ten well inside 64 bits,
            // so a digit run of any length ends at 2147483647 at most.
            if (magnitude > 2147483647) magnitude = 2147483647;
        }
        list.push_back(static_cast<int32_t>(negative ? -magnitude : magnitude));
        if (cut == 0 || cut == std::string::npos)
            rest.clear();
        else
            rest.erase(0, cut + 1);
    }
    return list;
}

bool ExtensionReader::IsCompleteMarkup(const char* text, size_t size) { return IsCompleteXmlMarkup(text, size); }

// Packs alpha into the top byte, then red, green and blue: red 1, green 0.5, blue 0 and alpha 1
// give 0xFFFF7F00.
uint32_t ExtensionReader::ConvertColor(float red, float green, float blue, float alpha) {
    return ChannelByte(alpha) << 24 | ChannelByte(red) << 16 | ChannelByte(green) << 8 | ChannelByte(blue);
}

// Finds Graphics3DExtension only outside other elements, since any other element is skipped with
// all its content.
void ExtensionReader::readDocument(XmlReader* reader) {
    if (!reader) return;
    // The limit on colour keys counts over one whole document, across its geometries and channels.
    mColorKeyCount = 0;
    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (Is(reader->getNodeName(), "Graphics3DExtension")) {
            readExtension(reader);
            return;
        }
        skipElement(reader);
    }
}

void ExtensionReader::skipElement(XmlReader* reader) {
    // A self-closing element gets no end event, so waiting for one would swallow the siblings that
    // follow.
    if (reader->isEmptyElement()) return;
    int depth = 1;
    while (depth > 0 && reader->read()) {
        if (reader->getNodeType() == irr::io::EXN_ELEMENT && !reader->isEmptyElement())
            ++depth;
        else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END)
            --depth;
    }
}

// Null when no geometry is current or its name is not registered. An empty name stands for no
// geometry, so a mesh registered under one is not reachable here.
irr::scene::IMesh* ExtensionReader::currentMesh() const {
    if (mGeometry.empty()) return nullptr;
    auto found = mMeshes.find(mGeometry);
    return found == mMeshes.end() ? nullptr : found->second;
}

SMeshVertexMap* ExtensionReader::currentVertexMap() const {
    if (mGeometry.empty()) return nullptr;
    auto found = mVertexMaps.find(mGeometry);
    return found == mVertexMaps.end() ? nullptr : found->second;
}

// The three arrays share one index per key frame and have to be emptied together.
void ExtensionReader::clearKeys() {
    mKeyInterpolation.clear();
    mKeyTimes.clear();
    mKeyValues.clear();
}

// Handles the tags as a flat stream without tracking how they nest: an unknown element is ignored,
// but its children are still handled. Runs until the document ends or a value tag has nothing
// after it.
void ExtensionReader::readExtension(XmlReader* reader) {
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT) {
            if (Is(name, "Geometry")) {
                const char* id = reader->getAttributeValue("id");
                mGeometry = id ? id : "";
                // An unregistered id leaves no current geometry, so the channels inside are still
                // parsed but find no mesh to change.
                if (mMeshes.find(mGeometry) == mMeshes.end()) mGeometry.clear();
            } else if (Is(name, "TextureChannel")) {
                startTextureChannel(reader);
            } else if (Is(name, "ColorChannel")) {
                startColorChannel(reader);
            } else if (Is(name, "KeyFrame")) {
                // Each array gets one entry, which keeps their lengths equal; the value tags that
                // follow write into the last entry.
                mKeyTimes.push_back(reader->getAttributeValueAsFloat("timestamp"));
                mKeyInterpolation.push_back(Is(reader->getAttributeValue("interpolation"), "LINEAR") ? 1u : 0u);
                mKeyValues.emplace_back();
            } else if (Is(name, "Translation") || Is(name, "Rotation") || Is(name, "Color")) {
                if (!readValue(reader, name)) return;
            } else if (Is(name, "Files") || Is(name, "Nodes")) {
                // Skipped whole, so that tags inside with the same names as the ones above are not
                // taken for animation data.
                skipElement(reader);
            }
        } else if (type == irr::io::EXN_ELEMENT_END) {
            if (Is(name, "Geometry"))
                mGeometry.clear();
            else if (Is(name, "TextureChannel"))
                endTextureChannel();
            else if (Is(name, "ColorChannel"))
                endColorChannel();
        }
    }
}

// Advances the reader to the node after the tag and parses its text into the newest key. False
// means the document ended there, which also ends readExtension.
bool ExtensionReader::readValue(XmlReader* reader, const char* tag) {
    // The tag's name belongs to the reader's current node; keep which tag it was.
    const char kind = tag[0];
    if (!reader->read()) {
        if (kind == 'T')
            Log("ExtensionReader - Warning: No data associated with translation tag.", irr::ELL_INFORMATION);
        else if (kind == 'R')
            Log("ExtensionReader - Warning: No data associated with rotation tag.", irr::ELL_INFORMATION);
        else
            Log("ExtensionReader - Warning: No data associated with color tag.", irr::ELL_INFORMATION);
        return false;
    }
    // A value before the channel's first key frame has no key to fill.
    if (mKeyValues.empty()) return true;
    const char* text = reader->getNodeData();
    if (!text) text = "";
    SChannelAnimValue& value = mKeyValues.back();
    if (kind == 'T') {
        std::sscanf(text, "%f %f %f", &value.Translation[0], &value.Translation[1], &value.Translation[2]);
    } else if (kind == 'R') {
        std::sscanf(text, "%f %f %f", &value.Rotation[0], &value.Rotation[1], &value.Rotation[2]);
    } else {
        // Starting from zeros gives a short text defined values: "1 0.5 0" leaves alpha at 0.
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::sscanf(text, "%f %f %f %f", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
        value.Color = ConvertColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return true;
}

// Puts a texture animation on every layer of every buffer of the current mesh, so that
// endTextureChannel finds one for whichever id was read. An id outside 0 to 3 becomes -1, which
// endTextureChannel ignores.
void ExtensionReader::startTextureChannel(XmlReader* reader) {
    mTextureChannel = reader->getAttributeValueAsInt("id");
    if (mTextureChannel < 0 || mTextureChannel > 3) {
        Log("ExtensionReader - Warning: invalid texture channel.", irr::ELL_INFORMATION);
        mTextureChannel = -1;
    } else if (irr::scene::IMesh* mesh = currentMesh()) {
        for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
            MaterialAnimations& animations = AcquireMaterialAnimations(mesh->getMeshBuffer(i));
            for (uint32_t layer = 0; layer < MaterialAnimations::kLayers; ++layer) {
                auto* animation = new CTextureAnimation();
                animations.SetTexture(layer, animation);
                // Gives back the reference that came from new, so the animation lives on only
                // through the record's own reference.
                animation->drop();
            }
        }
    }
    // Key frames met before this tag belong to no channel and must not leak into this one.
    clearKeys();
}

// Copies the channel's keys into the same layer of every buffer in the mesh, because a texture
// channel, unlike a colour channel, names no material.
void ExtensionReader::endTextureChannel() {
    irr::scene::IMesh* mesh = currentMesh();
    if (mesh && mTextureChannel >= 0) {
        for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
            MaterialAnimations* animations = FindMaterialAnimations(mesh->getMeshBuffer(i));
            auto* animation =
                animations ? dynamic_cast<CTextureAnimation*>(animations->GetTexture(static_cast<uint32_t>(mTextureChannel)))
                           : nullptr;
            if (!animation) continue;
            for (size_t k = 0; k < mKeyTimes.size(); ++k) {
                const SChannelAnimValue& value = mKeyValues[k];
                irr::core::matrix4 matrix;
                // The vertical offset changes sign on the way in: a translation of 0.25 0.5 0
                // becomes (0.25, -0.5, 0).
                matrix.setTranslation(irr::core::vector3df(value.Translation[0], -value.Translation[1],
                                                           value.Translation[2]));
                animation->KeyTimes.push_back(SecondsToUnsignedMs(mKeyTimes[k]));
                animation->KeyMatrices.push_back(matrix);
            }
            animation->reset();
            Log("ExtensionReader (.x3g) - added texture animation to mesh material.", irr::ELL_INFORMATION);
        }
    }
    clearKeys();
}

// Remembers the target buffer and the corner list for endColorChannel, which needs them once the
// keys are known. The material id is used directly as a mesh buffer index, so it has to be below
// the buffer count.
void ExtensionReader::startColorChannel(XmlReader* reader) {
    mColorChannel = reader->getAttributeValueAsInt("id");
    mMaterialIndex = reader->getAttributeValueAsInt("material_id");
    mVertexList = ParseVertexList(reader->getAttributeValue("vertex_id"));
    if (mColorChannel < 0 || mColorChannel > 3) {
        Log("ExtensionReader - Warning: invalid texture channel.", irr::ELL_INFORMATION);
        mColorChannel = -1;
    } else if (irr::scene::IMesh* mesh = currentMesh();
               mesh && mMaterialIndex >= 0 && static_cast<irr::u32>(mMaterialIndex) < mesh->getMeshBufferCount()) {
        MaterialAnimations& animations = AcquireMaterialAnimations(mesh->getMeshBuffer(static_cast<irr::u32>(mMaterialIndex)));
        // An existing colour animation is kept, so several channels for the same buffer add their
        // keys to one object.
        if (!animations.GetColor()) {
            auto* animation = new CColorAnimation();
            animations.SetColor(animation);
            animation->drop();
        }
    }
    clearKeys();
}

// Adds every key of the channel to each listed vertex. The file numbers corners, and the buffer's
// table translates them: with corners 4 and 7, table[4] = 10 and table[7] = 12, two key frames
// give four keys, two for vertex 10 and two for vertex 12. Only channel 0 adds keys.
void ExtensionReader::endColorChannel() {
    irr::scene::IMesh* mesh = currentMesh();
    SMeshVertexMap* map = currentVertexMap();
    if (mesh && map && mColorChannel == 0 && mMaterialIndex >= 0 &&
        static_cast<irr::u32>(mMaterialIndex) < mesh->getMeshBufferCount()) {
        const auto bufferIndex = static_cast<irr::u32>(mMaterialIndex);
        MaterialAnimations* animations = FindMaterialAnimations(mesh->getMeshBuffer(bufferIndex));
        auto* animation = animations ? dynamic_cast<CColorAnimation*>(animations->GetColor()) : nullptr;
        // A map with fewer tables than the mesh has buffers addresses no vertex of this one.
        if (animation && bufferIndex < map->Tables.size()) {
            const std::vector<uint32_t>& table = map->Tables[bufferIndex];
            for (int32_t corner : mVertexList) {
                // Corners come straight from the file, so one outside the table is passed over and
                // the rest still apply.
                if (corner < 0 || static_cast<size_t>(corner) >= table.size()) continue;
                // Comparing with the remaining room avoids a sum that could overflow. The
                // subtraction cannot go below zero, because the count grows only after this test
                // has passed. A corner gets all its keys or none.
                if (mKeyTimes.size() > kMaxColorKeys - mColorKeyCount) {
                    Log("ExtensionReader (.x3g) - too many color keys, the rest is dropped.", irr::ELL_WARNING);
                    break;
                }
                mColorKeyCount += mKeyTimes.size();
                const uint32_t vertex = table[static_cast<size_t>(corner)];
                for (size_t k = 0; k < mKeyTimes.size(); ++k)
                    animation->addKey(vertex, SecondsToSignedMs(mKeyTimes[k]), mKeyValues[k].Color,
                                      mKeyInterpolation[k] != 0);
                animation->reset();
                Log("ExtensionReader (.x3g) - added color animation to mesh material.", irr::ELL_INFORMATION);
            }
        }
    }
    clearKeys();
}

} // namespace Zazi::Engine3D
