// Effects, parameters, materials, textures and material bindings of the Collada loader.
#include "engine3d/EngineLog.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/ColladaText.h"

#include <IFileSystem.h>
#include <IImage.h>
#include <IMeshBuffer.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

namespace Zazi::Engine3D {

using ColladaText::Is;
using ColladaText::NestingGuard;
using ColladaText::WithoutHash;

namespace {

// Material type of transparency by vertex alpha in the engine's list.
constexpr auto kTransparentVertexAlpha = static_cast<irr::video::E_MATERIAL_TYPE>(15);
constexpr uint32_t kSamplingLayers = 4;

// Rounds to the nearest step and then keeps the low eight bits, so a value outside 0 to 1 wraps
// instead of being clamped: 0.5 gives 128, 1.0 gives 255, and 2.0 gives 510, of which 254 is left.
uint32_t ColorChannel(float value) {
    const double scaled = std::floor(static_cast<double>(value) * 255.0 + 0.5);
    // Written as a negation so that a NaN, which fails both comparisons, also ends here. The
    // limits lie inside the range of int64_t, because converting a double outside that range is
    // undefined.
    if (!(scaled > -9.0e18 && scaled < 9.0e18)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(scaled)) & 0xFFu;
}

irr::video::SColor ConvertColor(const float rgba[4]) {
    return irr::video::SColor(ColorChannel(rgba[3]) << 24 | ColorChannel(rgba[0]) << 16 | ColorChannel(rgba[1]) << 8 |
                              ColorChannel(rgba[2]));
}

bool IsShadingName(const char* name) {
    return Is(name, "constant") || Is(name, "lambert") || Is(name, "phong") || Is(name, "blinn");
}

// readShading consumes the elements named here but has no colour branch for reflective: its colour
// is dropped, while a texture inside it still joins the effect's list.
bool IsColorName(const char* name) {
    return Is(name, "emission") || Is(name, "ambient") || Is(name, "diffuse") || Is(name, "specular") ||
           Is(name, "reflective") || Is(name, "transparent");
}

bool IsFloatName(const char* name) {
    return Is(name, "shininess") || Is(name, "reflectivity") || Is(name, "transparency") ||
           Is(name, "index_of_refraction");
}

template <typename Entry> struct ById {
    bool operator()(const Entry& entry, const std::string& id) const { return entry.Id < id; }
    bool operator()(const Entry& a, const Entry& b) const { return a.Id < b.Id; }
};

// Sorts on the first search after an addition, so code that appends to the vector must clear the
// flag, as parseEffect does. With duplicate ids the stable sort keeps document order and
// lower_bound lands on the first of them. Sorting moves entries, so a pointer from an earlier call
// is no longer good after a sort or an append.
template <typename Entry> Entry* FindSorted(std::vector<Entry>& entries, bool& sorted, const std::string& id) {
    if (!sorted) {
        std::stable_sort(entries.begin(), entries.end(), ById<Entry>());
        sorted = true;
    }
    auto found = std::lower_bound(entries.begin(), entries.end(), id, ById<Entry>());
    return found != entries.end() && found->Id == id ? &*found : nullptr;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// A null effect starts a new entry. For profile_COMMON, technique and extra the method calls
// itself with that same entry, so their contents land in one effect. The pointer into
// mEffectEntries stays good because the nested calls add no entries.
void CColladaFileLoader::parseEffect(XmlReader* reader, SColladaEffectEntry* effect) {
    bool outermost = false;
    if (!effect) {
        mEffectEntries.emplace_back();
        mEffectsSorted = false;
        effect = &mEffectEntries.back();
        effect->Id = readElementId(reader);
        effect->Mat.Lighting = true;
        effect->Mat.NormalizeNormals = true;
        // The effect's own colours decide: one of ambient and diffuse stands for both.
        effect->Mat.AmbientColor.color = 0;
        // Zero in all four bytes marks a colour as not given; finishEffect and the end of the
        // outermost call test for it. A document colour of 0 0 0 0 therefore counts as not given,
        // while black with alpha 1 is 0xFF000000 and counts as given.
        effect->Mat.DiffuseColor.color = 0;
        outermost = true;
    }
    NestingGuard guard(mNesting);
    while (!guard.TooDeep() && reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END) {
            if (Is(name, "effect") || Is(name, "profile_COMMON") || Is(name, "technique") || Is(name, "extra")) break;
            continue;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        // An empty element has no closing node. Recursing into one would take the parent's closing
        // tag for its own and leave the parent's loop reading too far.
        const bool empty = reader->isEmptyElement();
        if (!empty && (Is(name, "profile_COMMON") || Is(name, "technique"))) {
            parseEffect(reader, effect);
        } else if (Is(name, "newparam")) {
            parseNewParam(reader);
        } else if (IsShadingName(name)) {
            readShading(reader, *effect);
        } else if (!empty && Is(name, "extra")) {
            parseEffect(reader, effect);
        } else if (Is(name, "double_sided")) {
            int32_t sides = 0;
            parseIntsInElement(reader, &sides, 1);
            if (sides != 0) effect->Mat.BackfaceCulling = false;
        } else {
            skipElement(reader, true);
        }
    }
    if (guard.TooDeep()) skipElement(reader, true);
    // Runs at the end of each level on the same material, so the outermost run, with the
    // parameters of the whole effect at hand, has the last word on the sampler modes. A colour
    // filled in by an inner run is no longer 0 and is left alone by the outer ones.
    finishEffect(*effect);
    // A colour the effect did not give keeps the engine's white, so that its vertex colours and
    // textures are not darkened to black: the diffuse of an effect whose diffuse is a texture
    // and whose ambient is black, for one.
    if (outermost) {
        // Waits for the outermost call, because white set at an inner level would hide from
        // finishEffect that the colour was missing. With ambient 0 0 0 1 and a textured diffuse,
        // finishEffect leaves the diffuse at 0 and it turns white here, while the black ambient
        // stays.
        if (effect->Mat.DiffuseColor.color == 0) effect->Mat.DiffuseColor.color = 0xFFFFFFFFu;
        if (effect->Mat.AmbientColor.color == 0) effect->Mat.AmbientColor.color = 0xFFFFFFFFu;
    }
}

void CColladaFileLoader::readShading(XmlReader* reader, SColladaEffectEntry& effect) {
    const char* model = reader->getNodeName();
    effect.Mat.GouraudShading = Is(model, "phong") || Is(model, "blinn");
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) {
            if (IsShadingName(reader->getNodeName())) return;
            continue;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        const std::string child = reader->getNodeName();
        if (IsColorName(child.c_str())) {
            if (reader->isEmptyElement()) continue;
            while (reader->read()) {
                const irr::io::EXML_NODE inner = reader->getNodeType();
                if (inner == irr::io::EXN_ELEMENT_END && child == reader->getNodeName()) break;
                if (inner != irr::io::EXN_ELEMENT) continue;
                if (Is(reader->getNodeName(), "color")) {
                    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                    readFloats(reader, rgba, 4);
                    const irr::video::SColor color = ConvertColor(rgba);
                    // Of transparent's colour the alpha alone is kept. It replaces Transparency,
                    // and a transparency element then multiplies it: alpha 1.0 followed by 0.4
                    // gives 0.4. The schema puts the two in that order.
                    if (child == "emission")
                        effect.Mat.EmissiveColor = color;
                    else if (child == "ambient")
                        effect.Mat.AmbientColor = color;
                    else if (child == "diffuse")
                        effect.Mat.DiffuseColor = color;
                    else if (child == "specular")
                        effect.Mat.SpecularColor = color;
                    else if (child == "transparent")
                        effect.Transparency = rgba[3];
                } else if (Is(reader->getNodeName(), "texture")) {
                    const char* texture = reader->getAttributeValue("texture");
                    // The name stored is a reference that lookupTexture resolves later.
                    // resolveMaterial uses the first of the list, so the order in the document
                    // decides which one is shown.
                    effect.Textures.emplace_back(texture ? texture : "");
                    break;
                } else {
                    skipElement(reader, false);
                }
            }
        } else if (IsFloatName(child.c_str())) {
            if (reader->isEmptyElement()) continue;
            while (reader->read()) {
                const irr::io::EXML_NODE inner = reader->getNodeType();
                if (inner == irr::io::EXN_ELEMENT_END && child == reader->getNodeName()) break;
                if (inner != irr::io::EXN_ELEMENT) continue;
                if (Is(reader->getNodeName(), "float")) {
                    float value = 0.0f;
                    readFloats(reader, &value, 1);
                    if (child == "shininess")
                        effect.Mat.Shininess = value;
                    else if (child == "transparency")
                        effect.Transparency *= value;
                } else {
                    skipElement(reader, false);
                }
            }
        } else {
            skipElement(reader, true);
        }
    }
}

void CColladaFileLoader::finishEffect(SColladaEffectEntry& effect) const {
    irr::video::SMaterial& mat = effect.Mat;
    // One of ambient and diffuse stands for a missing other, except a black ambient: exporters
    // write one beside a textured diffuse, and as the diffuse it would multiply every vertex
    // colour, and so the texture, to black.
    if (mat.AmbientColor.color == 0 && mat.DiffuseColor.color != 0)
        mat.AmbientColor = mat.DiffuseColor;
    else if (mat.DiffuseColor.color == 0 && (mat.AmbientColor.color & 0x00FFFFFFu) != 0)
        mat.DiffuseColor = mat.AmbientColor;
    // Both ends of the range, 0 and 1, leave the material type as it is; a value such as 0.4
    // selects blending by vertex alpha. Depth writing goes off with it, since a blended surface
    // that wrote depth would hide what lies behind it and is drawn later.
    if (effect.Transparency != 0.0f && effect.Transparency != 1.0f) {
        mat.MaterialType = kTransparentVertexAlpha;
        mat.ZWriteEnable = false;
    }
    const SParameter* wrap = findParameter("wrap_s");
    const SParameter* bilinear = findParameter("bilinear");
    const SParameter* trilinear = findParameter("trilinear");
    const SParameter* anisotropic = findParameter("anisotropic");
    // A missing parameter, one of another type and a stored false count alike as off. The type
    // matters because sids from the document share the set: a float named bilinear does not switch
    // the filter on.
    auto truth = [](const SParameter* parameter) { return parameter && parameter->Type == SParameter::kBool && parameter->Flag; };
    for (uint32_t layer = 0; layer < kSamplingLayers && layer < irr::video::MATERIAL_MAX_TEXTURES; ++layer) {
        irr::video::SMaterialLayer& texture = mat.TextureLayer[layer];
        texture.TextureWrapU = texture.TextureWrapV = truth(wrap) ? irr::video::ETC_REPEAT : irr::video::ETC_CLAMP;
        texture.BilinearFilter = truth(bilinear);
        texture.TrilinearFilter = truth(trilinear);
        texture.AnisotropicFilter = truth(anisotropic) ? 255 : 0;
    }
}

// A linear search, so the first parameter stored under a name hides later ones of that name. A
// null result is ordinary: finishEffect reads it as off, and lookupTexture gives up on the name.
const CColladaFileLoader::SParameter* CColladaFileLoader::findParameter(const std::string& name) const {
    for (const SParameter& parameter : mParameterSet)
        if (parameter.Name == name) return &parameter;
    return nullptr;
}

void CColladaFileLoader::addBoolParameter(const std::string& name, bool value) {
    SParameter parameter{SParameter::kBool, name};
    parameter.Flag = value;
    mParameterSet.push_back(std::move(parameter));
}

void CColladaFileLoader::parseNewParam(XmlReader* reader) {
    const char* sidText = reader->getAttributeValue("sid");
    const std::string sid = sidText ? sidText : "";
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) {
            if (Is(reader->getNodeName(), "newparam")) return;
            continue;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        const std::string element = reader->getNodeName();
        if (element == "float" || element == "float2" || element == "float3") {
            float v[3] = {0.0f, 0.0f, 0.0f};
            readFloats(reader, v, element == "float" ? 1 : element == "float2" ? 2 : 3);
            if (element == "float2") continue;
            SParameter parameter{element == "float" ? SParameter::kFloat : SParameter::kVector, sid};
            std::copy(v, v + 3, parameter.Floats);
            mParameterSet.push_back(std::move(parameter));
            continue;
        }
        if (element == "mipfilter") {
            addBoolParameter("anisotropic", true);
            continue;
        }
        const bool takesText = element == "init_from" || element == "source" || element == "wrap_s" ||
                               element == "wrap_t" || element == "minfilter" || element == "magfilter";
        // Wrappers such as sampler2D and surface are passed without being skipped, so the same
        // loop goes on to meet the source or init_from inside them.
        if (!takesText) continue;
        // The next node's text; an element without text gives an empty one.
        std::string text;
        // The node read ahead may already be the closing newparam, which the loop would then miss
        // and read on into the elements that follow.
        bool endsParam = false;
        if (!reader->isEmptyElement()) {
            if (!reader->read()) return;
            if (reader->getNodeType() == irr::io::EXN_TEXT)
                text = reader->getNodeData();
            else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), "newparam"))
                endsParam = true;
        }
        // The text links one name to the next. If wall-sampler has the source wall-surface, and
        // wall-surface has the init_from wall-image, two string parameters are stored, and
        // lookupTexture follows them to the image.
        if (element == "init_from" || element == "source") {
            SParameter parameter{SParameter::kString, sid};
            parameter.Text = text;
            mParameterSet.push_back(std::move(parameter));
        } else if (element == "wrap_s" || element == "wrap_t") {
            if (text == "WRAP") addBoolParameter(element, true);
        } else if (element == "minfilter") {
            if (text == "LINEAR_MIPMAP_LINEAR")
                addBoolParameter("trilinear", true);
            else if (text == "LINEAR_MIPMAP_NEAREST")
                addBoolParameter("bilinear", true);
        } else if (element == "magfilter" && text != "LINEAR") {
            addBoolParameter("bilinear", false);
            addBoolParameter("trilinear", false);
        }
        if (endsParam) return;
    }
}

// Stops at the first closing tag. An empty element leaves out untouched, so the caller gives it a
// starting value. A second text node, as a comment in between can cause, fills out from its first
// place again.
void CColladaFileLoader::parseIntsInElement(XmlReader* reader, int32_t* out, int32_t count) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) return;
        if (type != irr::io::EXN_TEXT) continue;
        const char* at = reader->getNodeData();
        const char* end = at + std::strlen(at);
        bool any = false;
        for (int32_t i = 0; i < count; ++i) out[i] = ColladaText::ToInt(ColladaText::NextFloat(at, end, any));
    }
}

void CColladaFileLoader::parseParamList(XmlReader* reader, const char* parentName) {
    mParamEntries.clear();
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), parentName)) return;
        if (type != irr::io::EXN_ELEMENT || !Is(reader->getNodeName(), "param")) continue;
        SColladaParamEntry entry;
        const char* name = reader->getAttributeValue("name");
        entry.Name = Is(name, "COLOR") ? 0 : Is(name, "AMBIENT") ? 1 : Is(name, "DIFFUSE") ? 2 : 9;
        const char* kind = reader->getAttributeValue("type");
        entry.Type = Is(kind, "float") ? 0 : Is(kind, "float2") ? 1 : Is(kind, "float3") ? 2 : 6;
        // The codes 0 to 2 are one less than the number of floats, so float3 with code 2 reads
        // three; 6 stands for other types and reads none.
        if (entry.Type <= 2) readFloats(reader, entry.Floats, entry.Type + 1);
        mParamEntries.push_back(entry);
    }
}

// Fills the material from its effect on first use. An empty InstanceEffectId means that this has
// been done, or that there was no effect to take, and the entry is returned as it stands. The id
// is cleared last, so a material whose effect is not found stays unresolved and a later call tries
// again.
SColladaMaterialEntry* CColladaFileLoader::resolveMaterial(const std::string& id) {
    SColladaMaterialEntry* material = FindSorted(mMaterialEntries, mMaterialsSorted, id);
    if (!material) return nullptr;
    if (material->InstanceEffectId.empty()) return material;
    const std::string effectId = material->InstanceEffectId;
    SColladaEffectEntry* effect = FindSorted(mEffectEntries, mEffectsSorted, effectId);
    if (!effect) return nullptr;
    material->Mat = effect->Mat;
    irr::video::ITexture* texture = effect->Textures.empty() ? nullptr : lookupTexture(effect->Textures.front());
    if (texture)
        material->Mat.setTexture(0, texture);
    else
        Log("COLLADA find material - no texture - ", id.c_str(), irr::ELL_WARNING);
    material->Transparency = effect->Transparency;
    material->InstanceEffectId.clear();
    return material;
}

// Accepts a relative path whose pieces do not climb. Both separators are tested whatever the
// platform, and a piece must be exactly two dots to be refused: maps/../wall.png fails on its
// second piece, while maps/old..wall.png passes.
bool CColladaFileLoader::isContainedPath(const std::string& source) {
    if (source.empty() || source[0] == '/' || source[0] == '\\') return false;
    if (source.find(':') != std::string::npos) return false; // drive letters and URLs
    size_t start = 0;
    while (start <= source.size()) {
        size_t cut = source.find_first_of("/\\", start);
        if (cut == std::string::npos) cut = source.size();
        if (source.compare(start, cut - start, "..") == 0 && cut - start == 2) return false;
        start = cut + 1;
    }
    return true;
}

irr::video::ITexture* CColladaFileLoader::lookupTexture(const std::string& reference) {
    irr::video::IVideoDriver* driver = mSceneManager ? mSceneManager->getVideoDriver() : nullptr;
    std::string name = reference;
    // A parameter whose value leads back to a name already followed would loop forever.
    for (int step = 0; step < kMaxParameterChain; ++step) {
        if (!name.empty() && name[0] == '#') name.erase(0, 1);
        auto image = std::find_if(mImageEntries.begin(), mImageEntries.end(),
                                  [&](const SColladaImageEntry& entry) { return entry.Id == name; });
        if (image != mImageEntries.end() && !image->Source.empty()) {
            if (!driver || !mFileSystem) return nullptr;
            if (!image->SourceIsFileName) return textureFromPixels(*image);
            // Image names are data: one that climbs out of its folder or names an absolute
            // path is only looked for by its base name beside the mesh file.
            const std::string& source = image->Source;
            // The places are tried in a fixed order. For the mesh models/house.dae and the source
            // tex/wall.png they are tex/wall.png, models/tex/wall.png and models/wall.png; for
            // ../tex/wall.png the last one alone remains.
            const bool contained = isContainedPath(source);
            if (contained && mFileSystem->existFile(source.c_str())) return driver->getTexture(source.c_str());
            const irr::io::path folder = mFileSystem->getFileDir(mSourceFileName);
            irr::io::path beside = folder + "/" + source.c_str();
            if (contained && mFileSystem->existFile(beside)) return driver->getTexture(beside);
            const irr::io::path base = mFileSystem->getFileBasename(source.c_str(), true);
            if (base.size() == 0 || base == "." || base == ".." || base.findFirst('/') >= 0 || base.findFirst('\\') >= 0)
                return nullptr;
            beside = folder + "/" + base;
            if (mFileSystem->existFile(beside)) return driver->getTexture(beside);
            return nullptr;
        }
        const SParameter* parameter = findParameter(name);
        if (!parameter || parameter->Type != SParameter::kString) return nullptr;
        name = parameter->Text;
    }
    Log("COLLADA loader warning: texture parameters lead in a circle", reference.c_str(), irr::ELL_WARNING);
    return nullptr;
}

// Reads 32-bit pixels, alpha in the top byte, written as hexadecimal digits. The scene manager and
// the driver are used without a test because lookupTexture has checked both.
irr::video::ITexture* CColladaFileLoader::textureFromPixels(const SColladaImageEntry& image) {
    irr::video::IVideoDriver* driver = mSceneManager->getVideoDriver();
    // Multiplied in 64 bits: 65536 by 65536 would come to 0 in 32 bits.
    const uint64_t pixels = static_cast<uint64_t>(image.Width) * image.Height;
    // Every pixel takes at least one digit of the text.
    if (pixels == 0 || pixels > image.Source.size()) {
        Log("COLLADA loader warning: embedded image larger than its data", image.Id.c_str(), irr::ELL_WARNING);
        return nullptr;
    }
    std::vector<irr::u32> data(static_cast<size_t>(pixels), 0u);
    const char* at = image.Source.c_str();
    const char* end = at + image.Source.size();
    // A pixel is one unbroken run of digits, so something other than a digit must part it from the
    // next. Eight digits count and the rest of a run is dropped: FF8000FF12 gives 0xFF8000FF. Once
    // the text has run out, the remaining pixels become 0.
    for (irr::u32& pixel : data) {
        while (at < end && HexDigit(*at) < 0) ++at;
        uint32_t value = 0;
        for (int digits = 0; at < end && HexDigit(*at) >= 0; ++at)
            if (digits++ < 8) value = value << 4 | static_cast<uint32_t>(HexDigit(*at));
        pixel = value;
    }
    // The first false makes the image copy the pixels, so data may go when the method returns.
    irr::video::IImage* picture = driver->createImageFromData(
        irr::video::ECF_A8R8G8B8, irr::core::dimension2du(image.Width, image.Height), data.data(), false, false);
    if (!picture) return nullptr;
    irr::io::path name = mSourceFileName;
    name += "#";
    name += image.Id.c_str();
    irr::video::ITexture* texture = driver->addTexture(name, picture);
    picture->drop();
    return texture;
}

void CColladaFileLoader::parseTextureEntry(XmlReader* reader) {
    mTextureEntries.emplace_back();
    const size_t index = mTextureEntries.size() - 1;
    mTextureEntries[index].Id = readElementId(reader);
    if (reader->isEmptyElement()) return;
    // This refills mInputEntries, the same list that holds a geometry's vertices declaration for
    // parsePrimitive.
    parseInputList(reader, "texture");
    for (const SColladaInputEntry& input : mInputEntries) {
        if (input.Semantic != kSemanticImage) continue;
        mTextureEntries[index].Texture = lookupTexture(input.Source);
        break;
    }
}

// Puts materials on buffers that parsePrimitive has built, so the geometry must have been read
// first; a symbol it did not register is passed over. The buffers belong to the geometry and not
// to one instance, so a later binding of the same symbol replaces this one on the same buffers.
void CColladaFileLoader::parseBindMaterial(XmlReader* reader, const std::string& geometryId) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), "bind_material")) return;
        if (type != irr::io::EXN_ELEMENT || !Is(reader->getNodeName(), "instance_material")) continue;
        const char* symbolText = reader->getAttributeValue("symbol");
        const char* targetText = reader->getAttributeValue("target");
        if (!symbolText || !*symbolText || !targetText || !*targetText) continue;
        const std::string target = WithoutHash(targetText);
        if (target.empty()) continue;
        SColladaMaterialEntry* material = resolveMaterial(target);
        if (!material) continue;
        auto binding = mBindingMap.find(geometryId + "/" + symbolText);
        if (binding == mBindingMap.end()) continue;
        for (irr::scene::IMeshBuffer* buffer : mBindingLists[binding->second]) {
            irr::video::SMaterial& mat = buffer->getMaterial();
            // The whole material is replaced, but vertex colours that parsePrimitive multiplied by
            // an earlier diffuse stay as they are.
            mat = material->Mat;
            // For a material taken from an effect finishEffect has done this already; the test
            // repeats it for an entry that named no effect and was returned as it stood.
            if (material->Transparency != 0.0f && material->Transparency != 1.0f) {
                mat.MaterialType = kTransparentVertexAlpha;
                mat.ZWriteEnable = false;
            }
        }
    }
}

} // namespace Zazi::Engine3D
