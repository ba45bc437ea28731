// The sound device through the audio facade, with OpenAL Soft's wave-file output in place of a
// sound card: what the game plays lands in a WAV file, which the tests read back. Also the
// facade's own rules (names to files, volume clamps) and the generated sounds every bank and
// every row of the message table names.
#include "AudioFixture.h"

#include "SoundAssets.h"
#include "audio/Mp3Decoder.h"
#include "runtime/DefaultAllocator.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "support/SourceTree.h"
#include "support/WaitUntil.h"

#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <malloc.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace AudioTesting {
namespace {

namespace fs = std::filesystem;
using PaloDenshion::SimpleAudioEngine;
using TestSupport::WaitUntil;

// Set before the sound library's first call in this program: every device opened here writes
// to one WAV file of its own, as 16-bit stereo at the mixer's rate.
struct WaveOutput {
    WaveOutput() {
        folder = fs::temp_directory_path() / ("vududa-wave-" + std::to_string(getpid()));
        fs::create_directories(folder);
        file = folder / "out.wav";
        const fs::path config = folder / "alsoft.conf";
        std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                              << "[wave]\nfile = " << file.string() << "\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", config.c_str(), 1);
    }
    ~WaveOutput() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path file;
};
const WaveOutput gWaveOutput;

struct Recording {
    int32_t mRate = 0;
    int32_t mChannels = 0;
    std::vector<int16_t> mSamples;
};

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

// The 16-bit samples of the WAV file; a data chunk whose size was never filled in runs to the end.
Recording ReadWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording out;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return out;
    size_t at = 12;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le32(bytes, at + 4);
        const size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            out.mChannels = Le16(bytes, body + 2);
            out.mRate = static_cast<int32_t>(Le32(bytes, body + 4));
            bits = Le16(bytes, body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            size_t length = bytes.size() - body;
            if (size != 0 && size <= length) length = size;
            if (bits != 16) return Recording();
            out.mSamples.resize(length / 2);
            std::memcpy(out.mSamples.data(), bytes.data() + body, out.mSamples.size() * 2);
            return out;
        }
        at = body + size + (size & 1);
    }
    return Recording();
}

// The first and last frame whose level is above about 1% of full scale, in seconds.
struct Span {
    double mStart = -1.0;
    double mEnd = -1.0;
    double mRms = 0.0;
    double Length() const { return mEnd - mStart; }
};

Span SoundSpan(const Recording& wave) {
    Span span;
    if (wave.mChannels <= 0 || wave.mRate <= 0) return span;
    const size_t frames = wave.mSamples.size() / static_cast<size_t>(wave.mChannels);
    size_t first = frames;
    size_t last = 0;
    for (size_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < wave.mChannels; ++c) {
            if (std::abs(wave.mSamples[f * wave.mChannels + c]) > 300) {
                first = std::min(first, f);
                last = f;
            }
        }
    }
    if (first >= frames) return span;
    double sum = 0.0;
    for (size_t i = first * wave.mChannels; i <= last * wave.mChannels; ++i) sum += double(wave.mSamples[i]) * wave.mSamples[i];
    span.mRms = std::sqrt(sum / static_cast<double>((last - first + 1) * wave.mChannels));
    span.mStart = static_cast<double>(first) / wave.mRate;
    span.mEnd = static_cast<double>(last + 1) / wave.mRate;
    return span;
}

std::string SoundsFolder() { return TestSupport::SourceDir() + "/assets/Assets/sounds/"; }

std::u16string ReadText16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::u16string(text.begin(), text.end());
}

double LengthOf(const std::string& name) {
    PaloDenshion::PcmSound sound;
    if (!PaloDenshion::Mp3Decoder::DecodeFile((SoundsFolder() + name + ".mp3").c_str(), &sound)) return -1.0;
    return static_cast<double>(sound.GetFrameCount()) / sound.mRate;
}

// The real device behind the facade, the shipped bank definitions and the generated sounds.
class SoundDeviceTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        PaloDenshion::SoundEngine::Install(nullptr);
        palo2d::FileUtils::getInstance()->addSearchPath(SoundsFolder().c_str());
        AddContainer(u"SoundBank", ReadText16(TestSupport::SourceDir() + "/assets/Assets/Coefficients/SoundBank.json").c_str());
    }
    // Ends the device, which completes the WAV file, and reads it.
    Span Recorded() {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        SimpleAudioEngine::end();
        return SoundSpan(ReadWave(gWaveOutput.file));
    }
};

TEST_F(SoundDeviceTest, ABanksEffectLandsInTheOutputWithItsLength) {
    AudioManager* manager = StartAudio();
    ASSERT_EQ(manager->GetBankCount(), 3u);
    auto* audio = SimpleAudioEngine::getInstance();
    ASSERT_TRUE(audio->willPlayBackgroundMusic()) << "the wave output did not open";
    const double expected = LengthOf("SFX_BonusFervo_MeterRise");
    ASSERT_GT(expected, 0.4);
    Send(698, const_cast<char*>("SFX_BonusFervo_MeterRise"));
    AudioMessageHandler* handler = AudioMessageHandler::GetInstance();
    EXPECT_TRUE(handler->IsTrackedEffectPlaying("SFX_BonusFervo_MeterRise"));
    ASSERT_TRUE(WaitUntil([&] { return !handler->IsTrackedEffectPlaying("SFX_BonusFervo_MeterRise"); }));
    const Span span = Recorded();
    EXPECT_NEAR(span.Length(), expected, 0.03);
    EXPECT_GT(span.mRms, 3000.0) << "the output holds the tone, not near-silence";
}

// Preloading neither opens the device nor decodes on the caller's thread: an effect played at
// once waits for its decode and is heard whole; one preloaded and shut down unplayed leaves
// nothing behind; one missing plays as missing.
TEST_F(SoundDeviceTest, PreloadedEffectsDecodeOnTheSideAndPlayWhole) {
    auto* audio = SimpleAudioEngine::getInstance();
    const double expected = LengthOf("SFX_BonusFervo_MeterRise");
    ASSERT_GT(expected, 0.4);
    for (const char* name : {"SFX_BonusFervo_MeterRise", "SFX_UI_ButtonTap", "SFX_UI_ListScroll", "SFX_NoSuchSound"})
        audio->preloadEffect(name);
    // Time for the worker to take up the first effect: played then, it is taken from the worker
    // (an effect whose turn has not come is decoded by the play itself).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(audio->playEffect("SFX_NoSuchSound", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
    const unsigned int id = audio->playEffect("SFX_BonusFervo_MeterRise", false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, PaloDenshion::SoundEngine::kNoSoundId);
    ASSERT_TRUE(WaitUntil([&] { return !audio->isSoundEffectPlaying(id); }));
    const Span span = Recorded();
    EXPECT_NEAR(span.Length(), expected, 0.03);
    EXPECT_GT(span.mRms, 3000.0);
    // The end above came with two effects preloaded and never played; the engine starts again.
    audio = SimpleAudioEngine::getInstance();
    audio->preloadEffect("SFX_UI_ButtonTap");
    EXPECT_NE(audio->playEffect("SFX_UI_ButtonTap", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
}

} // namespace
} // namespace AudioTesting

// Where a sanitizer replaces the C library's allocator, it counts what is allocated itself.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace AudioTesting {
namespace {

// What the program holds, where that can be counted: the sanitizer's count, else the C library's.
// The in-house heap keeps no count of its blocks' bytes (a count would cost every allocation a
// shared write), and its blocks never reach the C library's: nullopt there.
std::optional<size_t> AllocatedBytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    if (!Zazi::Allocator::UsesSystemHeap()) return std::nullopt;
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Effects preloaded and waiting for their first play hold their files' bytes, not their decoded
// samples (five to ten times as many); the first play decodes them, whole.
TEST_F(SoundDeviceTest, PreloadedEffectsWaitingForTheirFirstPlayHoldTheirFilesNotTheirSamples) {
    std::vector<std::string> names;
    size_t fileBytes = 0, sampleBytes = 0;
    for (const auto& entry : fs::directory_iterator(SoundsFolder())) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("SFX_INGAME_", 0) != 0) continue;
        PaloDenshion::PcmSound sound;
        ASSERT_TRUE(PaloDenshion::Mp3Decoder::DecodeFile(entry.path().c_str(), &sound)) << name;
        names.push_back(name);
        fileBytes += static_cast<size_t>(fs::file_size(entry.path()));
        sampleBytes += sound.mSamples.size() * sizeof(int16_t);
    }
    ASSERT_GE(names.size(), 8u);
    ASSERT_GT(sampleBytes, 4 * fileBytes) << "the effects' samples outweigh their files";
    if (!AllocatedBytes()) GTEST_SKIP() << "the in-house heap serves new here, and it counts no bytes held";
    auto* audio = SimpleAudioEngine::getInstance();
    // The device opens first, so that what it takes is not counted.
    ASSERT_TRUE(audio->willPlayBackgroundMusic()) << "the wave output did not open";
    const size_t before = *AllocatedBytes();
    for (const std::string& name : names) audio->preloadEffect(name.c_str());
    // What the worker holds once it has taken every effect up: it has held at least the files'
    // bytes, and holds still for a tenth of a second.
    size_t last = 0;
    auto settled = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] {
        const size_t now = *AllocatedBytes();
        if (now != last) settled = std::chrono::steady_clock::now();
        last = now;
        return now > before && now - before >= fileBytes * 9 / 10 &&
               std::chrono::steady_clock::now() - settled >= std::chrono::milliseconds(100);
    }));
    const size_t held = last - before;
    EXPECT_LT(held, (fileBytes + sampleBytes) / 2) << "held " << held << " bytes for " << fileBytes << " of files and "
                                                   << sampleBytes << " of samples";
    const char* played = "SFX_INGAME_GameTimeOver";
    ASSERT_NE(std::find(names.begin(), names.end(), played), names.end());
    const double expected = LengthOf(played);
    const unsigned int id = audio->playEffect(played, false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, PaloDenshion::SoundEngine::kNoSoundId);
    ASSERT_TRUE(WaitUntil([&] { return !audio->isSoundEffectPlaying(id); }));
    const Span span = Recorded();
    EXPECT_NEAR(span.Length(), expected, 0.03) << played << " is heard whole";
}

TEST_F(SoundDeviceTest, TheThirtyThirdVoiceStopsTheFirst) {
    auto* audio = SimpleAudioEngine::getInstance();
    const unsigned int first = audio->playEffect("SFX_INGAME_GameTimeOver", false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(first, PaloDenshion::SoundEngine::kNoSoundId);
    ASSERT_GT(LengthOf("SFX_INGAME_GameTimeOver"), 0.7);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::set<unsigned int> ids{first};
    unsigned int last = 0;
    for (int i = 0; i < 32; ++i) {
        last = audio->playEffect("SFX_UI_ListScroll", false, 1.0f, 0.0f, 1.0f);
        ids.insert(last);
    }
    // 32 voices in rotation: the 33rd effect took the first one's voice, and its id.
    EXPECT_EQ(ids.size(), 32u);
    EXPECT_EQ(last, first);
    // The context keeps no auxiliary sends, which no effect of the game uses.
    ALCint sends = -1;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    EXPECT_EQ(sends, 0);
    ASSERT_TRUE(WaitUntil([&] { return !audio->isSoundEffectPlaying(last); }));
    const Span span = Recorded();
    EXPECT_GT(span.mRms, 1000.0);
    // The first sound would have run 0.8 s; it was cut when the 33rd started.
    EXPECT_LT(span.Length(), 0.4);
}

TEST_F(SoundDeviceTest, MissingFilesGiveTheReservedIdAndTheEngineStartsAgainAfterItsEnd) {
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect("SFX_NoSuchSound", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
    EXPECT_FALSE(audio->isSoundEffectPlaying(PaloDenshion::SoundEngine::kNoSoundId));
    audio->stopEffect(PaloDenshion::SoundEngine::kNoSoundId);
    EXPECT_EQ(audio->playEffect("../sounds/SFX_UI_ButtonTap", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
    // A sound file in the working folder but on no search path is not found either.
    const fs::path work = fs::temp_directory_path() / ("vududa-work-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::copy_file(SoundsFolder() + "SFX_UI_ButtonTap.mp3", work / "SFX_Stray.mp3", fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(work);
    EXPECT_EQ(audio->playEffect("SFX_Stray", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
    audio->playBackgroundMusic("SFX_Stray", false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    fs::current_path(before);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    // Released data loads again on the spot when the sound plays next.
    audio->preloadEffect("SFX_UI_MenuTransition");
    audio->unloadEffect("SFX_UI_MenuTransition");
    const unsigned int id = audio->playEffect("SFX_UI_MenuTransition", false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(id, PaloDenshion::SoundEngine::kNoSoundId);
    EXPECT_TRUE(audio->isSoundEffectPlaying(id));
    // Resuming an instance that plays leaves it playing; pausing and resuming works by id.
    audio->resumeEffect(id);
    EXPECT_TRUE(audio->isSoundEffectPlaying(id));
    audio->pauseEffect(id);
    EXPECT_FALSE(audio->isSoundEffectPlaying(id));
    audio->resumeEffect(id);
    EXPECT_TRUE(audio->isSoundEffectPlaying(id));
    SimpleAudioEngine::end();
    audio = SimpleAudioEngine::getInstance();
    EXPECT_NE(audio->playEffect("SFX_UI_ButtonTap", false, 1.0f, 0.0f, 1.0f), PaloDenshion::SoundEngine::kNoSoundId);
}

TEST_F(SoundDeviceTest, MusicStreamsLoopsPausesAndStops) {
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("BGM_RetroFrenzyLoop", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the streamed blocks keep coming";
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    audio->playBackgroundMusic("BGM_NoSuchTrack", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A track that does not loop ends by itself: the shortest effect stands in for one.
    audio->playBackgroundMusic("SFX_UI_ListScroll", false);
    EXPECT_TRUE(WaitUntil([&] { return !audio->isBackgroundMusicPlaying(); }));
    // Looped, the same track carries on from its first frame at its end, several times over.
    const double length = LengthOf("SFX_UI_ListScroll");
    ASSERT_GT(length, 0.0);
    audio->playBackgroundMusic("SFX_UI_ListScroll", true);
    std::this_thread::sleep_for(std::chrono::duration<double>(4 * length + 0.3));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "a looped track ended at its end";
    audio->stopBackgroundMusic();
}

// ---- The facade's own rules, over the recording engine -------------------------------------

class FacadeTest : public AudioFixture {};

TEST_F(FacadeTest, VolumesAreClampedToTheUnitRange) {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(1.7f);
    audio->setBackgroundMusicVolume(-0.2f);
    audio->setEffectsVolume(std::nanf(""));
    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(mEngine.Take(), (Calls{"setEffectsVolume 1", "setBackgroundMusicVolume 0", "setEffectsVolume 0",
                                     "setBackgroundMusicVolume 0.25"}));
}

TEST_F(FacadeTest, NamesBecomeMp3FilesOnTheSearchPathsInTheirOrder) {
    const fs::path root = fs::temp_directory_path() / ("vududa-paths-" + std::to_string(getpid()));
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    std::ofstream(root / "second" / "Both.mp3") << "x";
    std::ofstream(root / "first" / "Both.mp3") << "x";
    std::ofstream(root / "second" / "Later.mp3") << "x";
    palo2d::FileUtils::getInstance()->addSearchPath(((root / "first").string() + "/").c_str());
    palo2d::FileUtils::getInstance()->addSearchPath((root / "second").string().c_str());
    EXPECT_EQ(SimpleAudioEngine::getSoundPath("Both"), (root / "first" / "Both.mp3").string());
    EXPECT_EQ(SimpleAudioEngine::getSoundPath("Later"), (root / "second" / "Later.mp3").string());
    EXPECT_EQ(SimpleAudioEngine::getSoundPath("Nowhere"), "");
    for (const char* outside : {"../second/Later", "second/Later", "..", "a\\b", ""}) {
        EXPECT_EQ(SimpleAudioEngine::getSoundPath(outside), "") << outside;
    }
    EXPECT_EQ(SimpleAudioEngine::getSoundPath(nullptr), "");
    SimpleAudioEngine::getInstance()->playEffect("Later", true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect Later loop"}));
    SimpleAudioEngine::end();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// ---- The generated sounds ----------------------------------------------------------------------

TEST_F(FacadeTest, EverySoundTheTableAndTheBanksNameHasAGeneratedFile) {
    std::set<std::string> named;
    // Every bank entry, with its retro form where it has one.
    AddContainer(u"SoundBank", ReadText16(TestSupport::SourceDir() + "/assets/Assets/Coefficients/SoundBank.json").c_str());
    AudioManager* manager = StartAudio();
    for (const char* bank : {"SFX_UI_COMMON", "SFX_INGAME", "POWERUP_ROCKET"}) {
        const Zazi::RivoriApp::SoundBank* found = manager->FindSoundBank(bank);
        ASSERT_NE(found, nullptr) << bank;
        for (const auto& entry : found->mEntries) {
            named.insert(Zazi::RivoriApp::SoundBank::SoundNameOf(*entry, false));
            named.insert(Zazi::RivoriApp::SoundBank::SoundNameOf(*entry, true));
        }
    }
    // Every message with the payloads its rows read, in and out of a game and a retro tournament.
    AudioMessageHandler* handler = AudioMessageHandler::GetInstance();
    Zazi::RivoriCore::QuadrelResult result;
    Zazi::VududaDezor::MatrixAnimatorDetails powerUp(0, 5);
    std::vector<std::pair<int32_t, int32_t>> ints = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1006, 0}, {1014, 1}};
    for (int retro = 0; retro < 2; ++retro) {
        EnterTournament(retro == 1);
        handler->HandleMessage(1069, nullptr);
        handler->HandleMessage(941, nullptr);
        for (unsigned int id = 0; id < 1300; ++id) {
            // The named requests are the other screens' sounds; the menu music's senders send 1 to 5 (below).
            if ((id >= 692 && id <= 701) || id == 423) continue;
            for (auto [a, b] : ints) {
                int32_t words[2] = {a, b};
                // The lock and the queued power-up carry records of their own, sent below and here.
                void* payload = id == 1025 ? nullptr : id == 1168 ? static_cast<void*>(&powerUp) : words;
                handler->HandleMessage(id, payload);
                mEngine.Finish("SFX_INGAME_321GameStartSequence");
            }
            handler->HandleMessage(id, nullptr);
        }
        for (int32_t lines = 0; lines <= 5; ++lines) {
            for (int32_t spin : {-1, 0, 1}) {
                for (int16_t step : {int16_t(-1), int16_t(0), int16_t(4), int16_t(8), int16_t(20)}) {
                    result.mLinesCleared = lines;
                    result.mRotationSpecialMove = spin;
                    Zazi::RivoriCore::QuadrelLockedDownInfo info(result, false, step, 0, 0, 0);
                    handler->HandleMessage(1025, &info);
                }
            }
        }
        for (int32_t track = 0; track <= 4; ++track) handler->PlayMusicTrack(track);
        for (int32_t loop = 1; loop <= 5; ++loop) handler->HandleMessage(423, &loop);
    }
    for (const std::string& call : mEngine.Take()) {
        for (const char* verb : {"playEffect ", "playBackgroundMusic ", "preloadEffect "}) {
            if (call.rfind(verb, 0) != 0) continue;
            std::string name = call.substr(std::strlen(verb));
            if (const size_t space = name.find(' '); space != std::string::npos) name.resize(space);
            named.insert(name);
        }
    }
    named.erase("");
    EXPECT_GT(named.size(), 90u);
    const std::vector<std::string> generated = AssetGen::SoundNames();
    for (const std::string& name : named) {
        EXPECT_NE(std::find(generated.begin(), generated.end(), name), generated.end()) << name;
        EXPECT_GT(LengthOf(name), 0.01) << name << " is not in the asset folder or does not decode";
    }
}

TEST(GeneratedSounds, AreReproducibleAndLoopTracksKeepTheirExactLength) {
    for (const char* name : {"BGM_AmbientUILoop", "BGM_RetroFrenzyLoop", "SFX_INGAME_LineClearScale5_Retro"}) {
        const std::vector<float> samples = AssetGen::SynthesizeSound(name);
        ASSERT_FALSE(samples.empty()) << name;
        const std::string bytes = AssetGen::EncodeMp3(samples, 128);
        EXPECT_EQ(bytes, AssetGen::EncodeMp3(AssetGen::SynthesizeSound(name), 128)) << name;
        PaloDenshion::PcmSound decoded;
        ASSERT_TRUE(PaloDenshion::Mp3Decoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &decoded));
        EXPECT_EQ(decoded.mRate, AssetGen::kSoundRate);
        EXPECT_EQ(decoded.mChannels, 1);
        // The encoder's delay and padding are cut off: a loop comes back with no gap at its seam.
        EXPECT_EQ(decoded.GetFrameCount(), samples.size()) << name;
    }
    EXPECT_TRUE(AssetGen::SynthesizeSound("SFX_NotAGameSound").empty());
}

// A decoded effect is held until it is unloaded: it keeps a block of exactly its samples, whether
// the file says how long it is or its tail is cut off, read from bytes or from a file.
TEST(Mp3Decoding, AnEffectKeepsABlockOfExactlyItsSamples) {
    const std::vector<float> samples = AssetGen::SynthesizeSound("SFX_INGAME_LineClearScale5_Retro");
    ASSERT_FALSE(samples.empty());
    const std::string whole = AssetGen::EncodeMp3(samples, 128);
    const std::string path = ::testing::TempDir() + "/exact-effect.mp3";
    {
        std::ofstream file(path, std::ios::binary);
        file.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool fromFile;
        size_t frames; // 0: fewer than the whole sound's
    };
    const Case cases[] = {
        {"whole", whole, false, samples.size()},
        {"tail cut off", whole.substr(0, whole.size() * 3 / 5), false, 0},
        {"from its file", whole, true, samples.size()},
    };
    for (const Case& c : cases) {
        PaloDenshion::PcmSound decoded;
        const bool ok = c.fromFile ? PaloDenshion::Mp3Decoder::DecodeFile(path.c_str(), &decoded)
                                   : PaloDenshion::Mp3Decoder::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                                      c.bytes.size(), &decoded);
        ASSERT_TRUE(ok) << c.name;
        if (c.frames) {
            EXPECT_EQ(decoded.GetFrameCount(), c.frames) << c.name;
        } else {
            EXPECT_GT(decoded.GetFrameCount(), samples.size() / 4) << c.name;
            EXPECT_LT(decoded.GetFrameCount(), samples.size()) << c.name;
        }
        EXPECT_EQ(decoded.mSamples.capacity(), decoded.mSamples.size()) << c.name;
    }
    std::remove(path.c_str());
}

TEST(Mp3Decoding, RefusesWhatIsNoMp3) {
    PaloDenshion::PcmSound sound;
    const uint8_t text[] = "not a sound at all, only text that happens to sit in a file";
    EXPECT_FALSE(PaloDenshion::Mp3Decoder::Decode(text, sizeof(text), &sound));
    EXPECT_TRUE(sound.mSamples.empty());
    EXPECT_FALSE(PaloDenshion::Mp3Decoder::Decode(nullptr, 0, &sound));
    EXPECT_FALSE(PaloDenshion::Mp3Decoder::DecodeFile("/nonexistent/file.mp3", &sound));
}

} // namespace
} // namespace AudioTesting
