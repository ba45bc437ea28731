#pragma once
// Connects the game's audio to the application's life cycle, to full-screen ads and to the
// platform's audio session: pauses and resumes all game audio, answers whether another
// application's audio plays and switches the session between mixing with it and silencing it.
// Embedded in the audio manager; main thread only.
#include "runtime/IHandler.h"

namespace Zazi::RivoriApp {

class AudioSession : public Zazi::Messaging::IHandler {
public:
    // Life-cycle messages of the application and the ad messages.
    static constexpr unsigned int kMsgLifeCycleFirst = 0;
    static constexpr unsigned int kMsgLifeCycleResumed = 1;
    static constexpr unsigned int kMsgLifeCycleLast = 3;
    static constexpr unsigned int kMsgAdShown = 556;
    static constexpr unsigned int kMsgAdClosed = 558;

    AudioSession() = default;
    ~AudioSession() override {}

    // Subscribes to life-cycle messages 0 to 3 and ad messages 556 and 558 on the game server.
    void Init();
    // Takes the subscriptions back; safe to call when Init never ran.
    void Unsubscribe();
    bool HandleMessage(unsigned int id, void* data) override;

    // False until Init, whatever the platform says.
    bool IsOtherAudioPlaying() const;
    void EnterAmbientMode();
    void EnterSoloAmbientMode();
    void RefreshMusic();

    bool IsAdShowing() const { return mAdShowing; }
    bool IsInitialised() const { return mInitialised; }

private:
    bool mAdShowing = false;
    bool mInitialised = false;
};

} // namespace Zazi::RivoriApp
