// The loader's proving screen, converted from its design document by the scene tool's conversion
// (the document lives with the tests: the product does not ship it), loaded by the scene loader
// and drawn in the product's window: the panel, its caption and its picture are where
// the document puts them, nothing of it is an asset miss, and a screenshot is written for a person
// to look at (test-screenshots/ in the build folder); the picture's click reaches the screen.
#include "ShellHostFixture.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Scene.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "support/PngShot.h"
#include "support/SceneTestScreens.h"
#include "support/SourceTree.h"
#include "SceneDocument.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;

struct SceneWindowPixel {
    int r, g, b;
    bool Near(int red, int green, int blue, int tolerance) const {
        return std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance;
    }
};

class SceneInWindowTest : public ShellHostFixture {
protected:
    // The proving screen's scene file, converted into the build folder; empty when the document
    // does not convert.
    static std::string TestScreenFile() {
        std::ifstream in(std::filesystem::path(TestSupport::SourceDir()) / "tests/shell/scenes/TestScreen.xml");
        std::stringstream document;
        document << in.rdbuf();
        std::string bytes;
        std::string error;
        if (!SceneTool::ConvertSceneDocument(document.str(), &bytes, &error)) {
            ADD_FAILURE() << "TestScreen.xml: " << error;
            return std::string();
        }
        const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "test-scenes";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "TestScreen.csb").string();
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // The window's pixels, bottom row first, as GL reads them.
    void Read() {
        DrawForReading();
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &mWidth, &mHeight);
        mPixels.assign(static_cast<size_t>(mWidth) * mHeight * 4, 0);
        glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
    }
    SceneWindowPixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * mWidth + x) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
    }
    // How many pixels of the rectangle (window points, y up) are near the colour.
    int CountNear(int left, int bottom, int right, int top, int red, int green, int blue, int tolerance) const {
        int count = 0;
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) count += At(x, y).Near(red, green, blue, tolerance) ? 1 : 0;
        }
        return count;
    }
    static void HearMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
    }

    void Shoot(const std::string& name) {
        Read();
        const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "test-screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(TestSupport::WriteWindowPixelsAsPng((folder / name).string(), mWidth, mHeight, mPixels));
    }

    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
};

TEST_F(SceneInWindowTest, TheTestScreenLoadsAndDrawsItsPanelCaptionAndPicture) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearMiss, &misses);
    SceneTestScreens::RegisterLoaderTestScreens();
    // The screen answers the picture's click callback by the name the document gives it.
    int pictureClicks = 0;
    SceneTestScreens::LoaderTestScreen::sClicks["onPicture"] = [&pictureClicks](palo2d::Ref*) { ++pictureClicks; };
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    // Authored at 640 x 960 points: the window's design area must hold it at scale 1.
    ASSERT_EQ(director->getSceneScale(), 1.0f);

    const std::string file = TestScreenFile();
    palo2d::Node* screen = palo2d::CSLoader::createNode(file.c_str());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(dynamic_cast<SceneTestScreens::LoaderTestScreen*>(screen), nullptr) << "the file is missing or damaged";
    // The panel and the caption are the engine's own layout and text, built by their readers.
    palo2d::Node* panel = screen->getChildByName("Panel");
    ASSERT_NE(dynamic_cast<palo2d::ui::Layout*>(panel), nullptr);
    ASSERT_NE(dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Caption")), nullptr);
    ASSERT_NE(panel->getChildByName("Picture"), nullptr);

    palo2d::Scene* scene = palo2d::Scene::create();
    scene->addChild(screen);
    director->runWithScene(scene);
    Pump(3);
    ASSERT_EQ(director->getRunningScene(), scene);
    Read();
    const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "test-screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(TestSupport::WriteWindowPixelsAsPng((folder / "scene-test-screen.png").string(), mWidth, mHeight, mPixels));
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();

    ASSERT_GE(mWidth, 640);
    ASSERT_GE(mHeight, 960);
    // The panel (520 x 760 around (320, 480)) in its own colour, the window's ground outside it.
    EXPECT_TRUE(At(80, 120).Near(200, 90, 40, 12));
    EXPECT_TRUE(At(560, 840).Near(200, 90, 40, 12));
    EXPECT_FALSE(At(30, 60).Near(200, 90, 40, 40));
    EXPECT_FALSE(At(610, 900).Near(200, 90, 40, 40));
    // The caption's white letters in its box (440 x 80 around (320, 720)), none below it.
    EXPECT_GT(CountNear(100, 680, 540, 760, 255, 255, 255, 40), 200);
    EXPECT_EQ(CountNear(100, 580, 540, 660, 255, 255, 255, 40), 0);
    // The picture covers the middle of its box (320 x 320 around (320, 400)) with other colours.
    EXPECT_LT(CountNear(260, 340, 380, 460, 200, 90, 40, 30), 120 * 120 / 4);

    // A click on the picture (the window's rows count from the top) reaches the screen's callback;
    // one on the caption does not.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    SDL_GetWindowSize(mDelegate->GetWindow(), &windowWidth, &windowHeight);
    PushMouse(SDL_MOUSEBUTTONDOWN, 320, windowHeight - 400);
    PushMouse(SDL_MOUSEBUTTONUP, 320, windowHeight - 400);
    Pump(2);
    EXPECT_EQ(pictureClicks, 1);
    PushMouse(SDL_MOUSEBUTTONDOWN, 320, windowHeight - 720);
    PushMouse(SDL_MOUSEBUTTONUP, 320, windowHeight - 720);
    Pump(2);
    EXPECT_EQ(pictureClicks, 1);
    SceneTestScreens::LoaderTestScreen::sClicks.clear();
}

// The screen's own timeline, from the same file through the scene loader and the timeline cache,
// played by the engine's frames: "in" grows the panel from half its size, brings the caption down
// into place and fades the picture in, "out" takes them away again. Screenshots at the middle of "in", its end
// and the end of "out" are written beside the first one.
TEST_F(SceneInWindowTest, TheTestScreenAnimatesInAndOutThroughItsTimeline) {
    SceneTestScreens::RegisterLoaderTestScreens();
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    const std::string file = TestScreenFile();
    palo2d::Node* screen = palo2d::CSLoader::createNode(file.c_str());
    ASSERT_NE(screen, nullptr);
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(file.c_str()));
    ASSERT_NE(timeline, nullptr) << "the loader reaches the timeline cache";
    ASSERT_TRUE(timeline->hasAnimationInfo("in"));
    ASSERT_TRUE(timeline->hasAnimationInfo("out"));
    palo2d::Node* panel = screen->getChildByName("Panel");
    palo2d::Node* caption = screen->getChildByName("Caption");
    palo2d::Node* picture = screen->getChildByName("Picture");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(picture, nullptr);

    palo2d::Scene* scene = palo2d::Scene::create();
    scene->addChild(screen);
    director->runWithScene(scene);
    screen->runAction(timeline);
    std::vector<std::string> heard;
    timeline->setAnimationFinishedCallback([&heard](kelvstl::string name) { heard.push_back(name.c_str()); });

    // Positions are authored at the design size and follow the window's frame size.
    const palo2d::Size frame = director->getOpenGLView()->getFrameSize();
    const float scaleX = frame.width / 640.0f;
    const float scaleY = frame.height / 960.0f;

    timeline->gotoFrameAndPause(10);
    Pump(2);
    Shoot("scene-timeline-in-middle.png");
    EXPECT_FLOAT_EQ(caption->getPosition().y, 720.0f * scaleY);
    EXPECT_NEAR(picture->getOpacity(), 127, 1);
    // The panel at three quarters of its size, around the window's middle.
    EXPECT_FALSE(At(80, 120).Near(200, 90, 40, 40));
    EXPECT_TRUE(At(140, 480).Near(200, 90, 40, 12));

    timeline->play("in", 0);
    ASSERT_TRUE(FramesUntil([&] {
        return !heard.empty();
    }, kSettleGameMs));
    Pump(1);
    Shoot("scene-timeline-in-end.png");
    EXPECT_EQ(heard, std::vector<std::string>{"in"});
    EXPECT_FLOAT_EQ(caption->getPosition().x, 260.0f * scaleX);
    EXPECT_FLOAT_EQ(caption->getPosition().y, 620.0f * scaleY);
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
    EXPECT_TRUE(At(80, 120).Near(200, 90, 40, 12));
    // The picture covers the middle of its box with other colours than the panel's.
    EXPECT_LT(CountNear(260, 340, 380, 460, 200, 90, 40, 30), 120 * 120 / 4);

    timeline->play("out", 0);
    ASSERT_TRUE(FramesUntil([&] {
        return heard.size() == 2;
    }, kSettleGameMs));
    Pump(1);
    Shoot("scene-timeline-out-end.png");
    EXPECT_EQ(heard.back(), "out");
    EXPECT_FLOAT_EQ(caption->getPosition().y, 820.0f * scaleY);
    EXPECT_EQ(picture->getOpacity(), 0);
    // Half the panel is left, and its colour shows where the picture was.
    EXPECT_FALSE(At(140, 480).Near(200, 90, 40, 40));
    EXPECT_TRUE(At(200, 300).Near(200, 90, 40, 12));
    EXPECT_GT(CountNear(260, 340, 380, 460, 200, 90, 40, 30), 120 * 120 * 3 / 4);
    screen->stopAllActions();
}

} // namespace
