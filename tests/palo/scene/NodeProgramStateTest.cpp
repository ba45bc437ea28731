// A node holds the program state it draws with: retained, bound to the node, shared through the
// program-state cache when set by program, and let go of without leaving the shared state bound
// to a node that is gone.
#include "SceneTestFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"

namespace PaloSceneTests {
namespace {

using palo2d::GLProgram;
using palo2d::GLProgramState;

// Gives nodes program states and follows two things through each change: the state's reference
// count and the one node it is bound to. The fixture owns two programs, which the tests use to
// tell states apart. Teardown runs from users to owners: the pool lets go of nodes and states,
// then the cache drops its shared states, and the programs are released last.
class NodeProgramStateTest : public SceneTest {
protected:
    NodeProgramStateTest() : mProgram(new GLProgram()), mOther(new GLProgram()) {}
    ~NodeProgramStateTest() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::GLProgramStateCache::destroyInstance();
        mProgram->release();
        mOther->release();
    }

    GLProgram* mProgram;
    GLProgram* mOther;
};

TEST_F(NodeProgramStateTest, AStateIsRetainedBoundAndLetGoOfWhenReplaced) {
    GLProgramState* first = GLProgramState::create(mProgram);
    GLProgramState* second = GLProgramState::create(mOther);
    // The test's own references keep both states readable after the node has dropped them; they
    // are given back at the end.
    first->retain();
    second->retain();
    palo2d::Node* node = Make("node");

    node->setGLProgramState(first);
    EXPECT_EQ(node->getGLProgramState(), first);
    EXPECT_EQ(node->getGLProgram(), mProgram);
    EXPECT_EQ(first->getNodeBinding(), node);
    // This count includes the node's reference, so replacing the state must lower it by exactly
    // one.
    const uint32_t held = first->getReferenceCount();
    node->setGLProgramState(first);
    EXPECT_EQ(first->getReferenceCount(), held) << "the same state again changes nothing";

    node->setGLProgramState(second);
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    EXPECT_EQ(first->getNodeBinding(), nullptr) << "the old state no longer resolves against the node";
    EXPECT_EQ(second->getNodeBinding(), node);

    node->setGLProgramState(nullptr);
    EXPECT_EQ(node->getGLProgram(), nullptr);
    EXPECT_EQ(second->getNodeBinding(), nullptr);
    first->release();
    second->release();
}

TEST_F(NodeProgramStateTest, SettingAProgramTakesTheSharedStateOfTheCache) {
    palo2d::Node* node = Make("node");
    palo2d::Node* other = Make("other");
    node->setGLProgram(mProgram);
    GLProgramState* shared = node->getGLProgramState();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, GLProgramState::getOrCreateWithGLProgram(mProgram));
    EXPECT_EQ(node->getGLProgram(), mProgram);

    // Both nodes now hold the same state, but it has room for one binding, which moves from the
    // first node to this one.
    other->setGLProgram(mProgram);
    EXPECT_EQ(other->getGLProgramState(), shared);
    EXPECT_EQ(shared->getNodeBinding(), other) << "the last node set binds the shared state";
    node->setGLProgram(mProgram);
    EXPECT_EQ(node->getGLProgramState(), shared) << "the same program again keeps the state";

    node->setGLProgram(nullptr);
    EXPECT_EQ(node->getGLProgramState(), nullptr);
}

TEST_F(NodeProgramStateTest, ANodeThatGoesAwayLeavesTheSharedStateUnbound) {
    palo2d::Node* node = palo2d::Node::create();
    // With this reference the node outlives the clearing of the pool, so the release below is what
    // destroys it.
    node->retain();
    node->setGLProgram(mProgram);
    GLProgramState* shared = node->getGLProgramState();
    const uint32_t held = shared->getReferenceCount();

    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    node->release();
    // The state can still be read here because the cache holds it; only the node's reference is
    // gone.
    EXPECT_EQ(shared->getReferenceCount(), held - 1);
    EXPECT_EQ(shared->getNodeBinding(), nullptr);
}

} // namespace
} // namespace PaloSceneTests
