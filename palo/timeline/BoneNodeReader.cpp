/*
 * Turns the XML of a bone or skeleton into a flatbuffer table, and such a table into a node. Both
 * readers share the conversion, the check and applyOptions; each creates its own kind of node,
 * applies the bone options and then hands the nested common options to the plain node reader.
 */
#include "palo/timeline/BoneNodeReader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/timeline/BoneNode.h"
#include "palo/timeline/SkeletonNode.h"

#include <tinyxml2.h>

#include <new>

namespace palostudio {

using namespace scenefile;

namespace {

// The blend function of a "BlendFunc" child: one and one minus source alpha when not given.
scenefile::FlatBlendFunc DesignBlendFunc(const tinyxml2::XMLElement* element) {
    int source = 1, destination = 771;
    // Each attribute is taken on its own, and later elements override earlier ones: with only
    // Src="770" given, the result is 770 and 771.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement("BlendFunc") : nullptr; child;
         child = child->NextSiblingElement("BlendFunc")) {
        if (const char* src = child->Attribute("Src")) source = scenetext::ToInt(src);
        if (const char* dst = child->Attribute("Dst")) destination = scenetext::ToInt(dst);
    }
    return scenefile::FlatBlendFunc(source, destination);
}

void ApplyCommon(palo2d::Node* node, const scenefile::NodeOptionsTable* common) {
    if (common) NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(common));
}

} // namespace

// ---- BoneNodeReader ------------------------------------------------------------------------

BoneNodeReader* BoneNodeReader::getInstance() {
    // If the allocation fails, the null is kept and returned by later calls too, since the
    // initializer runs only once.
    static BoneNodeReader* const instance = new (std::nothrow) BoneNodeReader();
    return instance;
}

palo2d::Ref* BoneNodeReader::createInstance() { return getInstance(); }

uint32_t BoneNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t common = NodeReader::buildNodeOptions(element, builder, false);
    const float length = element && element->Attribute("Length") ? scenetext::ToFloat(element->Attribute("Length")) : 0.0f;
    const FlatBlendFunc blend = DesignBlendFunc(element);
    // The common options had to be finished before this point, because flatbuffers does not allow
    // one table to be built inside another. The blend pair is a struct stored inline, so it needs
    // no offset.
    BoneOptionsTableBuilder table(*builder);
    table.add_blendFunc(&blend);
    table.add_length(length);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    return table.Finish().o;
}

bool BoneNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const BoneOptionsTable*>(table);
    // The order matters: the bone table is verified before its nodeOptions offset is followed. A
    // null table fails, while missing common options are accepted.
    return options && options->Verify(verifier) && (!options->nodeOptions() || NodeReader::verifyNodeOptions(verifier, options->nodeOptions(), false));
}

void BoneNodeReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    auto* bone = dynamic_cast<timeline::BoneNode*>(node);
    const auto* options = reinterpret_cast<const BoneOptionsTable*>(table);
    if (!bone || !options) return;
    bone->setDebugDrawLength(options->length());
    // Without a stored pair the bone keeps the one it has. The length has no such test, so a node
    // written without Length gets 0 in place of the 50 set by init.
    if (const FlatBlendFunc* blend = options->blendFunc()) {
        bone->setBlendFunc(palo2d::BlendFunc{static_cast<uint32_t>(blend->src()), static_cast<uint32_t>(blend->dst())});
    }
}

palo2d::Node* BoneNodeReader::createNodeFromOptions(const flatbuffers::Table* table) {
    timeline::BoneNode* bone = timeline::BoneNode::create();
    if (!bone) return nullptr;
    // With a null table neither step applies anything, and the bone comes back with its defaults.
    // It is autoreleased, so a caller that keeps it must retain it or add it to a parent.
    applyOptions(bone, table);
    const auto* options = reinterpret_cast<const BoneOptionsTable*>(table);
    if (options) ApplyCommon(bone, options->nodeOptions());
    return bone;
}

SkeletonNodeReader* SkeletonNodeReader::getInstance() {
    static SkeletonNodeReader* const instance = new (std::nothrow) SkeletonNodeReader();
    return instance;
}

palo2d::Ref* SkeletonNodeReader::createInstance() { return getInstance(); }

palo2d::Node* SkeletonNodeReader::createNodeFromOptions(const flatbuffers::Table* table) {
    timeline::SkeletonNode* skeleton = timeline::SkeletonNode::create();
    if (!skeleton) return nullptr;
    // The inherited applyOptions works here because a SkeletonNode passes its cast to BoneNode.
    applyOptions(skeleton, table);
    const auto* options = reinterpret_cast<const BoneOptionsTable*>(table);
    if (options) ApplyCommon(skeleton, options->nodeOptions());
    return skeleton;
}

// Constructing the entries does the registering, so the array itself is not read. They hold
// function addresses, so no reader is made here.
void registerTimelineReaders() {
    using TypeEntry = palo2d::ObjectFactory::TypeEntry;
    // Records made at the first call; the registry keeps copies of its own.
    static const TypeEntry readers[] = {
        TypeEntry("BoneNodeReader", &BoneNodeReader::createInstance),
        TypeEntry("SkeletonNodeReader", &SkeletonNodeReader::createInstance),
    };
    (void)readers;
}

} // namespace palostudio
