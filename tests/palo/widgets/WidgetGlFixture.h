#pragma once
// The widgets drawn on the shared 64 x 64 pbuffer: the label fixture's folder on the file
// layer's search path (with the packaged fonts and the game's string table at hand), a GL view
// of the pbuffer's size so that scissor boxes land on its pixels, and pictures painted in code
// with the board art's palette, written into the folder as PNG files for the widgets to load.
#include "../scene/LabelTestFixtures.h"
#include "ImageAssets.h"
#include "Paint.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/ActionManager.h"
#include "palo/runtime/Touch.h"

#include <functional>
#include <string>

namespace PaloWidgetTests {

using PaloSceneTests::Rgb;
namespace Paint = AssetGen::Paint;

// A palette colour as the framebuffer shows it when drawn opaque.
inline Rgb Shown(const Paint::Colour& colour) {
    const uint32_t argb = Paint::ToArgb(colour);
    return Rgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF)};
}

// The grey the widgets' grey program makes of a colour.
inline Rgb Greyed(const Paint::Colour& colour) {
    const Rgb shown = Shown(colour);
    const int grey = static_cast<int>(0.299 * shown.r + 0.587 * shown.g + 0.114 * shown.b);
    return Rgb{grey, grey, grey};
}

class WidgetGlTest : public PaloSceneTests::LabelGlTest {
protected:
    // The headless widget tests of this program may have built programs (and their shared
    // states) for a director that is gone since: the pixel tests build their own.
    static void SetUpTestSuite() {
        palo2d::GLProgramStateCache::destroyInstance();
        palo2d::GLProgramCache::destroyInstance();
        LabelGlTest::SetUpTestSuite();
    }

    void SetUp() override {
        LabelGlTest::SetUp();
        if (IsSkipped()) return;
        // Scissor boxes are set through the director's view, in its design points.
        mView = palo2d::GLViewImpl::create("widgets");
        mView->setFrameSize(kWidth, kHeight);
        mDirector->setOpenGLView(mView);
        mView->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
        palo2d::Mat4 projection;
        palo2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        Zazi::palo2dx::glViewport(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        if (mDirector) {
            mDirector->setOpenGLView(nullptr);
            Zazi::palo2dx::glDisable(GL_SCISSOR_TEST);
            Zazi::palo2dx::glDisable(GL_STENCIL_TEST);
            Zazi::palo2dx::glScissor(0, 0, kWidth, kHeight);
        }
        LabelGlTest::TearDown();
    }

    // Paints a picture of the given size and writes it into the folder; answers its name.
    std::string WritePicture(const std::string& name, uint32_t width, uint32_t height,
                             const std::function<void(Paint::Canvas&)>& paint) {
        Paint::Canvas canvas(width, height);
        paint(canvas);
        const std::string png = AssetGen::WritePng(canvas.ToImage(name));
        TestSupport::EngineFolders::Write(mFolder + name, png);
        return name;
    }

    // A flat picture of one colour.
    std::string WriteFlat(const std::string& name, uint32_t width, uint32_t height, const Paint::Colour& colour) {
        return WritePicture(name, width, height, [&](Paint::Canvas& canvas) {
            Paint::FillRect(canvas, Paint::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                            Paint::Solid(colour));
        });
    }

    // A frame: a border of the given width in one colour around a centre of another.
    std::string WriteFramed(const std::string& name, uint32_t size, uint32_t border, const Paint::Colour& rim,
                            const Paint::Colour& centre) {
        return WritePicture(name, size, size, [&](Paint::Canvas& canvas) {
            const float s = static_cast<float>(size);
            const float b = static_cast<float>(border);
            Paint::FillRect(canvas, Paint::Rect{0, 0, s, s}, Paint::Solid(rim));
            Paint::FillRect(canvas, Paint::Rect{b, b, s - 2 * b, s - 2 * b}, Paint::Solid(centre));
        });
    }

    // A touch at a point of the pbuffer.
    static palo2d::Touch* TouchAt(float x, float y) {
        auto* touch = new palo2d::Touch();
        touch->setTouchInfo(0, x, y);
        touch->autorelease();
        return touch;
    }

    // Steps the director's actions by the given seconds.
    void RunActions(float seconds) { mDirector->getActionManager()->update(seconds); }

    // Visits and draws without a picture: refits and slices as a frame would, and leaves no
    // queued command behind.
    void Draw(palo2d::Node* root) {
        root->visit(mRenderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
        mRenderer->render();
    }

    void Shoot(palo2d::Node* root, const std::string& name) { DrawAndShoot(root, "palo_widget_" + name); }

    palo2d::GLViewImpl* mView = nullptr;
};

} // namespace PaloWidgetTests
