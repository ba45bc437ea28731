#pragma once
// The game's side of the platform's audio session: whether another application's audio plays,
// the two session categories (mix with other audio and stay inactive; silence it and be active),
// and the reaction to an audio interruption. This desktop platform has no session of its own:
// nothing reports other audio unless a platform source calls SetOtherAudioHint, and the
// category only keeps the state a session would hold. One instance, made on first use.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class AudioInteruptHandler : public Zazi::GameFoundation::Singleton<AudioInteruptHandler> {
public:
    enum class Category { kNone, kAmbient, kSoloAmbient };

    // True while another application's primary audio plays.
    bool IsOtherAudioPlaying() const { return mOtherAudioHint; }
    // Mixes with other audio, session inactive.
    void SetAmbientCategory();
    // Silences other audio, session active.
    void SetSoloAmbientCategory();

    // What the platform reports about other applications' audio.
    void SetOtherAudioHint(bool playing) { mOtherAudioHint = playing; }
    // The platform's audio-interruption notification (main thread): all game audio pauses while
    // other audio plays and resumes otherwise; then the game is told the session changed.
    void OnInterruption();

    Category GetCategory() const { return mCategory; }
    bool IsSessionActive() const { return mActive; }

private:
    bool mOtherAudioHint = false;
    Category mCategory = Category::kNone;
    bool mActive = false;
};

} // namespace Zazi::RivoriApp
