#pragma once
// What every armature reader's target does with an input: read it as the form's file, walk every
// record a file that was taken registered (each list and map entry, every frame's easing
// parameters, every contour vertex), and unload the file again, so that inputs do not pile up in
// the data manager. A refused file must have registered nothing.
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/DataReaderHelper.h"

#include <cstdlib>

namespace ArmatureFuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

inline float WalkFrames(const palostudio::MovementBoneData& track) {
    float sum = track.duration + track.delay;
    for (const palostudio::FrameData* frame : track.getFrames()) {
        sum += frame->x + frame->skewX + static_cast<float>(frame->frameIndex);
        for (float param : frame->easingParams) sum += param;
        Check(frame->getEasingParamCount() == static_cast<int32_t>(frame->easingParams.size()));
    }
    return sum;
}

// After a reader ran on the input: true when the file was taken.
inline void WalkAndUnload(bool taken) {
    palostudio::ArmatureDataManager* manager = palostudio::ArmatureDataManager::getInstance();
    const palostudio::ConfigFileEntries* entries = manager->getConfigFileEntries("fuzz");
    if (!taken) {
        Check(!entries || (entries->armatures.empty() && entries->animations.empty() && entries->textures.empty()));
    } else if (entries) {
        float sum = 0.0f;
        for (const auto& name : entries->armatures) {
            const palostudio::ArmatureData* armature = manager->getArmatureData(name);
            if (!armature) continue;
            for (const auto& bone : armature->getBones()) {
                for (const palostudio::DisplayData* display : bone.second->getDisplays()) sum += display->displayName.size();
            }
        }
        for (const auto& name : entries->animations) {
            const palostudio::AnimationData* animation = manager->getAnimationData(name);
            if (!animation) continue;
            for (const auto& movement : animation->getMovements()) {
                for (const auto& track : movement.second->getMovementBones()) sum += WalkFrames(*track.second);
            }
        }
        for (const auto& name : entries->textures) {
            const palostudio::TextureData* texture = manager->getTextureData(name);
            if (!texture) continue;
            for (const palostudio::ContourData* contour : texture->getContours()) {
                for (const palo2d::Vec2& vertex : contour->vertices) sum += vertex.x + vertex.y;
            }
        }
        volatile float walked = sum;
        (void)walked;
    }
    manager->removeArmatureFileInfo("fuzz");
}

inline palostudio::DataLoadContext Context() {
    palostudio::DataLoadContext context;
    context.fileName = "fuzz";
    return context;
}

} // namespace ArmatureFuzz
