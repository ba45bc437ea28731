/*
 * Ties a movie's playback to the game's audio and the application's life cycle. Life-cycle
 * messages set the inactive flag and pause a tracked movie. When the movie finishes, the listener
 * reads that flag from the player to decide whether to resume the audio.
 */
#include "services/ads/VideoPlayer.h"

#include "audio/AudioInteruptHandler.h"
#include "audio/AudioManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

void VideoPlayer::Init(AudioManager* audio) {
    mMovieController = nullptr;
    mAudioManager = audio;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // A repeated Init replaces the audio manager and forgets the movie but does not register
    // twice; without a server, a later Init can still register.
    if (mListening || !server) return;
    for (unsigned int id : kLifeCycleIds) server->AddHandler(this, id, false, 0);
    mListening = true;
}

void VideoPlayer::Init() { Init(AudioManager::GetInstance()); }

void VideoPlayer::Shutdown() {
    if (!mListening) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : kLifeCycleIds) server->RemoveHandler(this, id, 0);
    }
    mListening = false;
}

bool VideoPlayer::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case 0:
    case 2:
    case 3:
        mApplicationInactive = true;
        if (mMovieController) mMovieController->Pause();
        break;
    case 1:
    case 4:
    case 6:
        // A paused movie stays paused: the player resumes it.
        mApplicationInactive = false;
        break;
    default: break;
    }
    return false;
}

VideoPlayerNotifyListener::VideoPlayerNotifyListener(IMovieController*, AudioManager* audio) : mAudioManager(audio) {
    // The finish resumes the player's audio manager, not this one, so both must be the same
    // object.
    if (mAudioManager) mAudioManager->Pause();
    AudioInteruptHandler::GetInstance()->SetAmbientCategory();
}

void VideoPlayerNotifyListener::MoviePlayBackDidFinish(IMovieController* movie) {
    VideoPlayer* player = VideoPlayer::GetInstance();
    // Cleared before Stop, so later life-cycle messages no longer reach the finished movie.
    player->SetMovieController(nullptr);
    player->SetPlaying(false);
    if (movie) movie->Stop();
    // While the application is inactive the audio stays paused; its own resume restores it.
    if (!player->IsApplicationInactive() && player->GetAudioManager()) player->GetAudioManager()->Resume();
}

} // namespace Zazi::RivoriApp
