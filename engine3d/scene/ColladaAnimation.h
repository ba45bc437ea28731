#pragma once
// The records of a Collada "animation" element as the document declares them: the channel
// that drives a target through a sampler, the sampler's inputs and the sources with their
// arrays. They are checked for dangling references and kept until the document is done;
// no values are converted (key frames reach materials through the .x3g side file).
#include <IReferenceCounted.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::Engine3D {

// Grabs the new record and drops the one it replaces.
template <typename T> void SetCounted(T*& slot, T* record) {
    if (record) record->grab();
    if (slot) slot->drop();
    slot = record;
}

struct SColladaAnimationData : irr::IReferenceCounted {
    static constexpr uint32_t kFloatArray = 0;
    static constexpr uint32_t kNameArray = 5;

    std::string Id;
    uint32_t Kind = kFloatArray;
    std::string Text;
    int32_t Count = 0;
};

struct SColladaAnimationSource : irr::IReferenceCounted {
    ~SColladaAnimationSource() override;

    std::string Name;
    std::string Id;
    std::string Spare;
    std::string AccessorSource;
    SColladaAnimationData* Data = nullptr;
};

struct SColladaAnimationInput : irr::IReferenceCounted {
    ~SColladaAnimationInput() override;

    std::string Semantic;
    std::string Source;
    SColladaAnimationSource* SourceRef = nullptr;
};

struct SColladaAnimationSampler : irr::IReferenceCounted {
    ~SColladaAnimationSampler() override;

    std::string Id;
    std::vector<SColladaAnimationInput*> Inputs;
};

struct SColladaAnimationChannel : irr::IReferenceCounted {
    ~SColladaAnimationChannel() override;

    std::string Source;
    std::string Target;
    SColladaAnimationSampler* Sampler = nullptr;
};

struct SColladaAnimation : irr::IReferenceCounted {
    ~SColladaAnimation() override;

    std::string Name;
    std::string Id;
    std::vector<irr::IReferenceCounted*> Refs;
    SColladaAnimationChannel* Channel = nullptr;
};

// Drops every record of the list and empties it.
template <typename T> void DropAll(std::vector<T*>& records) {
    for (T* record : records)
        if (record) record->drop();
    records.clear();
}

} // namespace Zazi::Engine3D
