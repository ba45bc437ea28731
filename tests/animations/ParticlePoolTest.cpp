/*
 * Checks the particle pool together with the emitters that feed it. An emitter's Create takes a
 * block of particles from the shared pool, keyed by mesh and layer; emitting then shows particles
 * of that block in ring order. Time runs in two separate parts: the emitter's Update only spawns,
 * while the pool's Update ages, moves and hides. Pool and feature switches are singletons, so each
 * case starts from a fresh pool and ends by destroying both.
 */
#include "animations/ParticlePool.h"
#include "animations/ParticlesSystem.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <string>

using Zazi::RivoriApp::MeshManager;
using Zazi::RivoriApp::Particle;
using Zazi::RivoriApp::ParticlePool;
using Zazi::RivoriApp::ParticlesSystem;
using Zazi::RivoriApp::RuntimeFeatureSet;

namespace {

class ParticlePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        // Must be on before an emitter's Create, which otherwise takes no block and leaves the
        // index at -1.
        SetParticles(true);
        mMeshes = MeshManager::GetInstance();
        // The cases use layers 0 to 7, so all eight are set up here.
        for (int layer = 0; layer < 8; ++layer) mMeshes->SetLayer(layer, 2, 0, true, true);
    }
    // Without this, blocks held by one case would shift the slot numbers the next one expects to
    // count from 0.
    void TearDown() override {
        ParticlePool::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
    }
    static void SetParticles(bool on) { RuntimeFeatureSet::GetInstance()->mFeatureParticles = on; }
    std::string Mesh() { return mScope.Mesh("quadCenter"); }
    int32_t ShownIn(int32_t block) {
        int32_t shown = 0;
        ParticlePool* pool = ParticlePool::GetInstance();
        for (int32_t i = 0; i < pool->GetBlockCount(block); ++i) shown += pool->GetParticle(block, i)->IsShown();
        return shown;
    }

    TestSupport::BoardMeshScope mScope;
    MeshManager* mMeshes = nullptr;
};

TEST_F(ParticlePoolTest, EmittersOnOneMeshAndLayerShareABlockUntilBothLetGo) {
    ParticlesSystem first(10, 10, 500, 500, 0, 0, 0, false);
    ParticlesSystem second(10, 10, 500, 500, 0, 0, 0, false);
    ParticlesSystem otherLayer(10, 10, 500, 500, 0, 0, 0, false);
    std::string upper = Mesh();
    // Searching from the end changes the mesh name itself, even if a folder in the path contained
    // the same text; 10 is the length of that name.
    const size_t dot = upper.rfind("quadCenter");
    upper.replace(dot, 10, "QUADCENTER");
    first.Create(Mesh().c_str(), 3, 50, false);
    second.Create(upper.c_str(), 3, 400, false);
    otherLayer.Create(Mesh().c_str(), 4, 50, false);
    ParticlePool* pool = ParticlePool::GetInstance();
    ASSERT_GE(first.GetBlock(), 0);
    EXPECT_EQ(second.GetBlock(), first.GetBlock()) << "a name differing only in letter case is the same mesh";
    EXPECT_EQ(pool->GetBlockCount(first.GetBlock()), 50) << "the block keeps its first count";
    EXPECT_EQ(pool->GetBlockRefs(first.GetBlock()), 2);
    EXPECT_NE(otherLayer.GetBlock(), first.GetBlock());

    // The index is kept because the pool is still asked about this slot after both emitters have
    // released it.
    const int32_t shared = first.GetBlock();
    first.Release();
    EXPECT_EQ(pool->GetBlockLayer(shared), 3) << "still held by the second emitter";
    second.Release();
    EXPECT_EQ(pool->GetBlockLayer(shared), -1);
    EXPECT_EQ(pool->GetBlockCount(shared), 0);
}

TEST_F(ParticlePoolTest, SixBlocksAtMostAndFreedSlotsAreTakenFirst) {
    ParticlePool* pool = ParticlePool::GetInstance();
    // In an empty pool slots are handed out in order, so here the slot number equals the layer.
    for (int32_t layer = 0; layer < 6; ++layer) EXPECT_EQ(pool->AcquireBlock(Mesh().c_str(), layer, 4), layer);
    EXPECT_EQ(pool->AcquireBlock(Mesh().c_str(), 6, 4), -1) << "a seventh block";
    pool->ReleaseBlockRef(2);
    EXPECT_EQ(pool->AcquireBlock(Mesh().c_str(), 7, 4), 2) << "the first free slot below the used count";
    // Neither -1 nor 6 is a slot of the pool (0 to 5); releasing them must leave the used count as
    // it was.
    pool->ReleaseBlockRef(-1);
    pool->ReleaseBlockRef(6);
    EXPECT_EQ(pool->GetUsedSlots(), 6);
}

// A released slot leaves a gap in front of a live block. The update has to step over the gap
// rather than stop at it: 100 units a second for 100 ms moves the particle from 0 to 10.
TEST_F(ParticlePoolTest, UpdateMovesLaterBlocksPastAReleasedSlot) {
    ParticlePool* pool = ParticlePool::GetInstance();
    const int32_t early = pool->AcquireBlock(Mesh().c_str(), 0, 4);
    ParticlesSystem late(1, 1, 1000, 1000, 0, 0, 0, false);
    late.setVelocity(100.0f, 0.0f);
    late.Create(Mesh().c_str(), 1, 4, true);
    ASSERT_EQ(late.GetBlock(), early + 1);
    late.emitBurst();
    pool->ReleaseBlockRef(early);
    pool->Update(0, 100);
    Particle* particle = pool->GetParticle(late.GetBlock(), 0);
    EXPECT_FLOAT_EQ(particle->GetPosition().x, 10.0f) << "the block after a free slot still moves";
}

TEST_F(ParticlePoolTest, ContinuousEmissionFollowsTheRate) {
    ParticlesSystem emitter(10, 10, 5000, 5000, 0, 0, 0, false);
    // 600 places are far more than the 30 spawned below, so the ring never wraps and the shown
    // count equals the number emitted.
    emitter.Create(Mesh().c_str(), 0, 600, false);
    ASSERT_GE(emitter.GetBlock(), 0);
    EXPECT_EQ(emitter.GetBurstCount(), 50) << "rate max times life max in seconds";
    emitter.start();
    emitter.Update(0, 100);
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 0) << "exactly one interval does not yet emit";
    emitter.Update(0, 900);
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 10) << "one second at rate 10";
    // At rate 10 a minute would be 600 particles, but one update is capped at 2 x 10, giving 10 +
    // 20 = 30. The pool is not updated here, so none of them ages out despite the 5 second life.
    emitter.Update(0, 60000);
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 30) << "a long stall emits at most twice the rate max";
    emitter.stop();
    emitter.Update(0, 1000);
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 30);
}

TEST_F(ParticlePoolTest, ARateOfNothingEmitsNothing) {
    ParticlesSystem emitter(0, 0, 500, 500, 0, 0, 0, false);
    emitter.Create(Mesh().c_str(), 0, 20, false);
    emitter.start();
    emitter.Update(0, 1000);
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 0);
}

TEST_F(ParticlePoolTest, ParticlesSwitchedOffMakeNoBlockAndEmitNothing) {
    SetParticles(false);
    ParticlesSystem emitter(10, 10, 500, 500, 0, 0, 0, false);
    emitter.Create(Mesh().c_str(), 0, 20, true);
    EXPECT_EQ(emitter.GetBlock(), -1);
    EXPECT_EQ(ParticlePool::GetInstance()->GetUsedSlots(), 0);
    // There is no block to spawn into, so this call only has to return.
    emitter.emitBurst();
}

TEST_F(ParticlePoolTest, ParticlesAgeMoveFadeAndHide) {
    ParticlesSystem emitter(1, 1, 1000, 1000, 0, 0, 0, false);
    emitter.setPosition(50.0f, 60.0f);
    emitter.setVelocity(0.0f, 200.0f);
    emitter.setGravity(0.0f, 10.0f);
    emitter.setColors(0xFF000000u, 0x00FF0000u);
    emitter.setScale(1.0f, 3.0f);
    emitter.Create(Mesh().c_str(), 0, 1, true);
    emitter.emitBurst();
    ParticlePool* pool = ParticlePool::GetInstance();
    Particle* particle = pool->GetParticle(emitter.GetBlock(), 0);
    ASSERT_TRUE(particle->IsShown());
    EXPECT_TRUE(particle->IsColorAnimated());
    EXPECT_TRUE(particle->IsScaleAnimated());
    // Velocity changes before position: 200 + 10 = 210, then 210 x 0.5 s = 105 on top of the start
    // at 60. The gravity is not scaled by the step length.
    pool->Update(0, 500);
    EXPECT_FLOAT_EQ(particle->GetVelocity().y, 210.0f) << "acceleration is added once per update";
    EXPECT_FLOAT_EQ(particle->GetPosition().y, 60.0f + 105.0f);
    EXPECT_TRUE(particle->IsShown());
    // The age reaches the life of 1000 ms and hides the particle, yet it still moves in this
    // update, by 220 x 0.5 s = 110.
    pool->Update(0, 500);
    EXPECT_FALSE(particle->IsShown()) << "its life is over";
    EXPECT_TRUE(pool->IsBlockActive(emitter.GetBlock()));
    // The block goes inactive one update late: the previous one still had a particle to move, this
    // one finds none shown.
    pool->Update(0, 30);
    EXPECT_FALSE(pool->IsBlockActive(emitter.GetBlock())) << "a block with nothing shown rests";
    EXPECT_FLOAT_EQ(particle->GetPosition().y, 60.0f + 105.0f + 110.0f) << "a resting block is not moved";
}

TEST_F(ParticlePoolTest, ARandomScaleSpawnDropsTheScaleAnimationOfTheParticleItReuses) {
    ParticlesSystem animated(1, 1, 1000, 1000, 0, 0, 0, false);
    animated.setScale(1.0f, 2.0f);
    // A block of one particle forces the second emitter to reuse the very particle that carries
    // the scale animation.
    animated.Create(Mesh().c_str(), 0, 1, true);
    animated.emitBurst();
    Particle* particle = ParticlePool::GetInstance()->GetParticle(animated.GetBlock(), 0);
    ASSERT_TRUE(particle->IsScaleAnimated());
    // The last argument selects a random scale. The same mesh and layer make this emitter share
    // the block of the first.
    ParticlesSystem random(1, 1, 1000, 1000, 0, 0, 0, true);
    random.setScale(1.0f, 2.0f);
    random.Create(Mesh().c_str(), 0, 1, true);
    ASSERT_EQ(random.GetBlock(), animated.GetBlock());
    random.emitBurst();
    EXPECT_FALSE(particle->IsScaleAnimated());
}

TEST_F(ParticlePoolTest, ABurstLargerThanTheBlockReusesTheOldestInRingOrder) {
    ParticlesSystem emitter(7, 7, 1000, 1000, 0, 0, 0, false);
    emitter.Create(Mesh().c_str(), 0, 5, true);
    // Seven spawns into five places fill 0 to 4 and then 0 and 1 again, so the next would land on
    // 2. Finding the later spawn on 0 therefore proves that HideAll reset the ring.
    emitter.emitBurst();
    ParticlePool* pool = ParticlePool::GetInstance();
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 5);
    pool->HideAll();
    EXPECT_EQ(ShownIn(emitter.GetBlock()), 0);
    emitter.emit(1);
    EXPECT_TRUE(pool->GetParticle(emitter.GetBlock(), 0)->IsShown()) << "HideAll sets the ring back to 0";
}

} // namespace
