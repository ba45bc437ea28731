/*
 * Turns life-cycle and ad messages into pause and resume calls on the audio manager. Both
 * message-driven resumes are followed by RefreshMusic, which pauses the music again if another
 * application is heard. The ad flag is kept between messages, since it decides whether a
 * life-cycle resume is obeyed.
 */
#include "audio/AudioSession.h"

#include "audio/AudioInteruptHandler.h"
#include "audio/AudioManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr unsigned int kSessionMessages[] = {0, 1, 2, 3, AudioSession::kMsgAdShown, AudioSession::kMsgAdClosed};

AudioManager* SessionOwner() { return AudioManager::GetInstance(); }

} // namespace

void AudioSession::Init() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : kSessionMessages) server->AddHandler(this, id, false, 0);
    }
    // Set even when there was no server to subscribe to, so IsOtherAudioPlaying asks the platform
    // from here on.
    mInitialised = true;
}

void AudioSession::Unsubscribe() {
    if (!mInitialised) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : kSessionMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

bool AudioSession::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case 0:
    case 2:
    case 3: SessionOwner()->Pause(); break;
    case kMsgAdShown:
        mAdShowing = true;
        SessionOwner()->Pause();
        break;
    case kMsgAdClosed:
        mAdShowing = false;
        SessionOwner()->Resume();
        RefreshMusic();
        break;
    // With messages 556, 0, 1, 558 in that order, 1 changes nothing and 558 brings the sound back.
    case kMsgLifeCycleResumed:
        // An ad on screen keeps the game quiet until it closes.
        if (mAdShowing) break;
        SessionOwner()->Resume();
        RefreshMusic();
        break;
    default: break;
    }
    return false;
}

bool AudioSession::IsOtherAudioPlaying() const {
    return mInitialised && AudioInteruptHandler::GetInstance()->IsOtherAudioPlaying();
}

void AudioSession::EnterAmbientMode() { AudioInteruptHandler::GetInstance()->SetAmbientCategory(); }

void AudioSession::EnterSoloAmbientMode() {
    // The category changes while the game's audio is paused, so the pause must come first and the
    // resume last.
    SessionOwner()->Pause();
    AudioInteruptHandler::GetInstance()->SetSoloAmbientCategory();
    SessionOwner()->Resume();
}

void AudioSession::RefreshMusic() {
    if (IsOtherAudioPlaying()) {
        SessionOwner()->PauseMusic();
    } else {
        SessionOwner()->ResumeMusic();
        SessionOwner()->ApplyMusicVolume();
    }
}

} // namespace Zazi::RivoriApp
