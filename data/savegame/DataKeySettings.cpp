#include "data/savegame/DataKeySettings.h"

#include "runtime/Futex.h"
#include "runtime/Trace.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string.h>

namespace Zazi::SGSystem {
namespace {

constexpr uint32_t kSize = DataKeySettings::kSize;

// Built-in values: 16 printable characters each, used byte for byte. Files written with them
// stay readable only while they stay the same.
constexpr char kDefaultKey[kSize + 1] = "VududaSaveKey#16";
constexpr char kDefaultIV[kSize + 1] = "RivoriChainIV-01";

constexpr const char* kKeyVariable = "VUDUDA_DATA_KEY";
constexpr const char* kIVVariable = "VUDUDA_DATA_IV";

struct State {
    Zazi::Thread::Futex mLock;
    bool mLoaded = false;
    uint8_t mKey[kSize] = {};
    uint8_t mIV[kSize] = {};
};

// Never destroyed, so that a transform running during exit still finds its settings.
State& GetState() {
    alignas(State) static unsigned char storage[sizeof(State)];
    static State* state = new (storage) State;
    return *state;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(const char* text, uint8_t out[kSize]) {
    for (uint32_t i = 0; i < kSize; ++i) {
        const int high = HexValue(text[2 * i]);
        if (high < 0) return false;
        const int low = HexValue(text[2 * i + 1]);
        if (low < 0) return false;
        out[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return text[2 * kSize] == '\0';
}

// Takes the variable's value when it is valid; otherwise says so by name only, since even a
// mistyped value is most of a secret.
void ApplyVariable(const char* name, uint8_t target[kSize]) {
    const char* text = std::getenv(name);
    if (!text) return;
    uint8_t parsed[kSize];
    if (ParseHex(text, parsed)) {
        std::memcpy(target, parsed, kSize);
    } else {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "SGSystem", 0,
                   "%s is not 32 hex digits; it is ignored and the built-in value stays", name);
    }
    explicit_bzero(parsed, sizeof(parsed));
}

// Caller holds the lock.
void LoadDefaults(State& state) {
    std::memcpy(state.mKey, kDefaultKey, kSize);
    std::memcpy(state.mIV, kDefaultIV, kSize);
    ApplyVariable(kKeyVariable, state.mKey);
    ApplyVariable(kIVVariable, state.mIV);
    state.mLoaded = true;
}

State& LockedState() {
    State& state = GetState();
    state.mLock.Lock();
    if (!state.mLoaded) LoadDefaults(state);
    return state;
}

} // namespace

void DataKeySettings::GetKey(uint8_t out[kSize]) {
    State& state = LockedState();
    std::memcpy(out, state.mKey, kSize);
    state.mLock.Unlock();
}

void DataKeySettings::GetIV(uint8_t out[kSize]) {
    State& state = LockedState();
    std::memcpy(out, state.mIV, kSize);
    state.mLock.Unlock();
}

void DataKeySettings::SetKey(const uint8_t key[kSize]) {
    State& state = LockedState();
    std::memcpy(state.mKey, key, kSize);
    state.mLock.Unlock();
}

void DataKeySettings::SetIV(const uint8_t iv[kSize]) {
    State& state = LockedState();
    std::memcpy(state.mIV, iv, kSize);
    state.mLock.Unlock();
}

void DataKeySettings::Reset() {
    State& state = GetState();
    Zazi::Thread::AutoFutex hold(state.mLock);
    LoadDefaults(state);
}

} // namespace Zazi::SGSystem
