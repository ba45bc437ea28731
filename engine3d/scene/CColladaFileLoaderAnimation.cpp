// The animation library of the Collada loader: records read and their references checked.
#include "engine3d/EngineLog.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/ColladaAnimation.h"
#include "engine3d/scene/ColladaText.h"

namespace Zazi::Engine3D {

using ColladaText::Is;
using ColladaText::NestingGuard;

namespace {

const char kNoSource[] = "COLLADA reading animation: no source tag to associate with.";

// A missing attribute comes back from the reader as null, which std::string must not be built
// from, so it becomes an empty string. Callers therefore can't tell a missing attribute from an
// empty one.
std::string Attribute(irr::io::IXMLReaderUTF8* reader, const char* name) {
    const char* value = reader->getAttributeValue(name);
    return value ? value : "";
}

} // namespace

// Walks the element as a flat stream of tags instead of a tree: samplers, channels and sources are
// collected in the pending member lists, and an input, array or accessor is attached to the newest
// sampler or source. References can't be followed while reading, because a channel may stand
// before the sampler it names, so resolveAnimationChannels links them at the end tag.
void CColladaFileLoader::parseAnimation(XmlReader* reader) {
    if (mVersion < 10400) {
        Log("COLLADA reading animation: invalid collada version (< 1.4)", irr::ELL_WARNING);
        return;
    }
    auto* animation = new SColladaAnimation();
    // The record is listed before its content is read, so an element nested too deeply still
    // leaves an entry with its id and name.
    mAnimations.push_back(animation);
    animation->Id = readElementId(reader);
    animation->Name = Attribute(reader, "name");

    NestingGuard guard(mNesting);
    if (guard.TooDeep()) {
        skipElement(reader, true);
        return;
    }
    // The reader reports no end tag for an empty element, so the loop would run on into the
    // elements that follow.
    if (!reader->isEmptyElement()) {
        while (reader->read()) {
            const irr::io::EXML_NODE type = reader->getNodeType();
            const char* name = reader->getNodeName();
            if (type == irr::io::EXN_ELEMENT_END) {
                if (Is(name, "animation")) {
                    resolveAnimationChannels(animation);
                    break;
                }
                continue;
            }
            if (type != irr::io::EXN_ELEMENT) continue;
            if (Is(name, "animation")) {
                // The nested call reads up to and including its own end tag, so an animation end
                // tag seen by this loop closes this level.
                parseAnimation(reader);
            } else if (Is(name, "channel")) {
                auto* channel = new SColladaAnimationChannel();
                channel->Source = Attribute(reader, "source");
                channel->Target = Attribute(reader, "target");
                mPendingChannels.push_back(channel);
            } else if (Is(name, "sampler")) {
                auto* sampler = new SColladaAnimationSampler();
                sampler->Id = Attribute(reader, "id");
                mPendingSamplers.push_back(sampler);
            } else if (Is(name, "input")) {
                if (mPendingSamplers.empty()) {
                    Log("COLLADA reading animation: no sampler to associate with.", name, irr::ELL_WARNING);
                    continue;
                }
                auto* input = new SColladaAnimationInput();
                input->Semantic = Attribute(reader, "semantic");
                input->Source = Attribute(reader, "source");
                mPendingSamplers.back()->Inputs.push_back(input);
            } else if (Is(name, "source")) {
                auto* source = new SColladaAnimationSource();
                source->Id = Attribute(reader, "id");
                mPendingSources.push_back(source);
            } else if (Is(name, "Name_array") || Is(name, "float_array")) {
                // The name and the attributes are copied first because the read() below moves on
                // to the array's text, after which the reader's pointers no longer describe this
                // element.
                const std::string element = name;
                const int32_t count = reader->getAttributeValueAsInt("count");
                const std::string id = Attribute(reader, "id");
                if (!reader->read()) {
                    Log("COLLADA reading animation: end of file at unexpected place.", element.c_str(), irr::ELL_WARNING);
                    break;
                }
                if (mPendingSources.empty()) {
                    Log(kNoSource, element.c_str(), irr::ELL_WARNING);
                    continue;
                }
                auto* data = new SColladaAnimationData();
                data->Count = count;
                data->Id = id;
                // The text is kept unparsed beside the declared count; no numbers are converted
                // here.
                data->Text = reader->getNodeData() ? reader->getNodeData() : "";
                data->Kind = element == "Name_array" ? SColladaAnimationData::kNameArray : SColladaAnimationData::kFloatArray;
                SColladaAnimationSource* source = mPendingSources.back();
                // A source holds one array, so a second one replaces the first, whose reference
                // must be given up before the pointer is overwritten.
                if (source->Data) source->Data->drop();
                source->Data = data;
            } else if (Is(name, "accessor")) {
                if (mPendingSources.empty())
                    Log(kNoSource, name, irr::ELL_WARNING);
                else
                    mPendingSources.back()->AccessorSource = Attribute(reader, "source");
            }
        }
    }
    // After a normal end tag the three lists have already been handed over by
    // resolveAnimationChannels. Records still pending here had no closing tag to link them, and
    // are dropped so that a later animation can't pick them up.
    if (!mPendingSamplers.empty()) {
        Log("COLLADA reading animation: Samplers tag outside of animation tags", irr::ELL_WARNING);
        DropAll(mPendingSamplers);
    }
    if (!mPendingChannels.empty()) {
        Log("COLLADA reading animation: Channels tag outside of animation tags", irr::ELL_WARNING);
        DropAll(mPendingChannels);
    }
    if (!mPendingSources.empty()) {
        Log("COLLADA reading animation: Sources tag outside of animation tags", irr::ELL_WARNING);
        DropAll(mPendingSources);
    }
}

// Links the pending records by id: a channel with source "#s1" gets the sampler whose Id is "s1",
// and each input of that sampler gets its source the same way. With duplicate ids the first one
// read wins.
void CColladaFileLoader::resolveAnimationChannels(SColladaAnimation* animation) {
    for (SColladaAnimationChannel* channel : mPendingChannels) {
        SetCounted(animation->Channel, channel);
        // A sampler without an id has an empty Id, so an empty reference has to stop here or it
        // would match that sampler.
        if (channel->Source.empty()) {
            Log("COLLADA reading animation: channel source unspecified", irr::ELL_WARNING);
            continue;
        }
        const std::string id = ColladaText::WithoutHash(channel->Source.c_str());
        SColladaAnimationSampler* sampler = nullptr;
        for (SColladaAnimationSampler* candidate : mPendingSamplers) {
            if (candidate->Id == id) {
                sampler = candidate;
                break;
            }
        }
        // Set even when the search failed, so Sampler may be null afterwards and users of the
        // channel have to check it.
        SetCounted(channel->Sampler, sampler);
        if (!sampler) {
            Log("COLLADA reading animation: channel source undefined", id.c_str(), irr::ELL_WARNING);
            continue;
        }
        for (SColladaAnimationInput* input : sampler->Inputs) {
            const std::string sourceId = ColladaText::WithoutHash(input->Source.c_str());
            SColladaAnimationSource* source = nullptr;
            for (SColladaAnimationSource* candidate : mPendingSources) {
                if (candidate->Id == sourceId) {
                    source = candidate;
                    break;
                }
            }
            SetCounted(input->SourceRef, source);
            if (!source) {
                Log("COLLADA reading animation: input source undefined", input->Source.c_str(), irr::ELL_WARNING);
                continue;
            }
            // This only warns: the source stays linked, and its Data may be null.
            if (!source->Data || source->Data->Text.empty() || source->Data->Count == 0)
                Log("COLLADA reading animation: input source empty", source->AccessorSource.c_str(), irr::ELL_WARNING);
        }
    }
    // Must come last, since the searches above use these lists and the links have to hold their
    // own references before the lists give up theirs. Samplers and sources that nothing referred
    // to end here.
    DropAll(mPendingSamplers);
    DropAll(mPendingChannels);
    DropAll(mPendingSources);
}

} // namespace Zazi::Engine3D
