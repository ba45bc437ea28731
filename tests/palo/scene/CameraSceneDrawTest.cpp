// Cameras, the scene, the draw node and the stencil state manager on the shared 64 x 64 pbuffer:
// the director's window is the pbuffer, so the default camera maps points onto its pixels.
#include "../renderer/RendererPixelFixture.h"
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/RenderState.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Camera.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/Layer.h"
#include "palo/scene/Scene.h"
#include "palo/scene/StencilStateManager.h"
#include "support/ImageFileWriters.h"
#include "support/ModelFolder.h"
#include "support/RenderTimeProbe.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

using palo2d::Camera;
using palo2d::Color4F;
using palo2d::DrawNode;
using palo2d::Mat4;
using palo2d::Scene;
using palo2d::Vec2;
using palo2d::Vec3;
using PaloRendererTests::NearRgb;
using PaloRendererTests::Rgb;
using Director = palo2d::DisplayLinkDirector;

// Answers the visiting camera at each draw.
class CameraLogNode : public palo2d::Node {
public:
    // The node keeps the caller's pointer and does not own the vector, so the log must outlive the
    // frames that draw the node. The node itself is autoreleased: a scene has to take it before
    // the pool lets it go.
    static CameraLogNode* create(std::vector<Camera*>* log) {
        auto* node = new CameraLogNode();
        node->mLog = log;
        node->autorelease();
        return node;
    }
    // One entry is added per draw, whichever node makes it. A log shared by several nodes
    // therefore records the order of the cameras and how many nodes each one drew, but not which
    // node made an entry.
    void draw(palo2d::Renderer*, const Mat4&, uint32_t) override { mLog->push_back(Camera::getVisitingCamera()); }
    std::vector<Camera*>* mLog = nullptr;
};

// Fixture that ties the director singleton to the pixel fixture's surface. SetUp gives the
// director a window of the same size, tests build a scene, RenderFrame draws it, and the pixels
// are read back. GL state and the director outlive a single test, so tests that change either put
// it back.
class SceneOnPbufferTest : public PaloRendererTests::RendererPixelTest {
protected:
    // The scene graph's other tests put their own doubles in and take them out again; the
    // program cache is built (under the director) before the first test.
    static void SetUpTestSuite() {
        InstallBridges();
        RendererPixelTest::SetUpTestSuite();
    }
    static void InstallBridges() {
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
    }

    void SetUp() override {
        // Repeated before each test and ahead of the base set-up, because another suite may have
        // swapped the services since the suite's own set-up ran.
        InstallBridges();
        RendererPixelTest::SetUp();
        // A skip raised inside the base SetUp returns only from that function. Without this check
        // the lines below would go on to set up a director window for a test that is not going to
        // run.
        if (IsSkipped()) return;
        Director* director = Director::getInstance();
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("scene");
        view->setFrameSize(kWidth, kHeight);
        director->setOpenGLView(view);
        // Design size and frame size are equal, so the scale is 1 on both axes and one design unit
        // is one pixel. The pixel coordinates expected by the tests below rest on this.
        view->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
        director->setProjection(Director::Projection::_2D);
    }
    void TearDown() override {
        // The projection lives in the director, not in the test. Tests that switch to 3D are
        // undone here, before the base fixture takes its own state down.
        if (!IsSkipped()) Director::getInstance()->setProjection(Director::Projection::_2D);
        RendererPixelTest::TearDown();
    }

    // One frame of the scene through the test's renderer, on black. The scene enters first, as
    // the director makes it do: its cameras register then.
    void RenderFrame(Scene* scene) {
        // A scene drawn twice, or one the test has entered itself to look at its cameras, is
        // already running and must not be entered a second time.
        if (!scene->isRunning()) scene->onEnter();
        Clear(0, 0, 0);
        scene->render(mRenderer.get(), Mat4::IDENTITY, nullptr);
        // Runs what the scene's render has left queued. Command callbacks and probes run at render
        // time, so whatever they point to must still be alive here, and pixels are read after this
        // call.
        mRenderer->render();
    }

    static void ExpectMatrixNear(const Mat4& seen, const Mat4& expected) {
        // The tolerance is absolute and the same for each element. A failure prints the index into
        // the flat array of 16, where elements 8 to 10 are the third column.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen.m[i], expected.m[i], 1e-4f) << "element " << i;
    }

    // A program that draws its quad (attribute 0, "aPos") in plain red at the depth DEPTH (a GLSL
    // float literal): what it leaves red shows where the depth or stencil test let it through.
    static GLuint RedProbeProgram(const std::string& depth) {
        namespace gl = Zazi::palo2dx;
        // With w at 1.0 the literal is the clip-space depth, and the default depth range stores it
        // as (depth + 1) / 2: "-0.2" becomes 0.4 in the depth buffer and "0.0" becomes 0.5.
        const std::string vertex = "attribute vec2 aPos; void main() { gl_Position = vec4(aPos, " + depth + ", 1.0); }";
        const char* fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
        const GLuint probe = gl::glCreateProgram();
        for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vertex.c_str()}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = gl::glCreateShader(kind);
            gl::glShaderSource(shader, 1, &text, nullptr);
            gl::glCompileShader(shader);
            gl::glAttachShader(probe, shader);
            // Deleting an attached shader merely marks it. GL frees it along with the program, so
            // a caller that deletes the returned program has nothing else to release.
            gl::glDeleteShader(shader);
        }
        // An attribute binding takes effect at the next link, so it has to come before
        // glLinkProgram. DrawProbeOverTheWindow feeds index 0 without asking the program for a
        // location.
        gl::glBindAttribLocation(probe, 0, "aPos");
        gl::glLinkProgram(probe);
        return probe;
    }

    // The probe's quad over the whole viewport, under whatever depth and stencil tests are set.
    static void DrawProbeOverTheWindow(GLuint probe) {
        namespace gl = Zazi::palo2dx;
        gl::glUseProgram(probe);
        // With no array buffer bound, the pointer given below is read as an address in client
        // memory. With a buffer still bound, GL would take the same value as an offset into that
        // buffer.
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The corners run lower left, lower right, upper left, upper right, the order in which a
        // four-vertex strip covers the full clip square. The array is static, so attribute 0,
        // which stays enabled, still points at live memory after the return.
        static const float kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        gl::glEnableVertexAttribArray(0);
        gl::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        gl::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

// Follows one scene through both projections. In 2D the default camera must carry the plain
// orthographic matrix; after the switch to 3D it must carry a perspective one, while a camera
// added by hand keeps its own.
TEST_F(SceneOnPbufferTest, DefaultCamerasFollowTheDirectorsProjection) {
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1);
    Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(scene->getChildren()[0], camera);
    EXPECT_EQ(camera->getDepth(), 0);
    EXPECT_EQ(camera->getRenderOrder(), 127 * 256);
    EXPECT_EQ(scene->getContentSize().width, kWidth);
    EXPECT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(camera->getScene(), scene);

    Mat4 ortho;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &ortho);
    ExpectMatrixNear(camera->getProjectionMatrix(), ortho);
    // The view-projection matrix equals the projection alone, so in 2D the camera adds no view
    // transform. The point (64, 64) then reaches the clip corner (1, 1) and projects back onto
    // (64, 64).
    ExpectMatrixNear(camera->getViewProjectionMatrix(), ortho);
    const Vec2 corner = camera->projectGL(Vec3(kWidth, kHeight, 0));
    EXPECT_NEAR(corner.x, kWidth, 1e-3f);
    EXPECT_NEAR(corner.y, kHeight, 1e-3f);

    // A 3D projection: the scene's listener sets the default camera up again, added cameras stay.
    Camera* added = Camera::createPerspective(30, 1, 1, 100);
    // Held as a separate matrix, taken before the projection changes, so the later comparison is
    // with the old values and not with the camera's current ones.
    Mat4 addedProjection = added->getProjectionMatrix();
    scene->addChild(added);
    Director::getInstance()->setProjection(Director::Projection::_3D);
    const float zEye = Director::getInstance()->getZEye();
    Mat4 perspective;
    // The window is square, hence aspect 1. For a height of 64 to fill 60 degrees the eye stands
    // 32 / tan 30°, about 55.4, in front of the window plane, which puts the far plane near 87.4.
    Mat4::createPerspective(60, 1, 10, zEye + kHeight / 2.0f, &perspective);
    ExpectMatrixNear(camera->getProjectionMatrix(), perspective);
    ExpectMatrixNear(added->getProjectionMatrix(), addedProjection);
    EXPECT_NEAR(camera->getPositionZ(), zEye, 1e-3f);
    // Looking at the window's centre: the centre projects onto the screen's centre, a corner onto
    // the screen's corner (the eye distance makes the window fill the 60-degree view).
    const Vec2 centre = camera->projectGL(Vec3(kWidth / 2.0f, kHeight / 2.0f, 0));
    EXPECT_NEAR(centre.x, kWidth / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, kHeight / 2.0f, 1e-3f);
    const Vec2 top = camera->projectGL(Vec3(kWidth, kHeight, 0));
    EXPECT_NEAR(top.x, kWidth, 0.1f);
    EXPECT_NEAR(top.y, kHeight, 0.1f);
    // The identity transform places the measured origin on the window plane z = 0. The camera
    // looks straight at that plane, so the depth along its view axis is the eye distance even
    // though the origin is not at the screen's centre.
    EXPECT_NEAR(camera->getDepthInView(Mat4::IDENTITY), zEye, 1e-3f);
}

// Nodes and cameras are matched by bits: a node is drawn by a camera whose flag shares a bit with
// the node's mask. The shared log then shows both the order of the cameras and which pairs
// matched.
TEST_F(SceneOnPbufferTest, CamerasVisitInRenderOrderAndSkipNodesOutsideTheirMask) {
    Scene* scene = Scene::create();
    std::vector<Camera*> log;
    CameraLogNode* both = CameraLogNode::create(&log);
    // Mask 3 meets the default camera's bit 1 as well as the early camera's bit 2, so this node is
    // drawn twice a frame. The next node has bit 2 alone and is drawn once.
    both->setCameraMask(1 | 2, false);
    CameraLogNode* second = CameraLogNode::create(&log);
    second->setCameraMask(2, false);
    CameraLogNode* child = CameraLogNode::create(&log);
    second->addChild(child);  // mask 1: drawn by the default camera under a parent it skips
    scene->addChild(both);
    scene->addChild(second);
    Camera* early = Camera::createPerspective(60, 1, 1, 1000);  // depth -1: before the default
    early->setCameraFlag(2);
    early->setBackgroundBrush(nullptr);
    scene->addChild(early);
    Camera* hidden = Camera::createPerspective(60, 1, 1, 1000);
    // The flag shares a bit with every node's mask here, so being invisible is all that keeps this
    // camera from adding entries to the log.
    hidden->setCameraFlag(0xFFFF);
    hidden->setVisible(false);
    scene->addChild(hidden);
    // Entered by hand because the cameras register on entering and are examined before the first
    // frame. RenderFrame sees a running scene and does not enter it again.
    scene->onEnter();

    const auto& cameras = scene->getCameras();
    // The hidden camera counts too: registration does not depend on visibility. The default camera
    // comes last because its depth is 0 while the two perspective cameras start at -1.
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[2], scene->getDefaultCamera());

    RenderFrame(scene);
    Camera* main = scene->getDefaultCamera();
    // The early camera draws the nodes with masks 3 and 2. The default camera draws the node with
    // mask 3 and the child with mask 1, whose parent it passes over: skipping a node does not skip
    // the nodes below it.
    EXPECT_EQ(log, (std::vector<Camera*>{early, early, main, main}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    // Lifting the early camera's depth moves it after the default camera.
    early->setDepth(1);
    log.clear();
    RenderFrame(scene);
    // The camera was already registered when its depth changed, so the order must be settled again
    // before the next frame. Each camera draws the same two nodes as before; the pairs have merely
    // changed places.
    EXPECT_EQ(log, (std::vector<Camera*>{main, main, early, early}));

    // The default camera is a child of the scene, yet it survives the removal of the children.
    // Without it the scene would have nothing left to draw through.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren()[0], main);
    scene->onExit();
    // The camera is still a child at this point. The list is empty because leaving the scene takes
    // cameras off it, the counterpart of their registering in onEnter.
    EXPECT_EQ(scene->getCameras().size(), 0u);
}

// Casts a ray through a screen point and asks whether it meets a rectangle given in a node's own
// space. The same points must give the same answers under both projections, since both map the
// plane z = 0 onto the same pixels.
TEST_F(SceneOnPbufferTest, ScreenPointsHitRectanglesThroughTheCamera) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    palo2d::Node* node = palo2d::Node::create();
    node->setPosition(Vec2(10, 20));
    scene->addChild(node);
    // With the node at (10, 20) the rectangle covers x 10 to 40 and y 20 to 30 on the screen.
    const palo2d::Rect rect(0, 0, 30, 10);
    struct Case {
        Vec2 screen;
        bool inside;
    };
    for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        Director::getInstance()->setProjection(projection);
        // In node space the points are (5, 5) and (29, 9), both inside 30 by 10, then (-1, 5),
        // which is left of the rectangle, and (5, 11), which is above it.
        const Case cases[] = {{{15, 25}, true}, {{39, 29}, true}, {{9, 25}, false}, {{15, 31}, false}};
        for (const Case& c : cases) {
            Vec3 hit;
            EXPECT_EQ(palo2d::isScreenPointInRect(c.screen, camera, node->getWorldToNodeTransform(), rect, &hit),
                      c.inside)
                << c.screen.x << ", " << c.screen.y;
            // The hit point is checked for the misses as well: it is where the ray meets the
            // rectangle's plane, in node coordinates, whether or not that lies within the edges.
            // The tolerance leaves room for rounding in the perspective case.
            EXPECT_NEAR(hit.x, c.screen.x - 10, 0.05f);
            EXPECT_NEAR(hit.y, c.screen.y - 20, 0.05f);
        }
    }
    // Without a camera there is no ray, and a rectangle of zero width holds no point, so both
    // answers are false. The last argument may be null when the caller has no use for the hit
    // point.
    EXPECT_FALSE(palo2d::isScreenPointInRect(Vec2(15, 25), nullptr, Mat4::IDENTITY, rect, nullptr));
    EXPECT_FALSE(palo2d::isScreenPointInRect(Vec2(15, 25), camera, Mat4::IDENTITY, palo2d::Rect(0, 0, 0, 10), nullptr));
    // A rectangle seen edge on: the ray runs parallel to its plane.
    Mat4 edgeOn;
    // The quaternion holds the sine and cosine of 45 degrees, a quarter turn about the x axis. The
    // rectangle's plane, which faced the viewer, now contains the z direction.
    Mat4::createRotation(palo2d::Quaternion(0.7071068f, 0, 0, 0.7071068f), &edgeOn);
    // The loop above ended in 3D, where the ray through (15, 25) slants and would cross the turned
    // plane. In 2D the rays run along z, parallel to the plane, so there is no point of
    // intersection to find.
    Director::getInstance()->setProjection(Director::Projection::_2D);
    EXPECT_FALSE(palo2d::isScreenPointInRect(Vec2(15, 25), camera, edgeOn, rect, nullptr));
}

// Counts the vertices each shape adds to the node's triangle buffer. A polygon of n corners adds
// 3(n - 2) for its fill and, when its border can be seen, 6n more: two triangles for each edge.
TEST_F(SceneOnPbufferTest, DrawNodeGeometryGrowsAsLaidDown) {
    DrawNode* node = DrawNode::create(3);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTriangleVertexCapacity(), 512);
    const Vec2 triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    node->drawPolygon(triangle, 3, Color4F(1, 0, 0, 1), 1.0f, Color4F(0, 1, 0, 1));
    // Three for the fill and 3 × 6 = 18 for the border make 21.
    EXPECT_EQ(node->getTriangleVertexCount(), 21);
    for (float width : {0.0f, 1.0f}) {
        const float alpha = width > 0 ? 0.0f : 1.0f;  // no width, or an invisible border
        node->drawPolygon(triangle, 3, Color4F(1, 0, 0, 1), width, Color4F(0, 1, 0, alpha));
    }
    // Neither polygon has a border to show, one for want of width and the other for want of alpha,
    // so each adds the 3 vertices of its fill: 21 + 3 + 3 = 27.
    EXPECT_EQ(node->getTriangleVertexCount(), 27);
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    node->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 2.0f, Color4F(0, 1, 0, 1));
    // The square adds 6 for its fill and 4 × 6 = 24 for its border, so 27 + 30 = 57.
    EXPECT_EQ(node->getTriangleVertexCount(), 57);
    // The border straddles the edges: its first vertex lies off the first corner by the border
    // width on both axes, its outer partner as far on the other side.
    const palo2d::V2F_C4B_T2F* border = node->getTriangleVertices() + 27 + 6;
    // The pointer skips the 27 vertices of the three triangles and the 6 of the square's own fill,
    // and so stands on the first border vertex. The corner is (0, 0) and the width 2, giving (-2,
    // -2) here and (2, 2) on the inner side.
    EXPECT_NEAR(border[0].vertices.x, -2.0f, 1e-4f);
    EXPECT_NEAR(border[0].vertices.y, -2.0f, 1e-4f);
    EXPECT_NEAR(border[4].vertices.x, 2.0f, 1e-4f);
    EXPECT_NEAR(border[4].vertices.y, 2.0f, 1e-4f);
    // A width other than the 3 given to create, so that the check after clear shows the width
    // going back to its starting value along with the geometry being dropped.
    node->setLineWidth(7);
    node->drawLine(Vec2(0, 0), Vec2(1, 1), Color4F(1, 1, 1, 1));
    node->clear();
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(node->getLineVertexCount(), 0);
    EXPECT_EQ(node->getLineWidth(), 3);
    // The statistics add up across draws, so they are emptied first and the batch count below
    // belongs to this one draw.
    mRenderer->clearDrawStats();
    node->draw(mRenderer.get(), Mat4::IDENTITY, 0);
    mRenderer->render();
    EXPECT_EQ(mRenderer->getDrawnBatches(), 0u) << "nothing queued after clear";

    DrawNode* big = DrawNode::create(1);
    // 202 corners make 200 triangles, or 600 vertices, more than the 512 the buffer starts with. A
    // single shape therefore has to enlarge it.
    std::vector<Vec2> fan(202);
    for (size_t i = 0; i < fan.size(); ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(fan.size());
        fan[i] = Vec2(std::cos(a), std::sin(a));
    }
    big->drawPolygon(fan.data(), static_cast<int>(fan.size()), Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    EXPECT_EQ(big->getTriangleVertexCount(), 600);
    // The capacity grows by the size of the request, 512 + 600 = 1112, and not just by the 88
    // vertices that were short.
    EXPECT_EQ(big->getTriangleVertexCapacity(), 1112);
}

TEST_F(SceneOnPbufferTest, ASceneDrawsLinesPolygonsCirclesAndDotsWhereTheyLie) {
    Scene* scene = Scene::create();
    DrawNode* node = DrawNode::create(1);
    scene->addChild(node);
    // Shapes are given in the node's space, so 4 has to be added to their coordinates to find the
    // pixels read below.
    node->setPosition(Vec2(4, 4));
    // A red square with a green border, lower left.
    const Vec2 square[4] = {{4, 4}, {20, 4}, {20, 20}, {4, 20}};
    // On the screen the edges lie at 8 and 24. The border reaches 2 to each side of them, covering
    // 6 to 10 and 22 to 26, which leaves the red showing from 10 to 22.
    node->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 2.0f, Color4F(0, 1, 0, 1));
    // A blue circle (a 32-gon) upper right.
    std::vector<Vec2> circle(32);
    for (size_t i = 0; i < circle.size(); ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 32.0f;
        circle[i] = Vec2(44 + 10 * std::cos(a), 44 + 10 * std::sin(a));
    }
    // The circle's centre lands on (48, 48) with radius 10. Pixel (56, 56) is about 12 away along
    // the diagonal, so it is outside the circle though inside the square around it.
    node->drawPolygon(circle.data(), 32, Color4F(0, 0, 1, 1), 0, Color4F(0, 0, 0, 0));
    // A dot: a tiny white square.
    const Vec2 dot[4] = {{50, 6}, {52, 6}, {52, 8}, {50, 8}};
    node->drawPolygon(dot, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    // A white horizontal line across the middle, and a half-transparent yellow square over the
    // red one's right half.
    node->drawLine(Vec2(0, 30.5f), Vec2(56, 30.5f), Color4F(1, 1, 1, 1));
    const Vec2 veil[4] = {{16, 8}, {28, 8}, {28, 14}, {16, 14}};
    // Laid down after the red square, because blending takes what is already there. It covers x 20
    // to 32 and y 12 to 18 on the screen: pixel (21, 14) mixes with red to (255, 128, 0), and (30,
    // 14), beyond the border, mixes with black to (128, 128, 0).
    node->drawPolygon(veil, 4, Color4F(1, 1, 0, 0.5f), 0, Color4F(0, 0, 0, 0));

    RenderFrame(scene);
    Shot("draw_node_scene");
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Counting()->Count("glDrawArrays"), 2) << "one call for every triangle, one for every line";
    EXPECT_TRUE(NearRgb(Pixel(14, 18), {255, 0, 0})) << "square's inside, moved by the node";
    EXPECT_TRUE(NearRgb(Pixel(8, 8), {0, 255, 0})) << "square's border";
    EXPECT_TRUE(NearRgb(Pixel(6, 14), {0, 255, 0})) << "border outside the edge too";
    EXPECT_TRUE(NearRgb(Pixel(48, 48), {0, 0, 255})) << "circle";
    EXPECT_TRUE(NearRgb(Pixel(56, 56), {0, 0, 0})) << "outside the circle's round edge";
    EXPECT_TRUE(NearRgb(Pixel(55, 11), {255, 255, 255})) << "dot";
    EXPECT_TRUE(NearRgb(Pixel(30, 34), {255, 255, 255})) << "line";
    EXPECT_TRUE(NearRgb(Pixel(30, 38), {0, 0, 0})) << "off the line";
    EXPECT_TRUE(NearRgb(Pixel(21, 14), {255, 128, 0}, 4)) << "half yellow over red";
    EXPECT_TRUE(NearRgb(Pixel(30, 14), {128, 128, 0}, 4)) << "half yellow over black";
}

// A colour layer blended by its alpha with every corner at alpha 0 leaves every pixel as it is,
// so it is not drawn at all; any other colour layer is drawn and seen.
TEST_F(SceneOnPbufferTest, AColourLayerAtAlphaZeroIsDrawnOnlyWhereItsBlendStillAddsColour) {
    struct Case {
        const char* mWhat;
        palo2d::BlendFunc mBlend;
        GLubyte mStartAlpha, mEndAlpha;
        bool mGradient;
        // Whether the upper layer makes a draw call of its own. The red layer below accounts for
        // one call, so the count expected is 2 or 1.
        bool mDrawn;
        Rgb mSeen;
    };
    // The last row shows why alpha 0 is not reason enough to leave a layer out. The premultiplied
    // blend adds the source colour unscaled and keeps 1 - 0 of what lies below, so green lands on
    // red and gives yellow.
    const Case cases[] = {
        {"blended by its alpha, alpha 0", palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0, 0, false, false, {255, 0, 0}},
        {"blended by its alpha, alpha 255", palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, 255, 255, false, true, {0, 255, 0}},
        {"a gradient with one end seen", palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0, 255, true, true, {0, 255, 0}},
        {"a gradient clear at both ends", palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0, 0, true, false, {255, 0, 0}},
        {"premultiplied: its colour is added", palo2d::BlendFunc::ALPHA_PREMULTIPLIED, 0, 0, false, true, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Scene* scene = Scene::create();
        scene->addChild(palo2d::LayerColor::create(palo2d::Color4B(255, 0, 0, 255), kWidth, kHeight));
        palo2d::LayerColor* over =
            c.mGradient ? palo2d::LayerGradient::create(palo2d::Color4B(0, 255, 0, c.mStartAlpha),
                                                        palo2d::Color4B(0, 255, 0, c.mEndAlpha))
                        : palo2d::LayerColor::create(palo2d::Color4B(0, 255, 0, c.mStartAlpha), kWidth, kHeight);
        // The cast yields null for the plain layers, which got their size when created. The
        // gradient was created without one and takes its size and direction here.
        if (auto* gradient = dynamic_cast<palo2d::LayerGradient*>(over)) {
            gradient->setContentSize(palo2d::Size(kWidth, kHeight));
            // Running left to right, the gradient has an alpha of about 249 at the pixel read near
            // the right edge. Green is then 249 and about 6 of the red remains, within the
            // tolerance of 8.
            gradient->setVector(Vec2(1, 0));
        }
        over->setBlendFunc(c.mBlend);
        scene->addChild(over);
        // The call count carries over from one case to the next, so it is emptied once the scene
        // is built and just before its frame.
        Counting()->Reset();
        RenderFrame(scene);
        EXPECT_EQ(Counting()->Count("glDrawArrays"), c.mDrawn ? 2 : 1);
        // The gradient runs from its start on the left to its end on the right.
        EXPECT_TRUE(NearRgb(Pixel(kWidth - 2, kHeight / 2), c.mSeen, 8));
    }
}

// A colour layer made while no GL context is current (a scene built before its window exists)
// leaves the colour program unbuilt rather than broken: a layer of the context that comes next
// draws its colour, and GL refuses none of its calls.
TEST_F(SceneOnPbufferTest, AColourLayerMadeWithNoContextLeavesTheNextContextsLayersDrawing) {
    // Programs already in the cache would serve the layer made below without any building.
    // Dropping the cache, while the context is still current, makes that layer ask for a program
    // at a time when none can be built.
    palo2d::GLProgramCache::destroyInstance();
    const TestSupport::EglContext& context = TestSupport::EglContext::Shared();
    context.ReleaseCurrent();
    // The result is not kept. What matters is what creating the layer leaves in the program cache
    // for the next layer to find.
    palo2d::LayerColor::create(palo2d::Color4B(0, 0, 255, 255), kWidth, kHeight);
    context.MakeCurrent();
    // glGetError hands out one recorded error at a time, so it is called until none is left. An
    // error from before this point would otherwise be blamed on the layer drawn below.
    while (Zazi::palo2dx::glGetError() != GL_NO_ERROR) {
    }
    Scene* scene = Scene::create();
    scene->addChild(palo2d::LayerColor::create(palo2d::Color4B(0, 255, 0, 255), kWidth, kHeight));
    RenderFrame(scene);
    EXPECT_TRUE(NearRgb(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0}, 2));
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A colour layer leaves out the pixels that a covering layer queued after it will overwrite
// whatever lies there: opaque, unturned, with a blend that keeps nothing below at alpha 1. A
// probe drawn between the two reads the middle; the finished frame is the same either way.
TEST_F(SceneOnPbufferTest, AColourLayerLeavesOutOnlyThePixelsItsCoverWillOverwrite) {
    struct Case {
        const char* mWhat;
        GLubyte mCoverAlpha;
        palo2d::BlendFunc mCoverBlend;
        bool mCoverFirst;
        // Whether the layer is expected to leave its middle undrawn. It concerns what lies there
        // before the cover is drawn, while the colour below is that of the finished frame.
        bool mCovered;
        Rgb mMiddle;
    };
    const palo2d::BlendFunc additive{GL_ONE, GL_ONE};
    // Three rows fail one condition each. At alpha 254 one part in 255 of the blue shows through,
    // giving (0, 254, 1); the additive blend keeps the whole blue; and a cover queued earlier
    // cannot repaint what the layer leaves out.
    const Case cases[] = {
        {"opaque, blended by its alpha", 255, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, false, true, {0, 255, 0}},
        {"opaque, premultiplied", 255, palo2d::BlendFunc::ALPHA_PREMULTIPLIED, false, true, {0, 255, 0}},
        {"below full alpha", 254, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, false, false, {0, 254, 1}},
        {"additive", 255, additive, false, false, {0, 255, 255}},
        {"queued before the layer", 255, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, true, false, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Scene* scene = Scene::create();
        // The layer spans 8 to 56 on both axes and the cover 16 to 48, leaving a band 8 pixels
        // wide all round that must still be drawn.
        palo2d::LayerColor* frame = palo2d::LayerColor::create(palo2d::Color4B(0, 0, 255, 255), 48, 48);
        frame->setPosition(Vec2(8, 8));
        palo2d::LayerColor* cover = palo2d::LayerColor::create(palo2d::Color4B(0, 255, 0, c.mCoverAlpha), 32, 32);
        cover->setPosition(Vec2(16, 16));
        cover->setBlendFunc(c.mCoverBlend);
        Rgb seen{0, 0, 0};
        // The callback runs at its place in the drawing order and reads the surface as it stands
        // then. It writes through a reference, so the variable has to outlive both frames.
        auto* probe = TestSupport::RenderTimeProbe::create([&seen] { seen = Pixel(32, 32); });
        if (c.mCoverFirst) scene->addChild(cover);
        scene->addChild(frame);
        scene->addChild(probe);
        if (!c.mCoverFirst) scene->addChild(cover);
        frame->setCoveringLayer(cover);
        RenderFrame(scene);
        // Black is the clear colour, so it shows that the layer put nothing there. Blue means the
        // layer was drawn in full.
        EXPECT_TRUE(NearRgb(seen, c.mCovered ? Rgb{0, 0, 0} : Rgb{0, 0, 255}, 2)) << "the middle under the cover";
        EXPECT_TRUE(NearRgb(Pixel(32, 32), c.mMiddle, 2)) << "the middle";
        // One point for each side of the band: the lower corner, right, top and left.
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{53, 32}, std::pair{32, 53}, std::pair{12, 40}})
            EXPECT_TRUE(NearRgb(Pixel(x, y), {0, 0, 255}, 2)) << "the band at " << x << ", " << y;
        EXPECT_TRUE(NearRgb(Pixel(4, 4), {0, 0, 0})) << "outside the layer";
        // The cover holds for one draw only.
        RenderFrame(scene);
        // The covering layer is not named again for this frame, so the layer draws its middle even
        // in the rows where it was left out before. A caller has to set the cover anew for each
        // frame.
        EXPECT_TRUE(NearRgb(seen, {0, 0, 255}, 2)) << "the next frame";
    }
}

// A colour layer at alpha 1 in every corner, under a blend that then keeps nothing of what lies
// below, is drawn with blending off (the software renderer fills such pixels without reading the
// window back); any other layer keeps its blend. The pixels are the blend's either way.
TEST_F(SceneOnPbufferTest, AnOpaqueColourLayerDrawsWithBlendingOffAndTheSamePixels) {
    struct Case {
        const char* mWhat;
        GLubyte mStartAlpha;
        GLubyte mEndAlpha;
        palo2d::BlendFunc mBlend;
        bool mBlended;
        Rgb mMiddle;
    };
    const palo2d::BlendFunc additive{GL_ONE, GL_ONE};
    // This blend also keeps nothing below at alpha 1, but it multiplies the source by zero, so the
    // right result is black. With blending off the layer's green would show instead, which is why
    // the source factor counts as well as the destination factor.
    const palo2d::BlendFunc erasing{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
    // Over blue, alpha 254 gives (0, 254, 1) and alpha 128 gives (0, 128, 127). A gradient from
    // 255 to 0 is at about 128 in its middle whichever way it runs, so that row expects the same
    // colour.
    const Case cases[] = {
        {"opaque, blended by its alpha", 255, 255, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, false, {0, 255, 0}},
        {"opaque, premultiplied", 255, 255, palo2d::BlendFunc::ALPHA_PREMULTIPLIED, false, {0, 255, 0}},
        {"a hair below full alpha", 254, 254, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, true, {0, 254, 1}},
        {"half alpha", 128, 128, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, true, {0, 128, 127}},
        {"one end of the gradient clear", 255, 0, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED, true, {0, 128, 127}},
        {"additive", 255, 255, additive, true, {0, 255, 255}},
        {"a source factor that drops the layer's colour", 255, 255, erasing, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Scene* scene = Scene::create();
        scene->addChild(palo2d::LayerColor::create(palo2d::Color4B(0, 0, 255, 255), kWidth, kHeight));
        // A gradient serves every row. With equal alphas at both ends it is one flat colour, so
        // the rows differ in their numbers and not in how the layer is made.
        palo2d::LayerGradient* layer = palo2d::LayerGradient::create(palo2d::Color4B(0, 255, 0, c.mStartAlpha),
                                                                     palo2d::Color4B(0, 255, 0, c.mEndAlpha));
        layer->setContentSize(palo2d::Size(kWidth, kHeight));
        layer->setBlendFunc(c.mBlend);
        scene->addChild(layer);
        // Starts as the wrong answer, so the check fails if the probe is not run.
        bool blended = !c.mBlended;
        // Added after the layer, the probe finds the blend switch as the layer's draw left it.
        // Asking after the frame could pick up a later change.
        scene->addChild(TestSupport::RenderTimeProbe::create(
            [&blended] { blended = Zazi::palo2dx::glIsEnabled(GL_BLEND) != GL_FALSE; }));
        RenderFrame(scene);
        EXPECT_EQ(blended, c.mBlended) << "blending at the layer's draw";
        EXPECT_TRUE(NearRgb(Pixel(kWidth / 2, kHeight / 2), c.mMiddle, 1)) << "the middle";
    }
}

TEST_F(SceneOnPbufferTest, TheDirectorsFrameDrawsItsRunningSceneThroughTheDefaultCamera) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    DrawNode* node = DrawNode::create(1);
    const Vec2 band[4] = {{0, 16}, {64, 16}, {64, 32}, {0, 32}};
    node->drawPolygon(band, 4, Color4F(0, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    scene->addChild(node);
    // This frame goes through the director's own renderer and main loop, not through RenderFrame.
    // The sky box test looks for a running scene and makes one only if no earlier test, such as
    // this, has left it.
    director->runWithScene(scene);
    director->startAnimation();
    director->mainLoop();
    Shot("director_frame");
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(NearRgb(Pixel(32, 24), {0, 255, 255}));
    EXPECT_TRUE(NearRgb(Pixel(32, 40), {0, 0, 0}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr) << "no camera visits after the frame";
}

// Sets GL to a known state, lets the brush draw, and reads the state back from GL itself. The
// brush has to return what it found, not a fixed set of defaults.
TEST_F(SceneOnPbufferTest, TheDepthBrushLeavesColourAndDepthStateAsItFoundThem) {
    namespace gl = Zazi::palo2dx;
    palo2d::CameraBackgroundDepthBrush* brush = palo2d::CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), palo2d::CameraBackgroundBrush::BrushType::DEPTH);
    struct Row {
        bool depthTest;
        GLenum func;
        bool depthWrite;
    };
    // The two rows differ in all three settings, so a brush that put back constants would fail at
    // least one of them.
    for (const Row& row : {Row{false, GL_LESS, true}, Row{true, GL_LEQUAL, false}}) {
        // Red, so that any colour written by the brush would show in the pixel read below.
        Clear(1, 0, 0);
        if (row.depthTest) gl::glEnable(GL_DEPTH_TEST); else gl::glDisable(GL_DEPTH_TEST);
        gl::glDepthFunc(row.func);
        gl::glDepthMask(row.depthWrite ? GL_TRUE : GL_FALSE);
        brush->drawBackground(nullptr);
        EXPECT_EQ(gl::glIsEnabled(GL_DEPTH_TEST) != GL_FALSE, row.depthTest);
        GLint func = 0;
        gl::glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(static_cast<GLenum>(func), row.func);
        GLboolean write = GL_FALSE;
        gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
        EXPECT_EQ(write != GL_FALSE, row.depthWrite);
        GLboolean colour[4] = {};
        gl::glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        // A colour mask left off would hide whatever is drawn afterwards without raising a GL
        // error, so it is checked separately from the pixel.
        EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3]);
        EXPECT_TRUE(NearRgb(Pixel(32, 32), {255, 0, 0})) << "the quad wrote no colour";
        EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The second row leaves the depth test on and depth writes off. The context is shared, so the
    // settings are put back for the next test.
    gl::glDisable(GL_DEPTH_TEST);
    gl::glDepthFunc(GL_LESS);
    gl::glDepthMask(GL_TRUE);
}

// The depth the brush writes reaches every pixel of the viewport inside the scissor box, and no
// other: a red probe drawn at a depth between the brush's and the buffer's old one passes the
// depth test exactly where the brush wrote.
TEST_F(SceneOnPbufferTest, TheDepthBrushWritesItsDepthOverTheViewportInsideTheScissorBox) {
    namespace gl = Zazi::palo2dx;
    palo2d::CameraBackgroundDepthBrush* brush = palo2d::CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    // The probe's depth is stored as 0.4. It lies behind the 0.25 the buffer is filled with and in
    // front of what the brush writes, 0.5 for a depth of 0.0 and 1.0 for 1.0.
    const GLuint probe = RedProbeProgram("-0.2");
    struct Row {
        float depth;
        GLint viewport[4];
        bool scissor;
        GLint box[4];
        // An outside x of -1 means that the row covers the whole window and has no pixel to check
        // outside.
        int insideX, insideY, outsideX, outsideY;
    };
    constexpr int w = kWidth;
    constexpr int h = kHeight;
    // The last two rows share an overlap of x 16 to 48 and y 16 to 48. One checks (15, 16), inside
    // the scissor box but left of the viewport; the other checks (32, 15), inside the viewport but
    // below the box.
    const Row rows[] = {
        {1.0f, {0, 0, w, h}, false, {0, 0, 0, 0}, 1, 1, -1, -1},
        {0.0f, {0, 0, w / 2, h}, false, {0, 0, 0, 0}, w / 2 - 1, h / 2, w / 2, h / 2},
        {0.0f, {0, 0, w, h}, true, {0, 0, w, h / 2}, w / 2, h / 2 - 1, w / 2, h / 2},
        {1.0f, {w / 4, 0, w / 2, h}, true, {0, h / 4, w, h / 2}, w / 4, h / 4, w / 4 - 1, h / 4},
        {1.0f, {w / 4, 0, w / 2, h}, true, {0, h / 4, w, h / 2}, w / 2, h / 2, w / 2, h / 4 - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("depth " + std::to_string(row.depth) + " viewport x " + std::to_string(row.viewport[0]) +
                     " scissor " + std::to_string(row.scissor));
        // The row before may have left a smaller viewport and a scissor box. glClear obeys the
        // box, so the old depth would not reach the whole buffer if it stayed on.
        gl::glViewport(0, 0, w, h);
        gl::glDisable(GL_SCISSOR_TEST);
        Clear(0, 0, 0);
        // glClear writes depth only while the depth mask is on.
        gl::glDepthMask(GL_TRUE);
        gl::glClearDepthf(0.25f);
        gl::glClear(GL_DEPTH_BUFFER_BIT);
        // The clear depth is GL state as well. It goes back to 1.0 once the buffer is filled, so
        // that later clears do not write 0.25.
        gl::glClearDepthf(1.0f);
        gl::glViewport(row.viewport[0], row.viewport[1], row.viewport[2], row.viewport[3]);
        if (row.scissor) {
            gl::glEnable(GL_SCISSOR_TEST);
            gl::glScissor(row.box[0], row.box[1], row.box[2], row.box[3]);
        }
        brush->setDepth(row.depth);
        brush->drawBackground(nullptr);
        EXPECT_EQ(gl::glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE, row.scissor) << "the scissor test as it was";
        GLint box[4] = {};
        gl::glGetIntegerv(GL_SCISSOR_BOX, box);
        // The box is 64 wide in each scissored row while the viewport is 32 wide in two of them. A
        // box narrowed to the viewport and left that way would read 32 here.
        if (row.scissor) EXPECT_EQ(box[2], row.box[2]) << "the scissor box as it was";

        // The probe must reach the pixels outside the brush's area too, or they would stay black
        // whatever depth they hold.
        gl::glViewport(0, 0, w, h);
        gl::glDisable(GL_SCISSOR_TEST);
        gl::glEnable(GL_DEPTH_TEST);
        gl::glDepthFunc(GL_LESS);
        gl::glDepthMask(GL_FALSE);
        gl::glDisable(GL_BLEND);
        DrawProbeOverTheWindow(probe);
        gl::glDisable(GL_DEPTH_TEST);
        gl::glDepthMask(GL_TRUE);
        // Red means the stored depth is greater than the probe's 0.4, so the brush has replaced
        // the old 0.25 at this pixel.
        EXPECT_TRUE(NearRgb(Pixel(row.insideX, row.insideY), {255, 0, 0})) << "the brush's depth is missing";
        if (row.outsideX >= 0) EXPECT_TRUE(NearRgb(Pixel(row.outsideX, row.outsideY), {0, 0, 0})) << "depth written outside";
        EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // GL only marks a program for deletion while it is in use. It is released first, so that
    // deleting it frees it and its shaders at once.
    gl::glUseProgram(0);
    gl::glDeleteProgram(probe);
    gl::glDepthFunc(GL_LESS);
    gl::glViewport(0, 0, w, h);
}

// Where every stencil bit is writable the brush's clear takes the stencil with the depth (the
// buffer's words filled rather than merged), inside the viewport and the scissor box only; under
// a write mask that keeps bits, the stencil stays as it was. A red probe drawn where the stencil
// holds the clear value shows which pixels were cleared.
TEST_F(SceneOnPbufferTest, TheDepthBrushClearsTheStencilWithItsDepthOnlyWhereEveryBitIsWritable) {
    namespace gl = Zazi::palo2dx;
    palo2d::CameraBackgroundDepthBrush* brush = palo2d::CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(brush, nullptr);
    const GLuint probe = RedProbeProgram("0.0");
    constexpr int w = kWidth;
    constexpr int h = kHeight;
    struct Row {
        GLuint writeMask;
        bool scissor;
        // Concerns the stencil alone. A row that expects false is one where some stencil bit may
        // not be written.
        bool cleared;  // at the pixel inside the box
        int insideX, insideY, outsideX, outsideY;
    };
    const Row rows[] = {
        {0xFF, false, true, w / 2, h / 2, -1, -1},
        {0x0F, false, false, w / 2, h / 2, -1, -1},
        {0xFE, false, false, w / 2, h / 2, -1, -1},
        {0xFF, true, true, w / 2, h / 2 - 1, w / 2, h / 2},
    };
    // The old value is not 0, so the probe passes only where it was replaced. Its lowest bit is 0,
    // so under the mask 0xFE a clear that went ahead would leave 0 and turn the pixel red.
    constexpr GLint kOld = 0x5A;
    for (const Row& row : rows) {
        SCOPED_TRACE("write mask " + std::to_string(row.writeMask) + " scissor " + std::to_string(row.scissor));
        gl::glViewport(0, 0, w, h);
        gl::glDisable(GL_SCISSOR_TEST);
        Clear(0, 0, 0);
        // glClear obeys the stencil write mask, and the row before may have narrowed it. With all
        // eight bits writable, the old value arrives whole.
        gl::glStencilMask(0xFF);
        gl::glClearStencil(kOld);
        gl::glClear(GL_STENCIL_BUFFER_BIT);
        // Goes back to 0 before the brush draws; 0 is the value the probe looks for.
        gl::glClearStencil(0);
        if (row.scissor) {
            gl::glEnable(GL_SCISSOR_TEST);
            gl::glScissor(0, 0, w, h / 2);
        }
        gl::glStencilMask(row.writeMask);
        brush->drawBackground(nullptr);
        GLint writeMask = 0;
        gl::glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        // The low eight bits are compared, since those are the ones the rows set.
        EXPECT_EQ(static_cast<GLuint>(writeMask) & 0xFFu, row.writeMask) << "the stencil write mask as it was";

        gl::glStencilMask(0xFF);
        gl::glDisable(GL_SCISSOR_TEST);
        gl::glDisable(GL_DEPTH_TEST);
        gl::glDisable(GL_BLEND);
        gl::glEnable(GL_STENCIL_TEST);
        // The probe is drawn where the stencil is exactly 0. The KEEP operations below let it read
        // the stencil without changing it.
        gl::glStencilFunc(GL_EQUAL, 0, 0xFF);
        gl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        DrawProbeOverTheWindow(probe);
        gl::glDisable(GL_STENCIL_TEST);
        gl::glStencilFunc(GL_ALWAYS, 0, 0xFF);
        const Rgb inside = row.cleared ? Rgb{255, 0, 0} : Rgb{0, 0, 0};
        EXPECT_TRUE(NearRgb(Pixel(row.insideX, row.insideY), inside))
            << (row.cleared ? "the stencil was kept" : "stencil bits the write mask keeps were cleared");
        if (row.outsideX >= 0)
            EXPECT_TRUE(NearRgb(Pixel(row.outsideX, row.outsideY), {0, 0, 0})) << "stencil cleared outside the scissor box";
        EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    gl::glUseProgram(0);
    gl::glDeleteProgram(probe);
    gl::glStencilMask(0xFF);
    // Leaves zeros behind for the tests that follow. The scissor test is off and the clear value
    // is 0 by now, so this reaches the whole buffer.
    gl::glClear(GL_STENCIL_BUFFER_BIT);
}

// The stencil state of GL, read back.
struct StencilState {
    GLint enabled, writeMask, func, ref, valueMask, fail, depthFail, depthPass;
    GLboolean depthWrite;
    bool operator==(const StencilState& o) const {
        return enabled == o.enabled && writeMask == o.writeMask && func == o.func && ref == o.ref &&
               valueMask == o.valueMask && fail == o.fail && depthFail == o.depthFail && depthPass == o.depthPass &&
               depthWrite == o.depthWrite;
    }
};

// These queries report the front-face values. The setters used here change both faces together, so
// the front face speaks for both.
StencilState ReadStencilState() {
    namespace gl = Zazi::palo2dx;
    StencilState s{};
    s.enabled = gl::glIsEnabled(GL_STENCIL_TEST);
    gl::glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
    gl::glGetIntegerv(GL_STENCIL_FUNC, &s.func);
    gl::glGetIntegerv(GL_STENCIL_REF, &s.ref);
    gl::glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
    gl::glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
    gl::glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
    gl::glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
    gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
    return s;
}

// A stencil manager claims a level in onBeforeVisit, goes from writing the shape to testing
// against it in onAfterDrawStencil, and gives the level back in onAfterVisit. Nested managers must
// finish in the reverse of the order in which they began.
TEST_F(SceneOnPbufferTest, NestedStencilLevelsTakeOneBitEachAndGiveEveryStateBack) {
    namespace gl = Zazi::palo2dx;
    struct Before {
        bool stencilOn;
        GLenum func;
        GLint ref;
        GLuint mask;
        GLenum fail;
        bool depthWrite;
    };
    // The second row differs from the first in each setting, so state put back to defaults, and
    // not to what was found, would show.
    const Before rows[] = {{false, GL_ALWAYS, 0, 0xFF, GL_KEEP, true}, {true, GL_LEQUAL, 3, 0x0F, GL_INCR, false}};
    for (const Before& row : rows) {
        if (row.stencilOn) gl::glEnable(GL_STENCIL_TEST); else gl::glDisable(GL_STENCIL_TEST);
        gl::glStencilFunc(row.func, row.ref, row.mask);
        gl::glStencilOp(row.fail, GL_KEEP, row.fail);
        gl::glStencilMask(row.mask);
        gl::glDepthMask(row.depthWrite ? GL_TRUE : GL_FALSE);
        const StencilState before = ReadStencilState();

        palo2d::StencilStateManager outer;
        palo2d::StencilStateManager inner;
        outer.onBeforeVisit();
        // Level 0 owns bit 0. This mask holds a level's own bit and those of the levels around it,
        // so it is 1 here and 1 | 2 = 3 for the inner level, whose content has to pass both
        // shapes.
        EXPECT_EQ(outer.getMaskLayerLe(), 1u);
        // The level counter is shared by all managers. It rests at -1 with none active, so the
        // first one to begin takes level 0.
        EXPECT_EQ(palo2d::StencilStateManager::getCurrentLayer(), 0);
        GLboolean depthWrite = GL_TRUE;
        gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(depthWrite, GL_FALSE) << "the shape writes no depth";
        outer.onAfterDrawStencil();
        // Begun after the outer shape is finished and before the outer visit ends, as a clipped
        // node inside another's content would be.
        inner.onBeforeVisit();
        EXPECT_EQ(inner.getMaskLayerLe(), 3u);
        GLint writeMask = 0;
        gl::glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        EXPECT_EQ(writeMask, 2) << "the second level writes only bit 1";
        inner.onAfterDrawStencil();
        inner.onAfterVisit();
        // Each manager puts back the state it found on beginning. The inner one hands back the
        // outer one's settings, and this call then hands back the row's.
        outer.onAfterVisit();
        EXPECT_EQ(palo2d::StencilStateManager::getCurrentLayer(), -1);
        EXPECT_TRUE(ReadStencilState() == before);
        EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The managers have faithfully restored the second row's unusual settings, so the shared
    // context is set back by hand.
    gl::glDisable(GL_STENCIL_TEST);
    gl::glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFF);
    gl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl::glStencilMask(0xFFFFFFFF);
    gl::glDepthMask(GL_TRUE);
}

// Builds a small clipping node from the stencil manager and three commands. The shape covers the
// left half and the content the whole window, so one pixel in each half tells inside from outside.
TEST_F(SceneOnPbufferTest, AStencilShapeClipsTheContentInsideOrOutside) {
    GLint stencilBits = 0;
    Zazi::palo2dx::glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) GTEST_SKIP() << "the pbuffer has no stencil buffer";
    for (bool inverted : {false, true}) {
        Scene* scene = Scene::create();
        DrawNode* shape = DrawNode::create(1);
        const Vec2 left[4] = {{0, 0}, {32, 0}, {32, 64}, {0, 64}};
        shape->drawPolygon(left, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        DrawNode* content = DrawNode::create(1);
        const Vec2 all[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        content->drawPolygon(all, 4, Color4F(0, 1, 0, 1), 0, Color4F(0, 0, 0, 0));
        palo2d::StencilStateManager manager;
        manager.setInverted(inverted);
        // The node queues pointers to these commands and to the manager. They are declared outside
        // the node and stay alive until the frame has been rendered.
        palo2d::CustomCommand before, afterStencil, after;
        struct Clip : palo2d::Node {
            // Queues five steps in a fixed order: begin, the shape, switch to testing, the
            // content, end. The base visit is not called; the shape and the content are not
            // children but plain pointers, visited here by hand.
            void visit(palo2d::Renderer* renderer, const Mat4& parent, uint32_t flags) override {
                before->init(0, parent, 0);
                // The callback runs when the renderer reaches the command, not during the visit.
                // Called directly here, the stencil settings would change before the shape was
                // drawn.
                before->func = [this] { manager->onBeforeVisit(); };
                renderer->addCommand(before);
                shape->visit(renderer, parent, flags);
                afterStencil->init(0, parent, 0);
                afterStencil->func = [this] { manager->onAfterDrawStencil(); };
                renderer->addCommand(afterStencil);
                content->visit(renderer, parent, flags);
                after->init(0, parent, 0);
                after->func = [this] { manager->onAfterVisit(); };
                renderer->addCommand(after);
            }
            palo2d::CustomCommand *before, *afterStencil, *after;
            palo2d::StencilStateManager* manager;
            palo2d::Node *shape, *content;
        };
        auto* clip = new Clip();
        clip->autorelease();
        clip->before = &before;
        clip->afterStencil = &afterStencil;
        clip->after = &after;
        clip->manager = &manager;
        clip->shape = shape;
        clip->content = content;
        scene->addChild(clip);
        Zazi::palo2dx::glClearStencil(0);
        // Starts both passes from a stencil of zeros, so bits left by the first pass cannot let
        // content through in the second.
        Zazi::palo2dx::glClear(GL_STENCIL_BUFFER_BIT);
        RenderFrame(scene);
        Shot(inverted ? "stencil_outside" : "stencil_inside");
        const Rgb green{0, 255, 0};
        const Rgb black{0, 0, 0};
        EXPECT_TRUE(NearRgb(Pixel(10, 30), inverted ? black : green)) << "inverted " << inverted;
        EXPECT_TRUE(NearRgb(Pixel(50, 30), inverted ? green : black)) << "inverted " << inverted;
    }
}

// Six faces of one colour each; what the sky box shows in a direction is the face of the
// direction's largest component, as cube maps pick them.
TEST_F(SceneOnPbufferTest, TheSkyBoxShowsTheFaceTheCameraLooksAt) {
    // The brush draws under a director that has run a frame of a scene, as in the game; run
    // alone (or in another shard than the director's frame test) the test makes that frame.
    if (Director::getInstance()->getRunningScene() == nullptr) {
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->startAnimation();
        Director::getInstance()->mainLoop();
    }
    TestSupport::ModelFolder folder;
    // The order is that of the faces passed to the brush: positive then negative x, then y, then
    // z. The face index worked out below relies on it.
    const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    std::vector<std::string> faces;
    for (const auto& c : colours) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {c[0], c[1], c[2], 255});
        const TestSupport::ImageBytes png = TestSupport::PngFile(4, 4, pixels);
        // The number of faces so far serves as the file's number, read before the new path is
        // added: face0.png up to face5.png.
        faces.push_back(folder.Write("face" + std::to_string(faces.size()) + ".png", std::string(png.begin(), png.end())));
    }
    palo2d::CameraBackgroundSkyBoxBrush* brush = palo2d::CameraBackgroundBrush::createSkyboxBrush(
        faces[0].c_str(), faces[1].c_str(), faces[2].c_str(), faces[3].c_str(), faces[4].c_str(), faces[5].c_str());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), palo2d::CameraBackgroundBrush::BrushType::SKYBOX);
    EXPECT_TRUE(brush->isValid());
    Camera* camera = Camera::create();
    ASSERT_NE(camera, nullptr);
    camera->setBackgroundBrush(brush);

    // Each turn brings a different face to the middle. Sixty degrees of pitch is enough for the
    // upper and lower ones, since the y part of the direction is then 0.87 and the z part 0.5.
    const Vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, -90, 0}, {60, 0, 0}, {-60, 0, 0}};
    int shot = 0;
    for (const Vec3& turn : turns) {
        camera->setRotation3D(turn);
        // The middle of the picture shows the cube in the direction of the camera's z axis, turned
        // with the camera: the face scene files call "forward" for an unturned camera.
        const Mat4 world = camera->getNodeToWorldTransform();
        // Elements 8 to 10 are the matrix's third column, the camera's z axis in world space.
        const float d[3] = {world.m[8], world.m[9], world.m[10]};
        int axis = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(d[i]) > std::fabs(d[axis])) axis = i;
        }
        // Two faces for each axis, the negative one second. Unturned, the direction is (0, 0, 1),
        // so the face is 2 × 2 + 0 = 4, cyan; turned by 180 degrees it is face 5, magenta.
        const int face = axis * 2 + (d[axis] < 0 ? 1 : 0);
        Clear(0.2f, 0.2f, 0.2f);
        // The brush's draws are counted by the director's renderer and not by the fixture's own,
        // so it is this one's statistics that are emptied and read.
        Director::getInstance()->getRenderer()->clearDrawStats();
        camera->clearBackground();
        Shot("sky_box_" + std::to_string(shot++));
        EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Rgb expected{colours[face][0], colours[face][1], colours[face][2]};
        EXPECT_TRUE(NearRgb(Pixel(32, 32), expected)) << "turn " << turn.x << ", " << turn.y << ": face " << face;
        EXPECT_TRUE(NearRgb(Pixel(30, 35), expected)) << "turn " << turn.x << ", " << turn.y << ": face " << face;
        EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
        // Eight vertices are the corners of one cube, shared between its faces.
        EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnVertices(), 8u);
    }
    // What the brush left is what the render state's record says.
    palo2d::RenderState::StateBlock* record = palo2d::RenderState::StateBlock::getDefaultState();
    ASSERT_NE(record, nullptr);
    // The record and GL itself have to agree, so the depth function is checked here and then read
    // back from GL below.
    EXPECT_EQ(record->getDepthFunction(), static_cast<uint32_t>(GL_ALWAYS));
    EXPECT_TRUE(record->isCullFaceEnabled());
    EXPECT_FALSE(record->isBlendEnabled());
    GLint func = 0;
    Zazi::palo2dx::glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(static_cast<GLenum>(func), static_cast<GLenum>(GL_ALWAYS));

    // Switched off, it paints nothing and says it is not valid.
    brush->setActived(false);
    EXPECT_FALSE(brush->isValid());
    Clear(0.2f, 0.2f, 0.2f);
    camera->clearBackground();
    // The clear colour of 0.2 is 51 in a byte. It matches none of the six faces, so it shows that
    // nothing was painted.
    EXPECT_TRUE(NearRgb(Pixel(32, 32), {51, 51, 51}));

    // A single bad face among six is enough for creation to give null. It is the third, so the
    // faces before it load and the failure comes partway through.
    faces[2] = folder.Write("broken.png", "not an image");
    EXPECT_EQ(palo2d::CameraBackgroundBrush::createSkyboxBrush(faces[0].c_str(), faces[1].c_str(), faces[2].c_str(),
                                                               faces[3].c_str(), faces[4].c_str(), faces[5].c_str()),
              nullptr);
    // The sky box leaves the depth function at GL_ALWAYS, as checked above. It is set back for the
    // tests that share the context.
    Zazi::palo2dx::glDepthFunc(GL_LESS);
}

} // namespace
