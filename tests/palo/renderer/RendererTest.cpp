// The renderer's order and batching on a recording GL: which commands run in which order, and
// which draw calls the batched triangles become.
#include "PaloRendererFixtures.h"
#include "RenderCommandFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GroupCommand.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Node.h"

#include <memory>

using PaloRendererTests::DrawCall;
using PaloRendererTests::DrawCallsOf;
using PaloRendererTests::FakeCameraBridge;
using PaloRendererTests::NamedCommand;
using PaloRendererTests::PaloRecordingTest;
using PaloRendererTests::TriangleArrays;

namespace {

using palo2d::BlendFunc;
using palo2d::GLProgram;
using palo2d::GLProgramState;
using palo2d::Mat4;
using palo2d::RenderCommand;
using palo2d::Renderer;
using palo2d::TrianglesCommand;

// Runs the renderer against a recording GL, so tests compare lists of calls and names instead of
// pixels. Commands made by the helpers belong to the fixture, since the renderer is handed plain
// pointers.
class RendererTest : public PaloRecordingTest {
protected:
    void SetUp() override {
        PaloRecordingTest::SetUp();
        // The recording GL reports these attributes and uniforms for the programs made below, so
        // the lists must be filled before MakeProgram links.
        mGl.mAttributes = {{"a_position", 1, GL_FLOAT_VEC4, 0}, {"a_color", 1, GL_FLOAT_VEC4, 1},
                           {"a_texCoord", 1, GL_FLOAT_VEC2, 2}};
        mGl.mUniforms = {{"PL_PMatrix", 1, GL_FLOAT_MAT4, 0}, {"PL_Texture0", 1, GL_SAMPLER_2D, 1}};
        mPlain = MakeProgram();
        // Added between the two programs on purpose: the plain one is made without u_color and the
        // tinted one with it. That user uniform is what keeps the tinted state's commands out of
        // batches.
        mGl.mUniforms.push_back({"u_color", 1, GL_FLOAT_VEC4, 2});
        mTinted = MakeProgram();
        mPlainState = GLProgramState::create(mPlain);
        mPlainState->retain();
        mTintedState = GLProgramState::create(mTinted);
        mTintedState->retain();
        mRenderer.initGLView();
        // Drops the calls made by the setup, so a test that counts calls sees only its own.
        Calls().clear();
    }
    void TearDown() override {
        mPlainState->release();
        mTintedState->release();
        mPlain->release();
        mTinted->release();
        PaloRecordingTest::TearDown();
    }

    // Uniforms are located after the link because a program has no uniform locations before it.
    // The caller owns the returned program; TearDown releases both.
    GLProgram* MakeProgram() {
        auto* program = new GLProgram();
        program->initWithSources("vertex", "fragment");
        program->link();
        program->locateBuiltinUniforms();
        return program;
    }

    // A command owned by the test, drawing these arrays with the plain program.
    TrianglesCommand* Triangles(TriangleArrays& arrays, uint32_t texture, bool skipBatching = false) {
        mTriangles.push_back(std::make_unique<TrianglesCommand>());
        TrianglesCommand* command = mTriangles.back().get();
        command->setSkipBatching(skipBatching);
        command->init(0.0f, texture, mPlainState, BlendFunc::ALPHA_PREMULTIPLIED, arrays.Triangles(), Mat4::IDENTITY, 0);
        return command;
    }

    // Running the command adds its name to mRun, which is how the tests see the order. The depth
    // goes in as the z of the transform and matters only with the 3D flag and a visiting camera.
    NamedCommand* Custom(const std::string& name, float globalOrder, uint32_t flags = 0, float depth = 0.0f,
                         bool transparent = true) {
        mCustoms.push_back(std::make_unique<NamedCommand>(name, &mRun));
        NamedCommand* named = mCustoms.back().get();
        Mat4 transform;
        Mat4::createTranslation(0.0f, 0.0f, depth, &transform);
        named->command.setTransparent(transparent);
        named->command.init(globalOrder, transform, flags);
        return named;
    }

    Renderer mRenderer;
    GLProgram* mPlain = nullptr;
    GLProgram* mTinted = nullptr;
    GLProgramState* mPlainState = nullptr;
    GLProgramState* mTintedState = nullptr;
    std::vector<std::unique_ptr<TrianglesCommand>> mTriangles;
    std::vector<std::unique_ptr<NamedCommand>> mCustoms;
    std::vector<std::string> mRun;
};

// Global order decides first: negatives ascending, then zero, then positives ascending. Only
// within zero do the 3D and transparent flags matter, which is why the 3D commands \"negative 5\"
// and \"positive 1\" stay in their global places.
TEST_F(RendererTest, CommandsRunByGlobalOrderThenOpaque3DTransparent3DFarToNearAnd2D) {
    FakeCameraBridge camera;
    // Commands read their depth only while a camera visits. Without this the transparent ones
    // would have no depths to be sorted by.
    camera.mVisiting = true;
    constexpr uint32_t k3D = RenderCommand::FLAGS_RENDER_AS_3D;
    struct Row {
        const char* name;
        float globalOrder;
        uint32_t flags;
        float depth;
        bool transparent;
    };
    // Added in this order.
    const Row rows[] = {
        {"positive 2", 2.0f, 0, 0.0f, true},       {"2D a", 0.0f, 0, 0.0f, true},
        {"negative 1", -1.0f, 0, 0.0f, true},      {"opaque a", 0.0f, k3D, 3.0f, false},
        {"transparent near", 0.0f, k3D, 1.0f, true}, {"positive 1", 1.0f, k3D, 0.0f, true},
        {"negative 5", -5.0f, k3D, 0.0f, false},   {"2D b", 0.0f, 0, 7.0f, true},
        {"transparent far", 0.0f, k3D, 9.0f, true}, {"opaque b", 0.0f, k3D, 8.0f, false},
        {"transparent mid", 0.0f, k3D, 5.0f, true},
    };
    // Opaque a (depth 3) stays before opaque b (depth 8), and 2D a before 2D b: those groups keep
    // the order of adding. Only the transparent ones are sorted by depth, 9, 5, 1.
    for (const Row& row : rows) mRenderer.addCommand(&Custom(row.name, row.globalOrder, row.flags, row.depth, row.transparent)->command);
    mRenderer.render();
    const std::vector<std::string> expected = {"negative 5",      "negative 1",      "opaque a",         "opaque b",
                                               "transparent far", "transparent mid", "transparent near", "2D a",
                                               "2D b",            "positive 1",      "positive 2"};
    EXPECT_EQ(mRun, expected);

    // The queues are empty afterwards: a second render runs nothing.
    mRun.clear();
    mRenderer.render();
    EXPECT_TRUE(mRun.empty());
}

TEST_F(RendererTest, TrianglesOfOneMaterialShareADrawUntilAnotherMaterialSkipOrCommandBreaksIt) {
    struct Row {
        const char* sequence;  // A, B: materials of textures 1 and 2; S: texture 1 skipping batches; C: custom
        // Index count and byte offset of each expected draw. In AAB the first draw has 12 indices
        // of 2 bytes, so the next starts at 24. In ACA the custom command forces a flush and the
        // second draw starts again at 0.
        std::vector<DrawCall> draws;
    };
    // Every triangles command is one quad: 4 vertices, 6 indices (12 bytes).
    const Row rows[] = {
        {"", {}},
        {"A", {{6, 0}}},
        {"AA", {{12, 0}}},
        {"AAA", {{18, 0}}},
        {"AB", {{6, 0}, {6, 12}}},
        {"ABA", {{6, 0}, {6, 12}, {6, 24}}},
        {"AAB", {{12, 0}, {6, 24}}},
        {"ACA", {{6, 0}, {6, 0}}},
        {"ASA", {{6, 0}, {6, 12}, {6, 24}}},
        {"SA", {{6, 0}, {6, 12}}},
        {"AAS", {{12, 0}, {6, 24}}},
        {"SS", {{6, 0}, {6, 12}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequence);
        // Keeps every command's arrays alive until the row has been rendered; the next row starts
        // with a new list.
        std::vector<std::unique_ptr<TriangleArrays>> arrays;
        for (const char* c = row.sequence; *c; ++c) {
            if (*c == 'C') {
                mRenderer.addCommand(&Custom("custom", 0.0f)->command);
                continue;
            }
            arrays.push_back(std::make_unique<TriangleArrays>(4, 6));
            // S uses the same texture as A, so only its skip flag can split the draw. ASA still
            // fills the buffers once, as its offsets 0, 12 and 24 show.
            mRenderer.addCommand(Triangles(*arrays.back(), *c == 'B' ? 2u : 1u, *c == 'S'));
        }
        Calls().clear();
        mRenderer.clearDrawStats();
        mRenderer.render();
        const std::vector<DrawCall> draws = DrawCallsOf(Calls());
        EXPECT_EQ(draws, row.draws);
        // The drawn vertices statistic is compared with the sum of index counts: AAB gives 12 + 6
        // = 18.
        size_t indices = 0;
        for (const DrawCall& draw : row.draws) indices += static_cast<size_t>(draw.count);
        EXPECT_EQ(mRenderer.getDrawnBatches(), row.draws.size());
        EXPECT_EQ(mRenderer.getDrawnVertices(), indices);
    }
}

// Both commands agree in texture, state and blend, which under the plain program would make one
// draw of 12 indices. User uniforms give material id 0 and set the skip flag, because two draws
// may need different uniform values.
TEST_F(RendererTest, AProgramStateWithUserUniformsNeverSharesADraw) {
    TriangleArrays first(4, 6);
    TriangleArrays second(4, 6);
    TrianglesCommand a;
    TrianglesCommand b;
    a.init(0.0f, 1u, mTintedState, BlendFunc::ALPHA_PREMULTIPLIED, first.Triangles(), Mat4::IDENTITY, 0);
    b.init(0.0f, 1u, mTintedState, BlendFunc::ALPHA_PREMULTIPLIED, second.Triangles(), Mat4::IDENTITY, 0);
    EXPECT_EQ(a.getMaterialID(), 0u);
    EXPECT_TRUE(a.isSkipBatching());
    mRenderer.addCommand(&a);
    mRenderer.addCommand(&b);
    mRenderer.render();
    // Separate draws but one fill of the buffers: the second starts 6 indices, or 12 bytes, into
    // the same index data.
    EXPECT_EQ(DrawCallsOf(Calls()), (std::vector<DrawCall>{{6, 0}, {6, 12}}));
}

TEST_F(RendererTest, MaterialIdsFollowProgramTextureAndBlendAndStayWhileTheyStay) {
    TriangleArrays arrays(4, 7);
    TrianglesCommand command;
    command.init(0.0f, 1u, mPlainState, BlendFunc::ALPHA_PREMULTIPLIED, arrays.Triangles(), Mat4::IDENTITY, 0);
    // A count that is not a multiple of three is rounded down, here from 7 to 6, so no draw ends
    // in part of a triangle.
    EXPECT_EQ(command.getIndexCount(), 6) << "7 indices are two whole triangles";
    const uint32_t id = command.getMaterialID();
    EXPECT_NE(id, 0u);
    // Set between the two init calls to show that the second one leaves it alone. Code that reuses
    // a command has to clear the flag itself.
    command.setSkipBatching(true);
    Mat4 moved;
    Mat4::createTranslation(5.0f, 6.0f, 0.0f, &moved);
    command.init(0.0f, 1u, mPlainState, BlendFunc::ALPHA_PREMULTIPLIED, arrays.Triangles(), moved, 0);
    EXPECT_EQ(command.getMaterialID(), id) << "vertices and matrix are not part of the material";
    EXPECT_TRUE(command.isSkipBatching()) << "init never clears the flag";

    struct Row {
        const char* change;
        uint32_t texture;
        GLProgramState* state;
        BlendFunc blend;
    };
    // A different state object over the same program, used at the end to show that the id follows
    // the program and not the state's address.
    GLProgramState* otherState = GLProgramState::create(mPlain);
    const Row rows[] = {
        {"another texture", 2u, mPlainState, BlendFunc::ALPHA_PREMULTIPLIED},
        {"another blend pair", 1u, mPlainState, BlendFunc::ADDITIVE},
    };
    // Each row changes one input from the first command, so a failure names the input the id
    // ignores.
    for (const Row& row : rows) {
        TrianglesCommand other;
        other.init(0.0f, row.texture, row.state, row.blend, arrays.Triangles(), Mat4::IDENTITY, 0);
        EXPECT_NE(other.getMaterialID(), id) << row.change;
    }
    TrianglesCommand sameProgram;
    sameProgram.init(0.0f, 1u, otherState, BlendFunc::ALPHA_PREMULTIPLIED, arrays.Triangles(), Mat4::IDENTITY, 0);
    EXPECT_EQ(sameProgram.getMaterialID(), id) << "two states of one program without user uniforms batch together";
}

// Vertices and indices have separate limits, and reaching either exactly still fits. 65,532 + 4 =
// 65,536 vertices make one draw, while 65,533 + 4 = 65,537 flush first. For indices, 98,298 + 6 =
// 98,304 fits and 98,301 + 6 does not.
TEST_F(RendererTest, TheSharedBuffersFlushOnlyWhenTheNextCommandWouldNotFit) {
    struct Row {
        const char* what;
        int firstVertices, firstIndices, secondVertices, secondIndices;
        // After a flush the second command starts at the front of the buffers, so both draws in
        // the split rows have offset 0.
        std::vector<DrawCall> draws;
    };
    const Row rows[] = {
        {"exactly 65,536 vertices", 65532, 6, 4, 6, {{12, 0}}},
        {"one vertex more", 65533, 6, 4, 6, {{6, 0}, {6, 0}}},
        {"exactly 98,304 indices", 4, 98298, 4, 6, {{98304, 0}}},
        {"three indices more", 4, 98301, 4, 6, {{98301, 0}, {6, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TriangleArrays first(row.firstVertices, row.firstIndices);
        TriangleArrays second(row.secondVertices, row.secondIndices);
        mRenderer.addCommand(Triangles(first, 1u));
        mRenderer.addCommand(Triangles(second, 1u));
        Calls().clear();
        mRenderer.render();
        EXPECT_EQ(DrawCallsOf(Calls()), row.draws);
    }
}

TEST_F(RendererTest, OneDrawHoldsMoreThan65535IndicesWithoutWrapping) {
    // Sixteen quads' worth of 6,000 indices each, one material: 96,000 indices in one batch.
    std::vector<std::unique_ptr<TriangleArrays>> arrays;
    for (int i = 0; i < 16; ++i) {
        // Sixteen times 4,000 vertices is 64,000, still inside the 65,536 limit, so only the index
        // count passes the 16-bit range.
        arrays.push_back(std::make_unique<TriangleArrays>(4000, 6000));
        mRenderer.addCommand(Triangles(*arrays.back(), 1u));
    }
    // A second material adds a draw whose offset shows how far the first one reached: 96,000
    // indices of 2 bytes are 192,000 bytes. A count kept in 16 bits would have wrapped to 30,464.
    arrays.push_back(std::make_unique<TriangleArrays>(4, 6));
    mRenderer.addCommand(Triangles(*arrays.back(), 2u));
    mRenderer.render();
    EXPECT_EQ(DrawCallsOf(Calls()), (std::vector<DrawCall>{{96000, 0}, {6, 192000}}));
}

TEST_F(RendererTest, ACommandLargerThanTheSharedBuffersIsDrawnAloneInRuns) {
    TriangleArrays before(4, 6);
    // 98,604 indices become runs of 98,304 and 300. Both are multiples of three, so no triangle is
    // cut between them.
    TriangleArrays huge(100, 98304 + 300);
    // Too large by its vertices alone: it has just 6 indices and so needs a single run.
    TriangleArrays manyVertices(70000, 6);
    mRenderer.addCommand(Triangles(before, 1u));
    mRenderer.addCommand(Triangles(huge, 1u));
    mRenderer.addCommand(Triangles(manyVertices, 1u));
    mRenderer.render();
    // The small command before them is still drawn first, so pending batches are flushed before a
    // large command draws. Each run has its own index data, hence offset 0 for all.
    EXPECT_EQ(DrawCallsOf(Calls()), (std::vector<DrawCall>{{6, 0}, {98304, 0}, {300, 0}, {6, 0}}));
    // Only the vertices 16-bit indices can reach are uploaded.
    bool uploadedAllReachable = false;
    for (const TestSupport::GlCall& call : Calls()) {
        if (call.mName == "glBufferData" && call.mArgs[0] == std::to_string(GL_ARRAY_BUFFER)) {
            EXPECT_LE(std::atol(call.mArgs[1].c_str()), 65536L * 24);
            // The upper bound alone would also pass if only small uploads were made. This notes
            // that one upload reached the full 65,536 vertices of 24 bytes, the clipped form of
            // the 70,000.
            uploadedAllReachable = uploadedAllReachable || std::atol(call.mArgs[1].c_str()) == 65536L * 24;
        }
    }
    EXPECT_TRUE(uploadedAllReachable);
}

TEST_F(RendererTest, AnEmptyFrameDrawsNothing) {
    mRenderer.clearDrawStats();
    mRenderer.render();
    EXPECT_EQ(CountOf("glDrawElements"), 0u);
    // Not even an empty upload is made. The count is from after SetUp, so buffers prepared by
    // initGLView do not disturb it.
    EXPECT_EQ(CountOf("glBufferData"), 0u);
    EXPECT_EQ(mRenderer.getDrawnBatches(), 0u);
    EXPECT_EQ(mRenderer.getDrawnVertices(), 0u);
}

TEST_F(RendererTest, NothingIsDrawnBeforeTheGLViewButTheQueuesAreStillEmptied) {
    Renderer fresh;
    mRun.clear();
    fresh.addCommand(&Custom("early", 0.0f)->command);
    // Without a GL view the command is dropped, not put off. The second render, with a view, would
    // run it if it were still queued.
    fresh.render();
    EXPECT_TRUE(mRun.empty());
    fresh.initGLView();
    fresh.render();
    EXPECT_TRUE(mRun.empty()) << "the command of the frame before is gone";
}

TEST_F(RendererTest, AGroupDrawsItsQueueInPlaceSortedAmongItself) {
    // A group takes its queue id from the director's renderer, so the test has to use that one and
    // not the fixture's.
    Renderer* renderer = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->initGLView();
    palo2d::GroupCommand group;
    group.init(0.0f);
    renderer->addCommand(&Custom("before", 0.0f)->command);
    renderer->addCommand(&group);
    // From here to popGroup, added commands go to the group's queue. Their global order counts
    // only there, so \"group negative\" with -1 still runs after \"before\" with 0.
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(&Custom("group positive", 1.0f)->command);
    renderer->addCommand(&Custom("group negative", -1.0f)->command);
    renderer->addCommand(&Custom("group zero", 0.0f)->command);
    renderer->popGroup();
    renderer->addCommand(&Custom("after", 0.0f)->command);
    // Added last but run first: back in the main queue, its order of -2 puts it ahead of the group
    // and everything else.
    renderer->addCommand(&Custom("main negative", -2.0f)->command);
    renderer->render();
    const std::vector<std::string> expected = {"main negative", "before", "group negative", "group zero",
                                               "group positive", "after"};
    EXPECT_EQ(mRun, expected);
}

TEST_F(RendererTest, GroupIdsAreReusedLastReleasedFirst) {
    // Called for its effect: the director has to exist, or the groups below would get id 0.
    palo2d::DisplayLinkDirector::getInstance();
    int32_t first = 0;
    {
        palo2d::GroupCommand group;
        first = group.getRenderQueueID();
        EXPECT_GT(first, 0) << "queue 0 is the main queue";
        group.init(3.0f);
        EXPECT_EQ(group.getRenderQueueID(), first) << "init hands the id back and takes it again";
        // Destroyed before the first group, as locals go in reverse order. The first group's id is
        // thus the last one released, and the next group must receive it.
        palo2d::GroupCommand second;
        EXPECT_NE(second.getRenderQueueID(), first);
    }
    palo2d::GroupCommand again;
    EXPECT_EQ(again.getRenderQueueID(), first);

    // A node may keep its command after the director and its renderer are gone.
    auto outliving = std::make_unique<palo2d::GroupCommand>();
    const int32_t kept = outliving->getRenderQueueID();
    palo2d::DisplayLinkDirector::purgeDirector();
    outliving->init(1.0f);
    EXPECT_EQ(outliving->getRenderQueueID(), kept) << "its id comes back from the free list, not from the gone renderer";
    // Destroying the group must work without a director too, so the id is handed back while no
    // renderer exists.
    outliving.reset();
}

TEST_F(RendererTest, AGroupWithoutADirectorKeepsTheMainQueueAndIsNotDrawnInsideIt) {
    // Removes any director made earlier, so that the group really finds none when it is
    // constructed.
    palo2d::DisplayLinkDirector::purgeDirector();
    palo2d::GroupCommand orphan;
    EXPECT_EQ(orphan.getRenderQueueID(), 0);
    mRenderer.addCommand(&Custom("main", 0.0f)->command);
    mRenderer.addCommand(&orphan);
    mRenderer.render();
    // Id 0 names the queue being drawn. Drawing the group's queue would start the main queue again
    // from inside itself, so \"main\" has to run exactly once.
    EXPECT_EQ(mRun, std::vector<std::string>{"main"});
}

TEST_F(RendererTest, CustomCommandsInitialiseTheirOrderAnd3DFlag) {
    FakeCameraBridge camera;
    palo2d::CustomCommand command;
    command.execute();  // nothing set: nothing happens
    Mat4 transform;
    Mat4::createTranslation(0.0f, 0.0f, 4.0f, &transform);

    camera.mVisiting = true;
    command.init(2.0f, transform, RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getDepth(), 4.0f) << "the visiting camera's depth of the transform";

    camera.mVisiting = false;
    Mat4::createTranslation(0.0f, 0.0f, 9.0f, &transform);
    // The transform now has z = 9, and the depth of 4 from the first init shows that it was not
    // read.
    command.init(1.0f, transform, RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_EQ(command.getDepth(), 4.0f) << "no camera visits: the depth stays";

    command.setDrawOrder(-3.0f);
    // Changing the order alone touches neither the 3D flag nor the depth.
    EXPECT_EQ(command.getGlobalOrder(), -3.0f);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getDepth(), 4.0f);

    // This flag is not the 3D one, so init makes the command 2D again and resets its depth to 0,
    // even though the transform still has z = 9.
    command.init(0.0f, transform, palo2d::Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_FALSE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f);
}

TEST_F(RendererTest, VisibilityIsCheckedOnlyForTheRunningScenesDefaultCamera) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
    // Frame and design size are equal, so one world unit is one pixel and the positions below can
    // be read directly against a 100 x 100 screen.
    view->setFrameSize(100.0f, 100.0f);
    director->setOpenGLView(view);
    view->setDesignResolutionSize(100.0f, 100.0f, palo2d::ResolutionPolicy::SHOW_ALL);
    const palo2d::Size size(10.0f, 10.0f);
    Mat4 far;
    Mat4::createTranslation(-200.0f, -200.0f, 0.0f, &far);
    Mat4 inside;
    Mat4::createTranslation(40.0f, 40.0f, 0.0f, &inside);
    Mat4 overEdge;
    Mat4::createTranslation(-9.0f, 50.0f, 0.0f, &overEdge);
    Mat4 pastEdge;
    Mat4::createTranslation(-11.0f, 50.0f, 0.0f, &pastEdge);

    // Far off the screen but still reported visible: without a visiting default camera the check
    // does not cull, so callers draw too much rather than lose a node.
    EXPECT_TRUE(mRenderer.checkVisibility(far, size)) << "no camera visits";
    FakeCameraBridge camera;
    camera.mVisiting = true;
    camera.mIsDefault = false;
    EXPECT_TRUE(mRenderer.checkVisibility(far, size)) << "not the default camera";
    camera.mIsDefault = true;
    EXPECT_FALSE(mRenderer.checkVisibility(far, size));
    EXPECT_TRUE(mRenderer.checkVisibility(inside, size));
    // The screen widened by half the node's width (5) on each side takes a centre at x = -4, not
    // one at x = -6.
    EXPECT_TRUE(mRenderer.checkVisibility(overEdge, size));
    EXPECT_FALSE(mRenderer.checkVisibility(pastEdge, size));
}

} // namespace
