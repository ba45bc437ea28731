#pragma once
// One check both GL ES drivers must pass: drawing a mesh buffer plays the buffer's texture
// animation at the engine time into the texture matrix of its layer.
#include "engine3d/device/EngineTimer.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/DriverBase.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

inline void ExpectDrawPlaysTextureAnimation(Zazi::Engine3D::DriverBase* driver) {
    using namespace Zazi::Engine3D;
    EngineTimer* timer = new EngineTimer();
    driver->setTimer(timer);
    auto* buffer = new irr::scene::SMeshBuffer();
    buffer->Vertices.set_used(3);
    for (irr::u16 index : {0, 1, 2}) buffer->Indices.push_back(index);
    auto* animation = new CTextureAnimation();
    irr::core::matrix4 keys[3];
    for (int i = 0; i < 3; ++i) keys[i].setTranslation(irr::core::vector3df(static_cast<float>(i + 1), 0, 0));
    animation->KeyTimes = {0, 500, 1000};
    animation->KeyMatrices = {keys[0], keys[1], keys[2]};
    animation->reset();
    AcquireMaterialAnimations(buffer).SetTexture(0, animation);

    irr::video::SMaterial material;
    driver->setMaterial(material);
    timer->setTime(100);
    driver->drawMeshBuffer(buffer);
    EXPECT_EQ(driver->getTransform(irr::video::ETS_TEXTURE_0).getTranslation().X, 1.0f);
    timer->setTime(700);
    driver->drawMeshBuffer(buffer);
    EXPECT_EQ(driver->getTransform(irr::video::ETS_TEXTURE_0).getTranslation().X, 2.0f);
    // Layers without an animation keep their matrices.
    EXPECT_TRUE(driver->getTransform(irr::video::ETS_TEXTURE_1).isIdentity());

    MaterialAnimationRegistry::Get().Remove(buffer);
    animation->drop();
    buffer->drop();
    timer->drop();
}
