/*
 * Synthesizes the music loops and sound effects in code and encodes them as mono MP3.
 * WriteSoundAssets walks SoundNames; SynthesizeSound sends a name either to DrawMusic, by way of
 * the track table, or to a recipe in DrawEffect, and both mix into a Synth, whose Take hands over
 * the buffer scaled to a set peak. Retro sounds then pass through Crush, and EncodeMp3 turns the
 * samples into bytes. The noise seed comes from the name, so a sound draws the same noise on each
 * run. A new effect needs both a recipe and an entry in a name list.
 */
#include "SoundAssets.h"

#include "FileOutput.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AssetGen {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { kSine, kTriangle, kSquare, kSaw };

// Equal temperament with MIDI note 69 at 440 Hz: twelve steps up double the frequency, so 81 gives
// 880 Hz.
double NoteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// FNV-1a over the name's bytes. The unsigned char keeps bytes above 127 from being sign-extended
// into the hash, and the unsigned product wraps by definition.
uint32_t NameSeed(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

// One sound being drawn: tones and noise are mixed into the sample buffer. A looping buffer
// wraps what runs past its end around to its start, so that the loop has no seam.
class Synth {
public:
    // A loopLength of 0 means an open-ended sound whose buffer grows as it is drawn; otherwise the
    // buffer has its full length from the start, as Add relies on.
    Synth(uint32_t seed, size_t loopLength = 0) : mNoise(seed | 1u), mLoop(loopLength) {
        if (mLoop) mOut.assign(mLoop, 0.0f);
    }

    // A tone gliding from f0 to f1 (exponentially) under an attack and an exponential decay
    // (decay 0: held to the end); every tone fades over its last 8 ms so that it never clicks.
    void Tone(double start, double length, double f0, double f1, Wave wave, double gain, double attack, double decay) {
        const size_t first = static_cast<size_t>(start * kSoundRate);
        const size_t count = static_cast<size_t>(length * kSoundRate);
        double phase = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSoundRate;
            // Equal times give equal musical intervals: gliding from 880 to 1320 Hz, the halfway
            // point is 880 * sqrt(1.5), about 1078 Hz, not 1100.
            const double frequency = f0 * std::pow(f1 / f0, t / length);
            // The phase is accumulated sample by sample, because computing it as frequency times t
            // would make the wave jump ahead while the frequency glides. Dropping the whole part
            // keeps it in the 0 to 1 range that Shape expects.
            phase += frequency / kSoundRate;
            phase -= std::floor(phase);
            Add(first + i, gain * Envelope(t, length, attack, decay) * Shape(wave, phase));
        }
    }

    // Noise through a one-pole low-pass (brightness 1 leaves it white, lower is duller).
    void Noise(double start, double length, double gain, double attack, double decay, double brightness) {
        const size_t first = static_cast<size_t>(start * kSoundRate);
        const size_t count = static_cast<size_t>(length * kSoundRate);
        double filtered = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSoundRate;
            // The generator state lives in the Synth and runs on between calls, so repeated bursts
            // differ from each other, and reordering Noise calls in a recipe changes the samples.
            mNoise = mNoise * 1664525u + 1013904223u;
            // The upper 24 bits, divided by 2^23, run from 0 to just under 2; taking 1 off centres
            // them on zero.
            const double white = static_cast<double>(mNoise >> 8) / static_cast<double>(1u << 23) - 1.0;
            // Moves the output part of the way towards the new value: at 0.05 only a twentieth of
            // each jump gets through, which leaves a low rumble.
            filtered += brightness * (white - filtered);
            Add(first + i, gain * Envelope(t, length, attack, decay) * filtered);
        }
    }

    // A struck note: a fundamental and a softer octave, decaying.
    void Bell(double start, double midi, double gain, double length, Wave wave = Wave::kSine) {
        // The wave chosen by the caller shapes the fundamental only; the octave above is a sine at
        // 0.3 of the gain that is shorter and decays faster, so the note starts bright and ends
        // mellow.
        const double f = NoteFrequency(midi);
        Tone(start, length, f, f, wave, gain, 0.003, length * 0.35);
        Tone(start, length * 0.7, f * 2.0, f * 2.0, Wave::kSine, gain * 0.3, 0.003, length * 0.2);
    }

    // Scales the mix so that its loudest sample reaches peak, then moves the buffer out, so it has
    // to be the last call on a Synth. Gains in the recipes therefore only balance the parts of one
    // sound against each other: with a loudest sample of 1.4 and a peak of 0.7, everything is
    // halved.
    std::vector<float> Take(double peak) {
        float high = 0.0f;
        for (float v : mOut) high = std::max(high, std::fabs(v));
        // A silent or empty buffer has no peak to divide by and is returned as it is.
        if (high > 0.0f) {
            const float scale = static_cast<float>(peak) / high;
            for (float& v : mOut) v *= scale;
        }
        return std::move(mOut);
    }

    std::vector<float>& Samples() { return mOut; }

private:
    // Linear rise over attack, then an exponential fall in which decay is the time constant: the
    // level is down to about 37 percent that many seconds after the attack.
    static double Envelope(double t, double length, double attack, double decay) {
        double level = attack > 0.0 && t < attack ? t / attack : 1.0;
        if (decay > 0.0 && t > attack) level *= std::exp(-(t - attack) / decay);
        const double tail = length - t;
        // Multiplies the end of the tone down to zero whatever the decay has left: 2 ms before the
        // end the factor is 0.002 / 0.008, or 0.25.
        if (tail < 0.008) level *= std::max(0.0, tail / 0.008);
        return level;
    }

    // Expects a phase from 0 up to 1. Square and saw peak at 0.6 and 0.7 where sine and triangle
    // reach 1, so changing a part's wave also shifts its balance in the mix.
    static double Shape(Wave wave, double phase) {
        switch (wave) {
        case Wave::kSine: return std::sin(2.0 * kPi * phase);
        case Wave::kTriangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::kSquare: return phase < 0.5 ? 0.6 : -0.6;
        case Wave::kSaw: return 0.7 * (2.0 * phase - 1.0);
        }
        return 0.0;
    }

    // Sums into whatever is already there, which is how overlapping parts mix.
    void Add(size_t index, double value) {
        if (mLoop) {
            mOut[index % mLoop] += static_cast<float>(value);
            return;
        }
        // Growing fills the gap with silence, so an effect lasts exactly until the last sample
        // that a part wrote.
        if (index >= mOut.size()) mOut.resize(index + 1, 0.0f);
        mOut[index] += static_cast<float>(value);
    }

    std::vector<float> mOut;
    uint32_t mNoise;
    size_t mLoop;
};

// The eight-bit look of the retro mode: coarse steps held at a quarter of the rate.
void Crush(std::vector<float>& samples) {
    float held = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Rounds to the nearest twelfth: 0.7 becomes 8/12, about 0.667, and anything under 1/24
        // turns to silence. The steps are absolute, so this has to follow Take; on an unscaled mix
        // the coarseness would depend on how loud the parts happened to add up.
        if (i % 4 == 0) held = std::round(samples[i] * 12.0f) / 12.0f;
        samples[i] = held;
    }
}

// ---- Effects ---------------------------------------------------------------------------------

struct EffectStyle {
    // Recipes take these two waves for their melodic parts so that one recipe serves both looks;
    // parts that name a Wave directly sound the same in either.
    Wave mLead = Wave::kSine;
    Wave mSoft = Wave::kTriangle;
};

// Notes start step seconds apart but ring for length, so they overlap when length is the larger:
// four notes at 0.07 and 0.45 start at 0, 0.07, 0.14 and 0.21 and end at 0.66.
void Arpeggio(Synth& s, const std::vector<double>& notes, double step, double gain, double length, Wave wave) {
    for (size_t i = 0; i < notes.size(); ++i) s.Bell(static_cast<double>(i) * step, notes[i], gain, length, wave);
}

void Chord(Synth& s, double start, const std::vector<double>& notes, double gain, double length, Wave wave) {
    for (double note : notes) s.Bell(start, note, gain, length, wave);
}

// The line-clear scale: one step of a major scale per chain step.
constexpr double kScale[] = {72, 74, 76, 77, 79, 81, 83, 84, 86};

// Finds the recipe by exact name and draws it into s. The name must come without the retro suffix,
// which SynthesizeSound strips first. False means that no recipe matched and that nothing was
// drawn.
bool DrawEffect(const std::string& name, Synth& s, const EffectStyle& style) {
    const Wave lead = style.mLead;
    const Wave soft = style.mSoft;
    auto is = [&](const char* n) { return name == n; };
    // Screens.
    if (is("SFX_UI_ButtonTap")) { s.Tone(0, 0.07, 880, 1320, lead, 0.8, 0.002, 0.02); return true; }
    if (is("SFX_UI_BackButton")) { s.Tone(0, 0.09, 700, 420, lead, 0.8, 0.002, 0.03); return true; }
    if (is("SFX_UI_ListScroll")) { s.Noise(0, 0.02, 0.6, 0.001, 0.005, 0.8); s.Tone(0, 0.025, 2200, 2000, Wave::kSine, 0.3, 0.001, 0.006); return true; }
    if (is("SFX_UI_MenuBounceBack")) { s.Tone(0, 0.14, 320, 170, soft, 0.8, 0.004, 0.05); return true; }
    if (is("SFX_UI_MenuTransition")) { s.Noise(0, 0.35, 0.5, 0.15, 0.08, 0.25); s.Tone(0, 0.35, 220, 880, Wave::kSine, 0.4, 0.1, 0.12); return true; }
    if (is("SFX_UI_CoinsCredit")) { s.Bell(0, 88, 0.5, 0.15, lead); s.Bell(0.06, 91, 0.5, 0.3, lead); return true; }
    if (is("SFX_UI_StorePurchase")) { s.Bell(0, 83, 0.6, 0.12, lead); s.Bell(0.08, 88, 0.7, 0.4, lead); return true; }
    if (is("SFX_UI_FIN_FinisherPurchase")) { Arpeggio(s, {72, 76, 79, 84}, 0.07, 0.6, 0.45, lead); return true; }
    if (is("SFX_UI_PremiumFervo_Upgrade")) { Arpeggio(s, {76, 79, 83, 88, 91}, 0.06, 0.5, 0.6, lead); s.Noise(0.2, 0.6, 0.15, 0.05, 0.2, 0.9); return true; }
    // Bonus board.
    if (is("SFX_BonusFervo_ScreenWipeON")) { s.Noise(0, 0.45, 0.6, 0.2, 0.1, 0.35); s.Tone(0, 0.45, 150, 600, soft, 0.3, 0.2, 0.1); return true; }
    if (is("SFX_BonusFervo_SpinStop")) { s.Tone(0, 0.12, 180, 90, Wave::kSine, 0.9, 0.002, 0.04); s.Noise(0, 0.05, 0.4, 0.001, 0.015, 0.5); return true; }
    if (is("SFX_BonusFervo_WIN_Appears")) { Arpeggio(s, {67, 72, 76, 79}, 0.1, 0.5, 0.5, lead); Chord(s, 0.4, {72, 76, 79, 84}, 0.3, 0.9, soft); return true; }
    // Zero decay holds the level through the rise, so the sound stops with only the 8 ms fade of
    // Tone.
    if (is("SFX_BonusFervo_MeterRise")) { s.Tone(0, 0.5, 300, 900, soft, 0.6, 0.02, 0.0); return true; }
    if (is("SFX_BonusFervo_MeterFull")) { Chord(s, 0, {72, 76, 79, 84}, 0.35, 0.8, lead); return true; }
    if (is("SFX_BonusFervo_MeterDrop")) { s.Tone(0, 0.5, 800, 200, soft, 0.6, 0.01, 0.2); return true; }
    if (is("SFX_BonusFervo_PrizeUpgrade")) { Arpeggio(s, {79, 84, 88, 91}, 0.05, 0.55, 0.35, lead); return true; }
    if (is("SFX_BonusFervo_SpinReelHighlight")) { s.Bell(0, 91, 0.6, 0.15, lead); return true; }
    // Game play.
    if (is("SFX_INGAME_321GameStartSequence")) {
        // Three equal beeps 0.8 s apart at 440 Hz, and the fourth, one beat later at 2.4 s, an
        // octave higher and longer.
        for (int i = 0; i < 3; ++i) s.Bell(i * 0.8, 69, 0.6, 0.25, lead);
        s.Bell(2.4, 81, 0.8, 0.6, lead);
        return true;
    }
    if (is("SFX_INGAME_GamePaused")) { s.Bell(0, 76, 0.6, 0.2, soft); s.Bell(0.12, 69, 0.6, 0.35, soft); return true; }
    if (is("SFX_INGAME_TickingClock")) { for (int i = 0; i < 4; ++i) s.Tone(i * 0.5, 0.03, i % 2 ? 1800 : 2400, 1500, Wave::kSine, 0.7, 0.001, 0.008); return true; }
    if (is("SFX_INGAME_LastHurrahCrash")) { s.Noise(0, 1.2, 0.8, 0.003, 0.3, 0.6); s.Tone(0, 1.0, 90, 40, Wave::kSine, 0.8, 0.003, 0.3); return true; }
    if (is("SFX_INGAME_LastHurrahWipes")) { s.Noise(0, 0.6, 0.6, 0.25, 0.1, 0.3); return true; }
    if (is("SFX_INGAME_LastHurrahMinoQuake")) {
        s.Noise(0, 1.2, 0.7, 0.05, 0.5, 0.05);
        s.Tone(0, 1.2, 55, 45, Wave::kTriangle, 0.6, 0.05, 0.5);
        return true;
    }
    // Each 0.2 s tone begins 0.25 s after the one before, which leaves a 50 ms gap between the
    // alternating pitches.
    if (is("SFX_INGAME_TimeLowWarningAlarm")) { for (int i = 0; i < 4; ++i) s.Tone(i * 0.25, 0.2, i % 2 ? 660 : 880, i % 2 ? 660 : 880, Wave::kSquare, 0.5, 0.005, 0.0); return true; }
    if (is("SFX_INGAME_Cycle")) { s.Tone(0, 0.15, 400, 1200, soft, 0.6, 0.005, 0.06); s.Noise(0, 0.12, 0.2, 0.02, 0.04, 0.4); return true; }
    if (is("SFX_INGAME_Hold")) { s.Tone(0, 0.12, 262, 262, soft, 0.7, 0.003, 0.05); s.Tone(0.05, 0.12, 392, 392, soft, 0.5, 0.003, 0.05); return true; }
    if (is("SFX_INGAME_AchievementToast")) { s.Bell(0, 84, 0.5, 0.3, lead); s.Bell(0.1, 91, 0.5, 0.6, lead); return true; }
    if (is("SFX_INGAME_GameEnd")) { Arpeggio(s, {79, 76, 72, 67, 60}, 0.15, 0.6, 0.8, lead); return true; }
    if (is("SFX_INGAME_OneTouchTap")) { s.Tone(0, 0.04, 1500, 1700, lead, 0.7, 0.001, 0.01); return true; }
    // The two saws stay about 3 Hz apart all the way down, so they beat roughly three times a
    // second and sound rough.
    if (is("SFX_INGAME_GameTimeOver")) { s.Tone(0, 0.8, 220, 200, Wave::kSaw, 0.6, 0.01, 0.0); s.Tone(0, 0.8, 223, 203, Wave::kSaw, 0.4, 0.01, 0.0); return true; }
    if (is("SFX_INGAME_AllClear")) { Arpeggio(s, {72, 76, 79, 84, 88, 91, 96}, 0.05, 0.45, 0.7, lead); s.Noise(0.1, 0.8, 0.12, 0.1, 0.3, 0.95); return true; }
    if (is("SFX_INGAME_QuadrelRotate")) { s.Tone(0, 0.05, 600, 950, lead, 0.6, 0.002, 0.015); return true; }
    if (is("SFX_INGAME_QuadrelMove")) { s.Tone(0, 0.03, 420, 380, soft, 0.6, 0.001, 0.01); return true; }
    if (is("SFX_INGAME_QuadrelHardDrop")) { s.Tone(0, 0.16, 160, 50, Wave::kSine, 0.9, 0.002, 0.05); s.Noise(0, 0.08, 0.5, 0.001, 0.02, 0.6); return true; }
    if (is("SFX_INGAME_QuadrelHeld")) { s.Tone(0, 0.08, 330, 330, soft, 0.6, 0.002, 0.03); s.Tone(0.06, 0.1, 440, 440, soft, 0.6, 0.002, 0.04); return true; }
    if (is("SFX_INGAME_TopOut")) { s.Tone(0, 1.0, 400, 70, Wave::kSaw, 0.6, 0.01, 0.4); return true; }
    // Twelve 40 ms bursts start 60 ms apart and so stay separate drops.
    if (is("SFX_INGAME_InitialRain")) { for (int i = 0; i < 12; ++i) s.Noise(i * 0.06, 0.04, 0.5, 0.001, 0.01, 0.7); return true; }
    if (is("SFX_INGAME_PowerupQueued")) { s.Tone(0, 0.25, 900, 1800, lead, 0.5, 0.005, 0.08); s.Bell(0.1, 96, 0.3, 0.3); return true; }
    // The chord comes in at 0.8 s, before the three-octave rise ends at 0.9 s, so that no gap
    // opens between them.
    if (is("SFX_INGAME_FrenzyTransitionUpToFrenzy")) { s.Tone(0, 0.9, 150, 1200, Wave::kSaw, 0.5, 0.3, 0.0); Chord(s, 0.8, {72, 76, 79}, 0.3, 0.6, lead); return true; }
    if (is("SFX_INGAME_FrenzyTransitionDownToRegular")) { s.Tone(0, 0.9, 1200, 150, Wave::kSaw, 0.5, 0.02, 0.4); return true; }
    // The three cascades grow by one note each, from four to six, start higher each time and play
    // their notes closer together.
    if (is("SFX_INGAME_SpecialCascadeLong")) { Arpeggio(s, {72, 76, 79, 84}, 0.06, 0.5, 0.4, lead); return true; }
    if (is("SFX_INGAME_SpecialCascadeMega")) { Arpeggio(s, {74, 78, 81, 86, 90}, 0.055, 0.5, 0.45, lead); return true; }
    if (is("SFX_INGAME_SpecialCascadeUltra")) { Arpeggio(s, {76, 80, 83, 88, 92, 95}, 0.05, 0.5, 0.5, lead); s.Noise(0.2, 0.5, 0.1, 0.1, 0.2, 0.95); return true; }
    if (is("SFX_INGAME_RivoriDetected")) { Chord(s, 0, {60, 64, 67, 72}, 0.35, 0.7, Wave::kSaw); return true; }
    if (is("SFX_INGAME_RivoriPlusDetected")) { Chord(s, 0, {60, 64, 67, 72, 76, 79}, 0.3, 0.9, Wave::kSaw); return true; }
    if (is("SFX_INGAME_DoubleLineClear")) { Chord(s, 0, {67, 72}, 0.45, 0.45, lead); return true; }
    if (is("SFX_INGAME_TripleLineClear")) { Chord(s, 0, {67, 72, 76}, 0.4, 0.55, lead); return true; }
    if (is("SFX_INGAME_Rivori+LineClear")) { Chord(s, 0, {60, 67, 72, 76, 79}, 0.35, 0.8, lead); s.Noise(0, 0.4, 0.25, 0.01, 0.15, 0.5); return true; }
    // Higher types get longer, brighter noise and one more note each. Type 0 plays note 60 alone;
    // type 4 plays 60, 64, 68, 73 and 77, the extra semitone applying from the fourth note on.
    for (int type = 0; type <= 4; ++type) {
        if (name == "SFX_INGAME_LineClearType" + std::to_string(type)) {
            s.Noise(0, 0.2 + 0.06 * type, 0.45, 0.01, 0.06 + 0.02 * type, 0.2 + 0.15 * type);
            for (int n = 0; n <= type; ++n) s.Bell(0.02, 60 + 4 * n + (n > 2 ? 1 : 0), 0.3, 0.3 + 0.05 * type, soft);
            return true;
        }
    }
    for (int step = 1; step <= 9; ++step) {
        if (name == "SFX_INGAME_LineClearScale" + std::to_string(step)) {
            // Names count from 1 and the table from 0. The loop bound has to match the table's
            // nine entries: step 1 plays 72, step 8 the octave at 84 and step 9 goes on to 86.
            s.Bell(0, kScale[step - 1], 0.7, 0.35, lead);
            return true;
        }
    }
    if (is("SFX_INGAME_QuadrelLockdown")) { s.Tone(0, 0.07, 240, 160, soft, 0.7, 0.001, 0.02); s.Noise(0, 0.03, 0.3, 0.001, 0.008, 0.5); return true; }
    if (is("SFX_INGAME_QuadrelLockdownTSpin")) {
        s.Tone(0, 0.07, 240, 160, soft, 0.6, 0.001, 0.02);
        // Starts 40 ms in, over the tail of the plain lockdown's thud, and sweeps up from 500 to
        // 1500 Hz.
        s.Tone(0.04, 0.22, 500, 1500, lead, 0.5, 0.005, 0.07);
        return true;
    }
    // The rocket power-up.
    if (is("SFX_Rocket_LaunchExplosion")) { s.Tone(0, 0.4, 200, 900, Wave::kSaw, 0.4, 0.2, 0.0); s.Noise(0.35, 0.9, 0.9, 0.002, 0.25, 0.5); s.Tone(0.35, 0.7, 80, 35, Wave::kSine, 0.8, 0.002, 0.25); return true; }
    if (is("SFX_Rocket_LineClears")) { s.Noise(0, 0.5, 0.7, 0.02, 0.15, 0.4); s.Tone(0, 0.5, 1200, 300, soft, 0.3, 0.01, 0.15); return true; }
    return false;
}

// ---- Music -----------------------------------------------------------------------------------

struct Track {
    const char* mName;
    double mTempo;       // beats a minute
    int mRoot;           // key note
    bool mMinor;
    int mDegrees[4];     // the chord of each bar, as scale steps from the root
    Wave mLead;
    int mArpSteps;       // arpeggio notes a beat
    // When this is off, the next field has no effect, since DrawMusic skips the whole drum part.
    bool mDrums;
    // Puts the kick on each beat instead of every other one and adds a second light tick on the
    // beat.
    bool mFourOnFloor;
    // Leaves out the pad, gives the bass a square wave and sends the finished loop through Crush.
    bool mRetro;
};

constexpr Track kTracks[] = {
    {"BGM_AmbientUILoop", 88, 60, false, {0, 5, 3, 4}, Wave::kTriangle, 2, false, false, false},
    {"BGM_AmbientUILoop1", 84, 62, false, {0, 3, 5, 4}, Wave::kSine, 2, false, false, false},
    {"BGM_AmbientUILoop2", 92, 57, true, {0, 5, 2, 6}, Wave::kTriangle, 2, false, false, false},
    {"BGM_AmbientUILoop3", 96, 65, false, {0, 4, 5, 3}, Wave::kSine, 3, false, false, false},
    {"BGM_AmbientUILoop4", 80, 64, true, {0, 3, 6, 4}, Wave::kTriangle, 2, false, false, false},
    {"BGM_AmbientUILoop5", 100, 67, false, {0, 1, 3, 4}, Wave::kSine, 2, true, false, false},
    {"BGM_RegularGameplayLoop", 118, 57, true, {0, 5, 2, 6}, Wave::kTriangle, 2, true, false, false},
    {"BGM_RegularFrenzyLoop", 150, 62, true, {0, 6, 5, 6}, Wave::kSaw, 4, true, true, false},
    {"BGM_VududaDezorRemix", 126, 55, false, {0, 4, 5, 3}, Wave::kSaw, 2, true, true, false},
    {"BGM_RetroGameplayLoop", 124, 60, true, {0, 5, 3, 4}, Wave::kSquare, 2, true, false, true},
    {"BGM_RetroFrenzyLoop", 156, 64, true, {0, 6, 5, 4}, Wave::kSquare, 4, true, true, true},
};

// Matches the whole name, so a track whose name extends another's is still told apart. The pointer
// refers to the constant table and stays valid; null means that the name is not music.
const Track* FindTrack(const std::string& name) {
    for (const Track& track : kTracks) {
        if (name == track.mName) return &track;
    }
    return nullptr;
}

// Turns a scale step into a MIDI note, where steps beyond the seven of the scale move to other
// octaves. In a minor track with root 62, step 10 is octave 1, index 3: 62 + 12 + 5 = 79.
int ScaleNote(const Track& track, int step) {
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = track.mMinor ? kMinor : kMajor;
    // Rounds downwards for negative steps, so that index stays within 0 to 6: step -1 gives octave
    // -1 and index 6, where plain division would give octave 0 and index -1.
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int index = step - octave * 7;
    return track.mRoot + 12 * octave + scale[index];
}

// Draws four bars of four beats. At a tempo of 150 a beat lasts 0.4 s, a bar 1.6 s and the loop
// 6.4 s.
std::vector<float> DrawMusic(const Track& track, uint32_t seed) {
    const double beat = 60.0 / track.mTempo;
    const double bar = 4.0 * beat;
    // The length must be a whole number of samples, because the Synth uses it as the modulus that
    // wraps writes back to the start.
    const size_t length = static_cast<size_t>(std::llround(4.0 * bar * kSoundRate));
    Synth s(seed, length);
    const Wave soft = track.mRetro ? Wave::kSquare : Wave::kTriangle;
    for (int b = 0; b < 4; ++b) {
        const double start = b * bar;
        const int degree = track.mDegrees[b];
        // Every other scale step makes a triad whose colour follows from the scale. For root 57 in
        // minor, degree 5 gives steps 5, 7 and 9, which are notes 65, 69 and 72: a major chord.
        const int chord[3] = {ScaleNote(track, degree), ScaleNote(track, degree + 2), ScaleNote(track, degree + 4)};
        // Pad: the chord held through the bar.
        if (!track.mRetro) {
            for (int note : chord) s.Tone(start, bar, NoteFrequency(note), NoteFrequency(note), Wave::kSine, 0.10, 0.15, 0.0);
        }
        // Bass on every beat, two octaves down.
        for (int k = 0; k < 4; ++k) {
            // In the second and fourth bars the last beat jumps up a fifth, seven semitones, to
            // lead into the next chord. With the chord on 65 the bass plays 41 three times and
            // then 48.
            const double f = NoteFrequency(chord[0] - 24 + (k == 3 && b % 2 ? 7 : 0));
            s.Tone(start + k * beat, beat * 0.9, f, f, soft, 0.35, 0.005, beat * 0.4);
        }
        // Arpeggio up and down the chord, an octave up, with the bar's own turn.
        const int steps = 4 * track.mArpSteps;
        const double step = beat / track.mArpSteps;
        for (int k = 0; k < steps; ++k) {
            static constexpr int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
            // Adding the bar number starts each bar one slot further on: the first begins 0, 1, 2,
            // 3 and the second 1, 2, 3, 2.
            const int slot = kPattern[(k + b) % 8];
            // Slot 3 is no entry of the three-note chord but its root an octave above slot 0, so
            // it must not be used as an index.
            const int note = slot == 3 ? chord[0] + 24 : chord[slot] + 12;
            const double f = NoteFrequency(note);
            s.Tone(start + k * step, step * 0.95, f, f, track.mLead, 0.14, 0.004, step * 0.6);
        }
        // The drums are the last part of a bar, so skipping to the next bar here loses nothing
        // else.
        if (!track.mDrums) continue;
        for (int k = 0; k < 4; ++k) {
            const double t = start + k * beat;
            // A sine falling quickly from 120 to 45 Hz makes the kick, on the first and third
            // beats unless the track wants it on all four.
            if (track.mFourOnFloor || k % 2 == 0) s.Tone(t, 0.18, 120, 45, Wave::kSine, 0.7, 0.001, 0.06);
            // A duller noise burst answers on the second and fourth beats; the short bright one
            // below falls halfway between beats.
            if (k % 2 == 1) s.Noise(t, 0.16, 0.35, 0.001, 0.05, 0.6);
            s.Noise(t + beat / 2, 0.05, 0.15, 0.001, 0.012, 0.95);
            if (track.mFourOnFloor) s.Noise(t, 0.04, 0.1, 0.001, 0.01, 0.95);
        }
    }
    // Music peaks at 0.6 and effects at 0.7, so effects stand a little above it.
    std::vector<float> samples = s.Take(0.6);
    if (track.mRetro) Crush(samples);
    return samples;
}

// The names effects are drawn for; "_Retro" variants come from the plain recipe in the retro look.
const char* const kEffectNames[] = {
    "SFX_UI_ButtonTap", "SFX_UI_BackButton", "SFX_UI_ListScroll", "SFX_UI_MenuBounceBack", "SFX_UI_MenuTransition",
    "SFX_UI_StorePurchase", "SFX_UI_CoinsCredit", "SFX_UI_FIN_FinisherPurchase", "SFX_UI_PremiumFervo_Upgrade",
    "SFX_BonusFervo_ScreenWipeON", "SFX_BonusFervo_SpinStop", "SFX_BonusFervo_WIN_Appears",
    "SFX_BonusFervo_MeterRise", "SFX_BonusFervo_MeterFull", "SFX_BonusFervo_MeterDrop",
    "SFX_BonusFervo_PrizeUpgrade", "SFX_BonusFervo_SpinReelHighlight",
    "SFX_INGAME_321GameStartSequence", "SFX_INGAME_GamePaused", "SFX_INGAME_TickingClock",
    "SFX_INGAME_LastHurrahCrash", "SFX_INGAME_LastHurrahWipes", "SFX_INGAME_LastHurrahMinoQuake",
    "SFX_INGAME_TimeLowWarningAlarm", "SFX_INGAME_Cycle", "SFX_INGAME_Hold", "SFX_INGAME_AchievementToast",
    "SFX_INGAME_GameEnd", "SFX_INGAME_OneTouchTap", "SFX_INGAME_GameTimeOver", "SFX_INGAME_AllClear",
    "SFX_INGAME_QuadrelRotate", "SFX_INGAME_QuadrelMove", "SFX_INGAME_QuadrelHardDrop", "SFX_INGAME_QuadrelHeld",
    "SFX_INGAME_TopOut", "SFX_INGAME_InitialRain", "SFX_INGAME_PowerupQueued",
    "SFX_INGAME_FrenzyTransitionUpToFrenzy", "SFX_INGAME_FrenzyTransitionDownToRegular",
    "SFX_INGAME_SpecialCascadeLong", "SFX_INGAME_SpecialCascadeMega", "SFX_INGAME_SpecialCascadeUltra",
    "SFX_INGAME_RivoriDetected", "SFX_INGAME_RivoriPlusDetected", "SFX_INGAME_DoubleLineClear",
    "SFX_INGAME_TripleLineClear", "SFX_INGAME_Rivori+LineClear",
    "SFX_Rocket_LaunchExplosion", "SFX_Rocket_LineClears",
};

// The lock and line-clear sounds, which also have a retro form.
std::vector<std::string> RetroCapableNames() {
    // Each name here must have a recipe in DrawEffect, which draws both the plain and the suffixed
    // form.
    std::vector<std::string> names;
    for (int type = 0; type <= 4; ++type) names.push_back("SFX_INGAME_LineClearType" + std::to_string(type));
    for (int step = 1; step <= 9; ++step) names.push_back("SFX_INGAME_LineClearScale" + std::to_string(step));
    names.push_back("SFX_INGAME_QuadrelLockdown");
    names.push_back("SFX_INGAME_QuadrelLockdownTSpin");
    return names;
}

constexpr char kRetroSuffix[] = "_Retro";

} // namespace

// Effects come first, then each lock and line-clear sound followed directly by its retro form,
// then the tracks. The names double as file names.
std::vector<std::string> SoundNames() {
    std::vector<std::string> names(std::begin(kEffectNames), std::end(kEffectNames));
    for (const std::string& name : RetroCapableNames()) {
        names.push_back(name);
        names.push_back(name + kRetroSuffix);
    }
    for (const Track& track : kTracks) names.push_back(track.mName);
    return names;
}

bool IsMusicName(const std::string& name) { return FindTrack(name) != nullptr; }

// Returns the finished mono samples, or an empty vector for a name that has no track and no
// recipe.
std::vector<float> SynthesizeSound(const std::string& name) {
    // Hashed before the suffix is cut off, so a retro sound starts from a different noise seed
    // than its plain form.
    const uint32_t seed = NameSeed(name);
    if (const Track* track = FindTrack(name)) return DrawMusic(*track, seed);
    std::string base = name;
    // The array's size counts the terminating zero, which is no part of the suffix.
    const size_t suffix = sizeof(kRetroSuffix) - 1;
    // The size test comes first because the subtraction after it would wrap round for a name
    // shorter than the suffix.
    const bool retro = base.size() > suffix && base.compare(base.size() - suffix, suffix, kRetroSuffix) == 0;
    if (retro) base.resize(base.size() - suffix);
    EffectStyle style;
    if (retro) {
        style.mLead = Wave::kSquare;
        style.mSoft = Wave::kSquare;
    }
    Synth synth(seed);
    if (!DrawEffect(base, synth, style)) return {};
    std::vector<float> samples = synth.Take(0.7);
    if (retro) Crush(samples);
    return samples;
}

// Encodes mono samples at bitRate kilobits a second; an empty string reports failure. After
// lame_init succeeds, each way out has to pass lame_close.
std::string EncodeMp3(const std::vector<float>& samples, int bitRate) {
    lame_t lame = lame_init();
    if (!lame) return std::string();
    lame_set_in_samplerate(lame, kSoundRate);
    lame_set_out_samplerate(lame, kSoundRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, bitRate);
    lame_set_quality(lame, 5);
    // The information frame carries the encoder's delay and padding: decoders cut them off, so a
    // loop comes back with exactly its own length and no gap.
    lame_set_bWriteVbrTag(lame, 1);
    // Without an automatic ID3 tag the stream begins with the information frame, which the copy at
    // the end relies on when it writes to byte 0.
    lame_set_write_id3tag_automatic(lame, 0);
    std::string out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    constexpr size_t kChunk = 8192;
    std::vector<short> pcm(kChunk);
    // Room for the encoder's worst case of 1.25 bytes a sample plus 7200, here 17440 bytes; a
    // larger chunk needs a larger buffer.
    std::vector<unsigned char> buffer(kChunk * 5 / 4 + 7200);
    bool ok = true;
    for (size_t first = 0; first < samples.size() && ok; first += kChunk) {
        const size_t count = std::min(kChunk, samples.size() - first);
        for (size_t i = 0; i < count; ++i) {
            // Converting a value outside the range of short would give garbage, so louder samples
            // are flattened to plus or minus 32767.
            const float v = std::clamp(samples[first + i], -1.0f, 1.0f);
            pcm[i] = static_cast<short>(std::lrint(v * 32767.0f));
        }
        // The right channel may be null because the stream has one channel. A result of 0 is no
        // error: the encoder holds samples back until it has a full frame.
        const int written = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(count), buffer.data(),
                                               static_cast<int>(buffer.size()));
        if (written < 0) ok = false;
        else out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    if (ok) {
        // Pushes out the samples still held in the encoder; without it the end of the sound would
        // be missing.
        const int written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) ok = false;
        else out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    if (ok) {
        unsigned char tag[4096];
        // Only after the flush are the totals known, so the placeholder frame at the start of the
        // stream is now overwritten with the final one. A size of 0 means there is none to write.
        const size_t size = lame_get_lametag_frame(lame, tag, sizeof(tag));
        if (size > 0 && size <= out.size()) std::memcpy(out.data(), tag, size);
    }
    lame_close(lame);
    // Drops a half-written stream, so that callers can take empty as the one sign of failure.
    if (!ok) out.clear();
    return out;
}

bool WriteSoundAssets(const std::string& root, std::string* messages) {
    bool ok = true;
    for (const std::string& name : SoundNames()) {
        const bool music = IsMusicName(name);
        // Music gets the higher bit rate, since its layered parts leave more to encode than a
        // short effect.
        const std::string bytes = EncodeMp3(SynthesizeSound(name), music ? 128 : 96);
        if (bytes.empty()) {
            if (messages) *messages += "assetgen: could not encode the sound " + name + "\n";
            ok = false;
            continue;
        }
        // The write is evaluated before ok, so an earlier failure does not stop the later sounds
        // from being written.
        ok = WriteFileIfChanged(root + "/sounds/" + name + ".mp3", bytes, messages) && ok;
    }
    return ok;
}

} // namespace AssetGen
