/*
 * Turns the XML of three node kinds into options tables, checks such tables, and makes and sets up
 * nodes from them. A table is built from the inside out: common options, file reference and
 * strings are finished first, and their raw offsets then go into the kind's own table. In the
 * other direction createNodeFromOptions picks and makes the node, and applyOptions fills it.
 * Tables arrive untyped and are cast without a test of their kind, so the caller must pair each
 * table with the reader of its kind. The readers declare no fields, which is why one shared
 * instance per kind is enough.
 */
#include "palo/readers/NodeKindReaders.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Node.h"
#include "palo/scene/ParticleSystemQuad.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace palostudio {

using namespace scenefile;
using namespace scenetext;

namespace {

// The blend function of a "BlendFunc" child: one and one minus source alpha when not given.
FlatBlendFunc DesignBlendFunc(const tinyxml2::XMLElement* element) {
    // The two factors are replaced independently: a child with Src="770" and no Dst gives (770,
    // 771).
    int source = 1, destination = 771;
    // A null element starts the loop at null and leaves the defaults. With several such children
    // the last one that has an attribute decides its value.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement("BlendFunc") : nullptr; child;
         child = child->NextSiblingElement("BlendFunc")) {
        if (const char* src = child->Attribute("Src")) source = ToInt(src);
        if (const char* dst = child->Attribute("Dst")) destination = ToInt(dst);
    }
    return FlatBlendFunc(source, destination);
}

// "Path" and "Plist" of the "FileData" child; the type is not read.
void DesignFile(const tinyxml2::XMLElement* element, std::string* path, std::string* plist) {
    // The strings are written only where an attribute is found, so the caller's initial values
    // stand for missing ones; a later child overrides an earlier one.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement("FileData") : nullptr; child;
         child = child->NextSiblingElement("FileData")) {
        if (const char* value = child->Attribute("Path")) *path = value;
        // Null is allowed here: the armature reader stores a path alone and passes no plist.
        if (plist) {
            if (const char* value = child->Attribute("Plist")) *plist = value;
        }
    }
}

uint32_t BuildFileReference(flatbuffers::FlatBufferBuilder* builder, const tinyxml2::XMLElement* element) {
    std::string path, plist;
    DesignFile(element, &path, &plist);
    // Both strings must be in the buffer before the table builder below opens, as FlatBuffers does
    // not allow a string to be created inside an open table. A missing attribute becomes an empty
    // string, not an absent field.
    const auto pathText = builder->CreateString(path);
    const auto plistText = builder->CreateString(plist);
    ResourceDataTableBuilder table(*builder);
    table.add_path(pathText);
    table.add_plistFile(plistText);
    // The raw offset fits the plain uint32_t the readers pass around; the caller wraps it in a
    // typed Offset again when it adds it to its own table.
    return table.Finish().o;
}

void ApplyCommon(palo2d::Node* node, const NodeOptionsTable* common) {
    // A table without common options leaves the node as it is. The cast converts nothing: a
    // FlatBuffers table is a view of the bytes in the buffer.
    if (common) NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(common));
}

bool VerifyCommon(flatbuffers::Verifier& verifier, const NodeOptionsTable* common) {
    // Missing common options pass, in step with ApplyCommon, which skips them.
    return !common || NodeReader::verifyNodeOptions(verifier, common, false);
}

// The file's full path when the name from the scene stays inside the asset roots and names a
// file; empty otherwise.
kelvstl::string ResolvedDataFile(const char* name) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    // Null and empty names end here, so callers can hand over whatever the table held and test the
    // result with empty() alone.
    if (!files || !name || !*name) return kelvstl::string();
    const kelvstl::string path = files->fullPathForDataFilename(name);
    // Both tests count: a name may resolve to nothing, and a resolved path may still not name a
    // file.
    return !path.empty() && files->isFileExist(path) ? path : kelvstl::string();
}

} // namespace

// ---- ParticleReader ------------------------------------------------------------------------

ParticleReader* ParticleReader::getInstance() {
    // Made once, on the first call. Should the allocation fail, nothrow gives null, and that null
    // is kept and returned by later calls too.
    static ParticleReader* const instance = new (std::nothrow) ParticleReader();
    return instance;
}

// Hands out the one shared reader on each call, not a new object, in the function shape that
// registerSceneReaders lists.
palo2d::Ref* ParticleReader::createInstance() { return getInstance(); }

uint32_t ParticleReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // Common options and file reference are written before the table builder opens, because
    // FlatBuffers tables cannot be nested while they are being built.
    const uint32_t common = NodeReader::buildNodeOptions(element, builder, false);
    const FlatBlendFunc blend = DesignBlendFunc(element);
    const uint32_t file = BuildFileReference(builder, element);
    ParticleOptionsTableBuilder table(*builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_fileNameData(flatbuffers::Offset<ResourceDataTable>(file));
    // The blend function is a FlatBuffers struct, stored inline in the table, so it is added by
    // address and not by offset.
    table.add_blendFunc(&blend);
    return table.Finish().o;
}

bool ParticleReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ParticleOptionsTable*>(table);
    // The order matters: nodeOptions() follows an offset inside the table, which may be read only
    // after Verify has checked its bounds.
    return options && options->Verify(verifier) && VerifyCommon(verifier, options->nodeOptions());
}

void ParticleReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const ParticleOptionsTable*>(table);
    if (!node || !options) return;
    auto* emitter = dynamic_cast<palo2d::ParticleSystemQuad*>(node);
    // A plain node fails the cast and skips this step; an emitter whose table has no blend
    // function keeps the one it already has.
    if (const FlatBlendFunc* blend = options->blendFunc(); emitter && blend) {
        emitter->setBlendFunc(palo2d::BlendFunc{static_cast<uint32_t>(blend->src()), static_cast<uint32_t>(blend->dst())});
    }
    // Outside the emitter test, so the plain node made in place of an emitter also gets its common
    // options.
    ApplyCommon(node, options->nodeOptions());
}

palo2d::Node* ParticleReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const ParticleOptionsTable*>(table);
    const ResourceDataTable* file = options ? options->fileNameData() : nullptr;
    // Options, file table and path may each be absent; all of these cases end as an empty string,
    // so the first character can be read below without a null test.
    const char* name = file && file->path() ? file->path()->c_str() : "";
    // Packs are read by exact name; the file system only inside the asset roots.
    const bool packed = *name && palo2d::FileUtils::isFileInArchive(name);
    // The packs win: a packed name is not looked up on disk at all.
    const kelvstl::string onDisk = packed ? kelvstl::string() : ResolvedDataFile(name);
    if (packed || !onDisk.empty()) {
        // A packed file is opened by the name exactly as the scene writes it, one on disk by its
        // resolved full path.
        palo2d::ParticleSystemQuad* emitter = palo2d::ParticleSystemQuad::create(packed ? kelvstl::string(name) : onDisk);
        if (!emitter) return nullptr;
        applyOptions(emitter, table);
        // Set after creation and options, so it replaces whatever position type these left: an
        // emitter from this reader always ends up grouped.
        emitter->setPositionType(palo2d::ParticleSystem::PositionType::GROUPED);
        return emitter;
    }
    // Without a definition file the scene still gets a node here, carrying the common options, so
    // the entry keeps its place.
    palo2d::Node* node = palo2d::Node::create();
    if (node) applyOptions(node, table);
    return node;
}

// ---- GameMapReader -------------------------------------------------------------------------

GameMapReader* GameMapReader::getInstance() {
    // Same rule as for the particle reader: made once, and a failed allocation stays null.
    static GameMapReader* const instance = new (std::nothrow) GameMapReader();
    return instance;
}

palo2d::Ref* GameMapReader::createInstance() { return getInstance(); }

uint32_t GameMapReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // Common options first, then the file reference, then the table that holds the offsets of
    // both.
    const uint32_t common = NodeReader::buildNodeOptions(element, builder, false);
    const uint32_t file = BuildFileReference(builder, element);
    GameMapOptionsTableBuilder table(*builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_fileNameData(flatbuffers::Offset<ResourceDataTable>(file));
    return table.Finish().o;
}

bool GameMapReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const GameMapOptionsTable*>(table);
    // Verify comes before nodeOptions() for the same reason as in the particle reader.
    return options && options->Verify(verifier) && VerifyCommon(verifier, options->nodeOptions());
}

void GameMapReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const GameMapOptionsTable*>(table);
    // Works on any node type, as there is no cast to a particular class; the file reference is not
    // read.
    if (node && options) ApplyCommon(node, options->nodeOptions());
}

palo2d::Node* GameMapReader::createNodeFromOptions(const flatbuffers::Table* table) {
    palo2d::Node* node = palo2d::Node::create();
    if (node) applyOptions(node, table);
    return node;
}

// ---- ArmatureNodeReader --------------------------------------------------------------------

ArmatureNodeReader* ArmatureNodeReader::getInstance() {
    static ArmatureNodeReader* const instance = new (std::nothrow) ArmatureNodeReader();
    return instance;
}

palo2d::Ref* ArmatureNodeReader::createInstance() { return getInstance(); }

// "armature/hero.json" has its last slash at 8 and its last dot at 13, so the four characters from
// 9 on, "hero", are the name.
kelvstl::string ArmatureNodeReader::armatureNameFromFile(const kelvstl::string& fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    const size_t start = slash == kelvstl::string::npos ? 0 : slash + 1;
    const size_t dot = fileName.find_last_of('.');
    // A dot before the start belongs to a folder: in "v1.2/hero" the dot is at 2 and the start at
    // 5, so the name runs to the end and is "hero". A file name that begins with its only dot
    // gives an empty name.
    const size_t end = dot == kelvstl::string::npos || dot < start ? fileName.size() : dot;
    return kelvstl::string(fileName.substr(start, end - start));
}

uint32_t ArmatureNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* element,
                                                 flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = NodeReader::buildNodeOptions(element, builder, false);
    const bool isLoop = element && IsTrue(element->Attribute("IsLoop"));
    const bool isAutoPlay = element && IsTrue(element->Attribute("IsAutoPlay"));
    const char* animation = element ? element->Attribute("CurrentAnimationName") : nullptr;
    std::string path;
    DesignFile(element, &path, nullptr);
    const auto pathText = builder->CreateString(path);
    ResourceItemTableBuilder item(*builder);
    item.add_path(pathText);
    // Finished before the animation name is created, since no string may be written while this
    // table is open.
    const auto file = item.Finish();
    // A missing attribute is stored as an empty name.
    const auto animationText = builder->CreateString(animation ? animation : "");
    ArmatureNodeOptionsTableBuilder table(*builder);
    table.add_currentAnimationName(animationText);
    table.add_fileData(file);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_isAutoPlay(isAutoPlay);
    table.add_isLoop(isLoop);
    return table.Finish().o;
}

bool ArmatureNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const ArmatureNodeOptionsTable*>(table);
    // A table without common options is valid; createNodeFromOptions then leaves the armature's
    // common settings alone.
    return options && options->Verify(verifier) && VerifyCommon(verifier, options->nodeOptions());
}

void ArmatureNodeReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* armature = dynamic_cast<Armature*>(node);
    const auto* options = reinterpret_cast<const ArmatureNodeOptionsTable*>(table);
    // Common options are not applied here: createNodeFromOptions does that after this call, so the
    // early returns below do not cost the node its common settings.
    if (!armature || !options) return;
    const ResourceItemTable* file = options->fileData();
    const kelvstl::string name = file && file->path() ? kelvstl::string(file->path()->c_str()) : kelvstl::string();
    const kelvstl::string fullPath = ResolvedDataFile(name.c_str());
    // Leaves before anything is touched: no search path is added and the armature is not
    // initialised.
    if (fullPath.empty()) return;
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const size_t slash = fullPath.find_last_of('/');
    // "/data/armature/hero.json" gives "/data/armature", without the closing slash.
    const kelvstl::string folder = slash == kelvstl::string::npos ? fullPath : kelvstl::string(fullPath.substr(0, slash));
    // Once: every armature of a folder would otherwise add it again, and the lookups grow.
    const auto& paths = files->getSearchPaths();
    // A search path may be kept with or without its closing slash, so both spellings count as the
    // same folder.
    const bool known = std::any_of(paths.begin(), paths.end(), [&](const kelvstl::string& path) {
        return path == folder || path == folder + "/";
    });
    if (!known) files->addSearchPath(folder, false);
    // The file goes to the data manager first, because the next call asks for the armature by its
    // bare name.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(fullPath);
    armature->initWithName(armatureNameFromFile(name));
    const kelvstl::string animation = options->currentAnimationName() ? options->currentAnimationName()->c_str() : "";
    ArmatureAnimation* player = armature->getAnimation();
    if (!player) return;
    // Without autoplay the animation is still played first, to select it, and then held at frame
    // 0, so the armature shows a still picture. The loop setting plays no part in this case.
    if (!options->isAutoPlay()) {
        player->play(animation, -1, -1);
        player->gotoAndPause(0);
    } else {
        // The last argument carries the scene's loop setting: 1 to loop, 0 to play without
        // looping.
        player->play(animation, -1, options->isLoop() ? 1 : 0);
    }
}

palo2d::Node* ArmatureNodeReader::createNodeFromOptions(const flatbuffers::Table* table) {
    Armature* armature = Armature::create();
    if (!armature) return nullptr;
    applyOptions(armature, table);
    const auto* options = reinterpret_cast<const ArmatureNodeOptionsTable*>(table);
    // Applied last, so the scene's common settings are written over whatever the initialisation
    // above left. This also runs when the armature file was not found.
    if (options) ApplyCommon(armature, options->nodeOptions());
    return armature;
}

} // namespace palostudio
