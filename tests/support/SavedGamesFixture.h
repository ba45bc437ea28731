#pragma once
// A save manager over a fresh data folder, holding the shipped layout and nothing saved, for
// tests of what a game session keeps in its saved-game slots.
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGManager.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "runtime/StartupPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

// A save that cannot be read comes in as version -1; this step makes it an empty version 0
// tree, which the shipped layout step then fills.
class EmptyTreeUpdater : public Zazi::SGSystem::SGFormatUpdater {
public:
    int32_t Update(Zazi::SGSystem::SGFieldGroup*) override { return 1; }
    int32_t GetFromVersion() const override { return -1; }
    int32_t GetToVersion() const override { return 0; }
};

class SavedGamesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("VUDUDA_HOME");
        mHadHome = old != nullptr;
        if (old) mOldHome = old;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/savedgames-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        setenv("VUDUDA_HOME", mDir.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        std::filesystem::create_directories(mDir + "/Documents");
        ASSERT_TRUE(mManager.Init(u"SessionSave.sav", 1, 1, 0));
        mManager.AddUpdater(&mEmpty);
        mManager.AddUpdater(&mLayout);
        ASSERT_EQ(mManager.Load(u"Root", false), 1);
        ASSERT_NE(mManager.GetRoot(), nullptr);
        mSaved = mManager.GetRoot()->FindGroup(u"SavedGames");
        ASSERT_NE(mSaved, nullptr);
    }

    void TearDown() override {
        mManager.Shutdown();
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    Zazi::SGSystem::SGFieldGroup* Slot(const char16_t* name) const { return mSaved->FindGroup(name); }

    EmptyTreeUpdater mEmpty;
    Zazi::RivoriApp::SaveFileUpdaterV1 mLayout;
    Zazi::SGSystem::SGManager mManager;
    Zazi::SGSystem::SGFieldGroup* mSaved = nullptr;
    std::string mDir;
    bool mHadHome = false;
    std::string mOldHome;
};

} // namespace TestSupport
