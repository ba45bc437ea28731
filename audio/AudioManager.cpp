/*
 * Start-up comes in two steps: Init registers for the start message and posts it, and its arrival
 * reads the banks, subscribes the message handler and requests the common bank. Bank loads are
 * sent as messages that the message handler turns back into calls to LoadSoundBank and
 * UnloadSoundBank here, so its phase 0 subscription must be in place around them. Music goes
 * through the stored switches and the session's other-audio state, with a pending track kept for
 * when it may not play.
 */
#include "audio/AudioManager.h"

#include "audio/AudioMessageHandler.h"
#include "audio/AudioSettings.h"
#include "audio/SimpleAudioEngine.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

constexpr const char kCommonBank[] = "SFX_UI_COMMON";
constexpr const char kInGameBank[] = "SFX_INGAME";
// The engine volume is level / 10; at or below this it counts as silence, so only level 0 is.
constexpr float kSilentVolume = 0.05f;

Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

// The cast only fits the server's mutable payload type; the rows for 696 and 697 read the text as
// a bank name.
void SendOnGameServer(unsigned int id, const char* text) {
    if (Messaging::Server* server = GameServer()) server->MessageSend(id, const_cast<char*>(text));
}

PaloDenshion::SimpleAudioEngine* Audio() { return PaloDenshion::SimpleAudioEngine::getInstance(); }

AudioMessageHandler* Handler() { return AudioMessageHandler::GetInstance(); }

// These are the phases that AudioMessageHandler::Subscribe has a case for; a new phase must be
// added in both places.
bool IsPhaseWithSubscriptions(int phase) { return phase == 0 || phase == 1 || phase == 3; }

} // namespace

AudioManager::AudioManager() = default;

AudioManager::~AudioManager() {
    if (Messaging::Server* server = GameServer()) server->RemoveHandler(this, kMsgAudioStart, Messaging::Server::kAnyPriority);
    // The embedded session goes with the manager: a life-cycle message must not reach it after.
    mSession.Unsubscribe();
}

// The handler is added before the message is posted, so the start message finds it. The flag stays
// false until that message arrives, which makes a Shutdown in between do nothing.
void AudioManager::Init() {
    mSession.Init();
    if (Messaging::Server* server = GameServer()) {
        server->AddHandler(this, kMsgAudioStart, false, 0);
        server->MessagePost(kMsgAudioStart, nullptr, 0);
    }
    mInitialised = false;
}

bool AudioManager::HandleMessage(unsigned int id, void*) {
    if (id != kMsgAudioStart) return true;
    mInitialised = true;
    // The order matters: the banks must be known before one can be found by name, and phase 0
    // brings the subscription to 696 that answers the load request sent below.
    ReadSoundBanks();
    Handler()->Subscribe(0);
    Handler()->Subscribe(3);
    SendOnGameServer(kMsgLoadSoundBank, kCommonBank);
    // The stored sound level is not applied here; the music level is whenever music starts.
    Audio()->setEffectsVolume(IsSfxEnabled() ? 1.0f : 0.0f);
    Handler()->SetOtherAudioPlaying(mSession.IsOtherAudioPlaying());
    return true;
}

void AudioManager::ReadSoundBanks() {
    mBanks.clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* banks = store->GetArray(u"SoundBank.SoundBanks", nullptr, true);
    const int32_t bankCount = GameFoundation::JsonUtil::GetArraySize(banks);
    for (int32_t b = 0; b < bankCount; ++b) {
        Json::JsonDomObject* node = GameFoundation::JsonUtil::GetArrayObject(banks, b);
        // An array element that is not an object is skipped, so the list can be shorter than the
        // array.
        if (!node) continue;
        auto bank = std::make_unique<SoundBank>();
        kelvstl::string text;
        if (store->TryGetString(u"bankName", text, node)) bank->mBankName = text.c_str();
        Json::JsonDomArray* sounds = store->GetArray(u"sounds", node, true);
        const int32_t soundCount = GameFoundation::JsonUtil::GetArraySize(sounds);
        for (int32_t s = 0; s < soundCount; ++s) {
            Json::JsonDomObject* sound = GameFoundation::JsonUtil::GetArrayObject(sounds, s);
            if (!sound) continue;
            auto entry = std::make_unique<SoundBankEntry>();
            kelvstl::string name;
            if (store->TryGetString(u"soundFileName", name, sound)) entry->mSoundFileName = name.c_str();
            store->TryGetBool(u"hasRetro", entry->mHasRetro, sound);
            // The limits span the whole int32_t range and so rule out no value of that type.
            store->ReadField(u"maxInstances", INT32_MIN, INT32_MAX, entry->mMaxInstances, sound);
            bank->mEntries.push_back(std::move(entry));
        }
        mBanks.push_back(std::move(bank));
    }
}

void AudioManager::EnterAudioPhase(int phase) {
    if (!IsPhaseWithSubscriptions(phase)) return;
    if (phase == kPhaseGamePlay) SendOnGameServer(kMsgLoadSoundBank, kInGameBank);
    Handler()->Subscribe(phase);
}

void AudioManager::LeaveAudioPhase(int phase) {
    if (!IsPhaseWithSubscriptions(phase)) return;
    // The unload is answered through the phase 0 subscription, which stays in place when the
    // game-play phase is left.
    if (phase == kPhaseGamePlay) SendOnGameServer(kMsgUnloadSoundBank, kInGameBank);
    Handler()->Unsubscribe(phase);
}

void AudioManager::Shutdown() {
    if (!mInitialised) return;
    // Sent while phase 0 is still subscribed and the banks still exist; after either is gone, the
    // request would not reach the common bank.
    SendOnGameServer(kMsgUnloadSoundBank, kCommonBank);
    Handler()->Unsubscribe(0);
    Handler()->Unsubscribe(3);
    PaloDenshion::SimpleAudioEngine::end();
    mBanks.clear();
    Handler()->ResetTrackedEffects();
    mInitialised = false;
}

SoundBank* AudioManager::FindSoundBank(const char* name) {
    if (!name) return nullptr;
    for (const auto& bank : mBanks) {
        if (bank->mBankName == name) return bank.get();
    }
    return nullptr;
}

void AudioManager::LoadSoundBank(const char* name) {
    if (SoundBank* bank = FindSoundBank(name)) bank->Preload();
}

void AudioManager::UnloadSoundBank(const char* name) {
    if (SoundBank* bank = FindSoundBank(name)) bank->Unload();
}

void AudioManager::PlayMusic(const char* track) {
    if (!track) return;
    // Either condition failing only stores the name. ResumeMusic can start that track later, once
    // both allow it.
    if (IsMusicEnabled() && !mSession.IsOtherAudioPlaying()) {
        Audio()->playBackgroundMusic(track, true);
        ApplyMusicVolume();
    } else {
        mPendingTrack = track;
    }
}

void AudioManager::StopMusic() {
    // Without this, a later ResumeMusic could start a track that was meant to be stopped.
    mPendingTrack.clear();
    if (Audio()->willPlayBackgroundMusic()) Audio()->stopBackgroundMusic();
}

void AudioManager::PauseMusic() {
    if (Audio()->isBackgroundMusicPlaying()) Audio()->pauseBackgroundMusic();
}

void AudioManager::ResumeMusic() {
    // A paused track is continued in preference to the pending one, which is started only when
    // there is nothing to continue.
    if (mSession.IsOtherAudioPlaying() || !IsMusicEnabled()) return;
    if (Audio()->willPlayBackgroundMusic() && Audio()->isBackgroundMusicPaused()) {
        Audio()->resumeBackgroundMusic();
    } else if (!mPendingTrack.empty()) {
        Audio()->playBackgroundMusic(mPendingTrack.c_str(), true);
    }
}

void AudioManager::ApplyMusicVolume() {
    if (Audio()->willPlayBackgroundMusic()) Audio()->setBackgroundMusicVolume(static_cast<float>(GetMusicVolume()) / 10.0f);
}

void AudioManager::PauseEffects() { Audio()->pauseAllEffects(); }

void AudioManager::ResumeEffects() {
    if (!mSession.IsOtherAudioPlaying()) Audio()->resumeAllEffects();
}

// Each half is skipped when its switch is off, unlike PauseEffects, which pauses the effects
// whatever the setting.
void AudioManager::Pause() {
    if (IsSfxEnabled()) Audio()->pauseAllEffects();
    if (IsMusicEnabled() && Audio()->isBackgroundMusicPlaying()) Audio()->pauseBackgroundMusic();
}

void AudioManager::Resume() {
    if (IsSfxEnabled()) Audio()->resumeAllEffects();
    if (IsMusicEnabled()) ResumeMusic();
}

// Level 15 is clamped to 10 and gives volume 1.0; level 3 gives 0.3; level 0 gives a share of 0,
// which pauses the music and sets volume 0.
void AudioManager::SetMusicVolume(int32_t level) {
    level = std::clamp(level, 0, 10);
    SaveMusicVolume(level);
    const float share = static_cast<float>(level) / 10.0f;
    float volume = 0.0f;
    if (share <= kSilentVolume) {
        if (Audio()->isBackgroundMusicPlaying()) Audio()->pauseBackgroundMusic();
        if (!mSession.IsOtherAudioPlaying()) mSession.EnterSoloAmbientMode();
    } else {
        volume = std::min(share, 1.0f);
        if (mSession.IsOtherAudioPlaying()) mSession.EnterAmbientMode();
        ResumeMusic();
    }
    // Set after ResumeMusic, so a track that has just been started or continued there gets the new
    // level too.
    if (Audio()->willPlayBackgroundMusic()) Audio()->setBackgroundMusicVolume(volume);
}

void AudioManager::SetSoundVolume(int32_t level) {
    level = std::clamp(level, 0, 10);
    SaveSoundVolume(level);
    const float share = static_cast<float>(level) / 10.0f;
    if (share <= kSilentVolume) {
        // At level 0 effects are stopped, not paused, so raising the level later does not bring
        // the old ones back.
        Audio()->stopAllEffects();
        Audio()->setEffectsVolume(0.0f);
    } else {
        Audio()->resumeAllEffects();
        Audio()->setEffectsVolume(std::min(share, 1.0f));
    }
}

void AudioManager::NotifyAudioSessionChanged() {
    if (Messaging::Server* server = GameServer()) server->MessageSend(kMsgAudioSessionChanged, nullptr);
    // The message handler does not subscribe to 555, so its flag is refreshed by this direct call.
    Handler()->SetOtherAudioPlaying(mSession.IsOtherAudioPlaying());
}

} // namespace Zazi::RivoriApp
