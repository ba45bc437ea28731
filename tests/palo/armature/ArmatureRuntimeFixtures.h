#pragma once
// A generated armature for the runtime tests, registered with the data manager in code: "duo",
// a root bone "hip" and its child "leg". The hip shows the nested armature "tail" (one bone "tip");
// the leg switches between two sprite displays. Movements of "duo":
// - "walk": 11 frames, looping, tween duration 10; hip still, the leg at x 0, 50, 0 on frames 0, 5
//   and 10 with displays 0, 1, 0, and the event "step" on frame 5;
// - "swing": 11 frames, once, tween duration 10; the hip from x 0 to 100 over frames 0 to 10 with a
//   quadratic ease-in (curve 4), the leg from x 0 to 50 linearly; the hip's frame 0 asks the
//   nested armature to play "wag", and the leg's last key frame carries the event "land";
// - "rest": 11 frames, once, blend-in 4, tween duration 10; hip and leg at x 0 on frames 0 and 10;
// - "run": 10 frames, looping, no blend-in, tween duration 0 (the movement's own length).
// The records use data version 0.1, so key frames are the bones' poses themselves.
#include "palo/armature/ArmatureData.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/runtime/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace PaloArmatureTests {

struct KeyFrame {
    int frameIndex;
    float x;
    int displayIndex = 0;
    int easing = 0;
    const char* event = "";
    const char* movement = "";
};

inline palostudio::FrameData* MakeFrame(const KeyFrame& k) {
    auto* frame = new palostudio::FrameData();
    frame->frameIndex = k.frameIndex;
    frame->x = k.x;
    frame->displayIndex = k.displayIndex;
    frame->tweenEasing = k.easing;
    frame->eventName = k.event;
    frame->movementName = k.movement;
    return frame;
}

inline void AddTrack(palostudio::MovementData* movement, const char* bone, const std::vector<KeyFrame>& frames) {
    auto* track = new palostudio::MovementBoneData();
    track->name = bone;
    for (const KeyFrame& k : frames) {
        palostudio::FrameData* frame = MakeFrame(k);
        track->addFrameData(frame);
        frame->release();
    }
    movement->addMovementBoneData(track);
    track->release();
}

inline palostudio::MovementData* AddMovement(palostudio::AnimationData* animation, const char* name, int duration,
                                             int durationTo, int durationTween, bool loop) {
    auto* movement = new palostudio::MovementData();
    movement->name = name;
    movement->duration = duration;
    movement->durationTo = durationTo;
    movement->durationTween = durationTween;
    movement->loop = loop;
    animation->addMovement(movement);
    movement->release();
    return movement;
}

inline palostudio::BoneData* AddBone(palostudio::ArmatureData* armature, const char* name, const char* parent,
                                     const std::vector<std::pair<int, const char*>>& displays) {
    auto* bone = new palostudio::BoneData();
    bone->name = name;
    bone->parentName = parent;
    for (const auto& [kind, displayName] : displays) {
        palostudio::DisplayData* display = nullptr;
        if (kind == palostudio::DisplayData::kSprite) display = new palostudio::SpriteDisplayData();
        else display = new palostudio::ArmatureDisplayData();
        display->displayName = displayName;
        bone->addDisplayData(display);
        display->release();
    }
    armature->addBoneData(bone);
    bone->release();
    return bone;
}

// Registers "tail" and "duo" (and the leg's texture regions with their outlines) with the data
// manager, and removes them again.
class GeneratedArmature {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    GeneratedArmature() {
        palostudio::ArmatureDataManager* manager = palostudio::ArmatureDataManager::getInstance();

        auto* tail = new palostudio::ArmatureData();
        tail->name = "tail";
        AddBone(tail, "tip", "", {});
        manager->addArmatureData("tail", tail);
        tail->release();
        auto* tailMoves = new palostudio::AnimationData();
        tailMoves->name = "tail";
        AddTrack(AddMovement(tailMoves, "still", 11, 0, 10, true), "tip", {{0, 7.0f}, {10, 7.0f}});
        AddTrack(AddMovement(tailMoves, "wag", 11, 0, 10, true), "tip", {{0, 7.0f}, {10, 27.0f}});
        manager->addAnimationData("tail", tailMoves);
        tailMoves->release();

        auto* duo = new palostudio::ArmatureData();
        duo->name = "duo";
        AddBone(duo, "hip", "", {{palostudio::DisplayData::kArmature, "tail"}});
        AddBone(duo, "leg", "hip", {{palostudio::DisplayData::kSprite, "leg_a.png"}, {palostudio::DisplayData::kSprite, "leg_b"}});
        manager->addArmatureData("duo", duo);
        duo->release();

        auto* moves = new palostudio::AnimationData();
        moves->name = "duo";
        palostudio::MovementData* walk = AddMovement(moves, "walk", 11, 0, 10, true);
        AddTrack(walk, "hip", {{0, 0.0f}, {10, 0.0f}});
        AddTrack(walk, "leg", {{0, 0.0f, 0}, {5, 50.0f, 1, 0, "step"}, {10, 0.0f, 0}});
        palostudio::MovementData* swing = AddMovement(moves, "swing", 11, 0, 10, false);
        AddTrack(swing, "hip", {{0, 0.0f, 0, 4, "", "wag"}, {10, 100.0f}});
        AddTrack(swing, "leg", {{0, 0.0f}, {10, 50.0f, 0, 0, "land"}});
        palostudio::MovementData* rest = AddMovement(moves, "rest", 11, 4, 10, false);
        AddTrack(rest, "hip", {{0, 0.0f}, {10, 0.0f}});
        AddTrack(rest, "leg", {{0, 0.0f}, {10, 0.0f}});
        palostudio::MovementData* run = AddMovement(moves, "run", 10, 0, 0, true);
        AddTrack(run, "hip", {{0, 0.0f}, {9, 0.0f}});
        manager->addAnimationData("duo", moves);
        moves->release();

        // The leg's pictures are 16 x 16 with the pivot at their centre; "leg_a" carries a square
        // outline around it.
        for (const char* name : {"leg_a", "leg_b"}) {
            auto* texture = new palostudio::TextureData();
            texture->name = name;
            texture->width = 16.0f;
            texture->height = 16.0f;
            if (std::string(name) == "leg_a") {
                auto* contour = new palostudio::ContourData();
                for (auto [x, y] : {std::pair{-8.0f, -8.0f}, {8.0f, -8.0f}, {8.0f, 8.0f}, {-8.0f, 8.0f}}) {
                    contour->addVertex(palo2d::Vec2(x, y));
                }
                texture->addContourData(contour);
                contour->release();
            }
            manager->addTextureData(name, texture);
            texture->release();
        }
    }

    ~GeneratedArmature() {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palostudio::ArmatureDataManager* manager = palostudio::ArmatureDataManager::getInstance();
        for (const char* name : {"duo", "tail"}) {
            manager->removeArmatureData(name);
            manager->removeAnimationData(name);
        }
        manager->removeTextureData("leg_a");
        manager->removeTextureData("leg_b");
    }
};

} // namespace PaloArmatureTests
