// Preloading the in-game sound bank on the main thread, as the game-play state's start does: every
// effect of "SFX_INGAME" read, decoded from MP3 and handed to the sound device (its null output,
// so that no sound card is needed). Its peer decodes the same files without a device, which
// shows how much of the time is the decoding.
#include "audio/AudioManager.h"
#include "audio/Mp3Decoder.h"
#include "audio/SimpleAudioEngine.h"
#include "palo/runtime/FileUtils.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Zazi::RivoriApp::AudioManager;

const std::string kSounds = TestSupport::SourceDir() + "/assets/Assets/sounds/";

// The shipped bank definitions in the data store, the sound folder on the search paths and the
// audio manager started, once for the program.
AudioManager* StartedAudio() {
    static AudioManager* manager = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        std::ifstream in(TestSupport::SourceDir() + "/assets/Assets/Coefficients/SoundBank.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::u16string wide(text.begin(), text.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"SoundBank"));
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{\"SFXEnabled\": true}", u"DeviceSettings"));
        palo2d::FileUtils::getInstance()->addSearchPath(kSounds.c_str());
        AudioManager* audio = AudioManager::GetInstance();
        audio->Init();
        Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();
        // The device is closed before the sound library's own teardown at exit.
        std::atexit([] { PaloDenshion::SimpleAudioEngine::end(); });
        return audio;
    }();
    return manager;
}

void BM_PreloadInGameBank(benchmark::State& state) {
    AudioManager* audio = StartedAudio();
    if (!audio->FindSoundBank("SFX_INGAME") || !PaloDenshion::SimpleAudioEngine::getInstance()->willPlayBackgroundMusic()) {
        state.SkipWithError("no bank definitions or no sound device");
        return;
    }
    for (auto _ : state) {
        audio->LoadSoundBank("SFX_INGAME");
        state.PauseTiming();
        audio->UnloadSoundBank("SFX_INGAME");
        state.ResumeTiming();
    }
    state.counters["sounds"] = static_cast<double>(audio->FindSoundBank("SFX_INGAME")->mEntries.size());
}
BENCHMARK(BM_PreloadInGameBank)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodeInGameBankOnly(benchmark::State& state) {
    AudioManager* audio = StartedAudio();
    const Zazi::RivoriApp::SoundBank* bank = audio->FindSoundBank("SFX_INGAME");
    if (!bank) {
        state.SkipWithError("no bank definitions");
        return;
    }
    size_t frames = 0;
    for (auto _ : state) {
        for (const auto& entry : bank->mEntries) {
            PaloDenshion::PcmSound sound;
            PaloDenshion::Mp3Decoder::DecodeFile((kSounds + entry->mSoundFileName + ".mp3").c_str(), &sound);
            frames += sound.GetFrameCount();
            benchmark::DoNotOptimize(sound.mSamples.data());
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeInGameBankOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
