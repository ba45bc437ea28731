// What the launch loads on the side, so that the first board frame comes sooner, is there and
// used once the board shows: every atlas decoded ahead (from the first frame on) became a board
// texture, the overlay's effect sheet is a texture of the UI engine, the sounds a first line
// clear plays are heard, and a menu view opens over the board.
#include "ShellHostFixture.h"

#include "audio/SimpleAudioEngine.h"
#include "audio/SoundEngine.h"
#include "engine3d/video/ImagePrefetch.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "runtime/BaseState.h"
#include "runtime/LaunchSteps.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/hud/PaloSceneGame.h"
#include "shell/BaseGameFSM.h"

namespace {

using namespace Zazi::RivoriApp;
using Zazi::GameFoundation::BaseState;

class LaunchDeferredLoads : public ShellTest::ShellHostFixture {
protected:
    void SetUp() override {
        Zazi::StdC::ResetLaunchSteps();
        ShellTest::ShellHostFixture::SetUp();
    }
    // Frames until the game's board has been presented once (a bound of frames).
    bool RunUntilTheBoardShows() {
        for (int i = 0; i < 200 && Zazi::StdC::GetLaunchStepTime(Zazi::StdC::kLaunchStepBoardShown) < 0.0; ++i) Frame();
        return Zazi::StdC::GetLaunchStepTime(Zazi::StdC::kLaunchStepBoardShown) >= 0.0;
    }
};

TEST_F(LaunchDeferredLoads, WhatLoadsOnTheSideIsThereAndUsedOnceTheBoardShows) {
    // The atlases are asked for once the window's first frame is presented, not while the window
    // and its first frame wait for the processors, and none is used before the board.
    EXPECT_EQ(Zazi::Engine3D::ImagePrefetch::CountPending(), 0);
    Frame();
    EXPECT_GE(Zazi::StdC::GetLaunchStepTime("first frame presented"), 0.0);
    EXPECT_GT(Zazi::Engine3D::ImagePrefetch::CountPending(), 0);
    ASSERT_TRUE(RunUntilTheBoardShows());
    BaseState* play = mGame->GetStateMachine()->GetState(1);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetStatus(), BaseState::kStatusRunning);
    // Each decoded atlas was taken by a texture of the board: the list names what it draws.
    EXPECT_EQ(Zazi::Engine3D::ImagePrefetch::CountPending(), 0);
    EXPECT_GE(Zazi::StdC::GetLaunchStepTime(Zazi::StdC::kLaunchStepBoardShown),
              Zazi::StdC::GetLaunchStepTime("board views loaded"));

    palo2d::TextureCache* textures = palo2d::DisplayLinkDirector::getInstance()->getTextureCache();
    ASSERT_NE(textures, nullptr);
    // The finisher stage's countdown bar is on the overlay from the start, drawn from its own
    // sheet: the finisher's effect sheet waits for a finisher to play.
    EXPECT_NE(textures->getTextureForKey("Scene_CountDownBar/Scene_CountDownBar.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("Scene_SuperNova/Scene_SuperNova.png"), nullptr);

    // The in-game bank was preloaded on the side when the board was activated: the sounds of a
    // first line clear play.
    auto* audio = PaloDenshion::SimpleAudioEngine::getInstance();
    for (const char* sound : {"SFX_INGAME_LineClearType0", "SFX_INGAME_LineClearScale1"}) {
        SCOPED_TRACE(sound);
        const unsigned int id = audio->playEffect(sound, false, 1.0f, 0.0f, 1.0f);
        EXPECT_NE(id, PaloDenshion::SoundEngine::kNoSoundId);
        EXPECT_TRUE(audio->isSoundEffectPlaying(id));
    }

    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    scenes->OpenView(PaloSceneGame::kPauseMenuView, nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(scenes->IsViewVisible(PaloSceneGame::kPauseMenuView));
}

} // namespace
