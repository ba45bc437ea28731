#pragma once
// The loader's tests build their scene files with the scene tool's conversion, as the build does,
// from small design documents written here; the files go into a fresh folder that is the first
// search path. The loader runs under the widgets' test director (design area 480 x 320).
#include "SceneDocument.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/FileUtils.h"
#include "support/SceneTestScreens.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace SceneLoaderTests {

// The bytes of a scene whose document holds the given root node element (and maybe more sections
// before it).
inline std::string SceneBytes(const std::string& rootAndSections) {
    std::string bytes;
    std::string error;
    EXPECT_TRUE(SceneTool::ConvertSceneDocument("<Scene>" + rootAndSections + "</Scene>", &bytes, &error)) << error;
    if (!error.empty()) bytes.clear();
    return bytes;
}

inline palo2d::Data SceneData(const std::string& bytes) {
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return data;
}

class SceneLoaderTest : public PaloWidgetTests::WidgetTest {
protected:
    SceneLoaderTest() {
        SceneTestScreens::RegisterLoaderTestScreens();
        mFolder = std::filesystem::temp_directory_path() /
                  ("vududa-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(sRun++));
        std::filesystem::create_directories(mFolder);
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mOldPaths = files->getSearchPaths();
        files->addSearchPath((mFolder.string() + "/").c_str(), true);
    }
    ~SceneLoaderTest() override {
        palo2d::FileUtils::getInstance()->setSearchPaths(mOldPaths);
        palo2d::CSLoader::setMissReporter(nullptr, nullptr);
        palo2d::CSLoader::setTimelineSource(nullptr);
        SceneTestScreens::LoaderTestScreen::sClicks.clear();
        SceneTestScreens::LoaderTestScreen::sTouches.clear();
        SceneTestScreens::LoaderTestScreen::sEvents.clear();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // Writes the scene file under the name in the test's folder, and answers its bytes.
    std::string WriteScene(const std::string& name, const std::string& rootAndSections) {
        const std::string bytes = SceneBytes(rootAndSections);
        WriteBytes(name, bytes);
        return bytes;
    }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((mFolder / name).parent_path());
        std::ofstream(mFolder / name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path mFolder;
    kelvstl::vector<kelvstl::string> mOldPaths;
    static inline int sRun = 0;
};

} // namespace SceneLoaderTests
