// Every host test runs with a data folder of its own: the modules the game starts (the
// notification store among them) never read or write the user's folders.
#include "runtime/StartupPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-host-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            mFolder = pattern;
            setenv("VUDUDA_HOME", mFolder.c_str(), 1);
            // The application folders were settled when the program started: they follow the
            // variable only when asked again.
            Zazi::StdC::InitStartupPaths();
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
    }

private:
    std::string mFolder;
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment());

} // namespace
