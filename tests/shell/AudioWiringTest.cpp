// The launched application's audio: the first frame starts the audio manager with the shipped
// sound banks, a sound request is heard on the sound device (its null output here), and the
// game-play state brings the game-play sounds with it.
#include "ShellHostFixture.h"

#include "shell/BaseGameFSM.h"
#include "runtime/BaseState.h"

#include "audio/AudioManager.h"
#include "audio/AudioMessageHandler.h"
#include "audio/SimpleAudioEngine.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace {

using Zazi::RivoriApp::AudioManager;
using Zazi::RivoriApp::AudioMessageHandler;

class LaunchedAudio : public ShellTest::ShellHostFixture {};

TEST_F(LaunchedAudio, TheFirstFrameStartsTheAudioAndSoundRequestsPlayOnTheDevice) {
    ASSERT_TRUE(AudioManager::HasInstance());
    AudioManager* audio = AudioManager::GetInstance();
    EXPECT_FALSE(audio->IsInitialised());
    Frame();
    ASSERT_TRUE(audio->IsInitialised());
    EXPECT_NE(audio->FindSoundBank("SFX_UI_COMMON"), nullptr);
    EXPECT_NE(audio->FindSoundBank("SFX_INGAME"), nullptr);
    ASSERT_TRUE(PaloDenshion::SimpleAudioEngine::getInstance()->willPlayBackgroundMusic()) << "no sound device opened";
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    server->MessageSend(698, const_cast<char*>("SFX_UI_ButtonTap"));
    EXPECT_TRUE(AudioMessageHandler::GetInstance()->IsTrackedEffectPlaying("SFX_UI_ButtonTap"));
    // The game-play state's messages are heard while it runs: the application starts a game by
    // itself, whose enter, loads, activation and start run over the next frames.
    server->MessageSend(941, nullptr);
    EXPECT_FALSE(AudioMessageHandler::GetInstance()->IsInGame());
    Zazi::GameFoundation::BaseState* play = mGame->GetStateMachine()->GetState(1);
    ASSERT_NE(play, nullptr);
    for (int i = 0; i < 100 && play->GetStatus() != Zazi::GameFoundation::BaseState::kStatusRunning; ++i) Frame();
    ASSERT_EQ(play->GetStatus(), Zazi::GameFoundation::BaseState::kStatusRunning);
    server->MessageSend(941, nullptr);
    EXPECT_TRUE(AudioMessageHandler::GetInstance()->IsInGame());
}

} // namespace
