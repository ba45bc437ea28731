#pragma once
// Keeps the game's audio out of the way of a movie that plays full screen: the video player
// tracks the movie and pauses it when the application leaves the foreground, and the movie's
// listener (VideoPlayerNotifyListener) pauses the game's audio while it plays and gives it back
// when it ends, unless the application is inactive then (its own resume gives the audio back).
//
// Nothing in the game starts a movie; a starter would set the controller and the playing flag,
// make the listener with the controller and the audio manager, and present the movie.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class AudioManager;

// The movie's player, as the video player pauses and stops it.
class IMovieController {
public:
    virtual ~IMovieController() = default;
    virtual void Pause() = 0;
    // Stops the movie and clears its content address.
    virtual void Stop() = 0;
};

class VideoPlayer : public Zazi::GameFoundation::Singleton<VideoPlayer>, public Messaging::IHandler {
public:
    // The application's life-cycle messages the player hears: inactive on 0, 2 and 3, active again
    // on 1, 4 and 6.
    static constexpr unsigned int kLifeCycleIds[] = {1, 4, 6, 2, 3, 0};

    ~VideoPlayer() override = default;

    void Init(AudioManager* audio);
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;

    void SetMovieController(IMovieController* controller) { mMovieController = controller; }
    IMovieController* GetMovieController() const { return mMovieController; }
    void SetPlaying(bool playing) { mPlaying = playing; }
    bool IsPlaying() const { return mPlaying; }
    bool IsApplicationInactive() const { return mApplicationInactive; }
    AudioManager* GetAudioManager() const { return mAudioManager; }

private:
    bool mPlaying = false;
    AudioManager* mAudioManager = nullptr;
    bool mApplicationInactive = false;
    IMovieController* mMovieController = nullptr;
    bool mListening = false;
};

// Made by a movie's starter: pauses the game's audio and mixes the session with other audio
// while the movie plays.
class VideoPlayerNotifyListener {
public:
    VideoPlayerNotifyListener(IMovieController* controller, AudioManager* audio);
    // The movie's playback-finished notice, with the movie's player.
    void MoviePlayBackDidFinish(IMovieController* movie);

private:
    AudioManager* mAudioManager = nullptr;
};

} // namespace Zazi::RivoriApp
