#pragma once
// Small helpers the player record's files share over the data store: PlayerData keys, paths
// made on write, the optional-object member pattern and bounded integer arithmetic.
#include "runtime/SaturatingMath.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

class JsonSettingsStore;

namespace Zazi::Json {
class JsonDomArray;
}

namespace Zazi::RivoriApp {

JsonSettingsStore* Store();
// "PlayerData." followed by the relative key.
kelvstl::string16 PlayerKey(const char16_t* relativeKey);
// Makes the objects the relative key passes through (all but its last component) where they
// are missing, so a write never falls on the floor for want of a parent.
void MakeParents(const char16_t* relativeKey);
// Writes an integer, 32-bit unless wide, making the path.
void SetPlayerValue(const char16_t* relativeKey, int64_t value, bool wide);
// A member of an optional object: 0 unless both the object and the member exist.
int32_t ReadObjectMember(const char16_t* object, const char16_t* member);
// LevelData members; the writer makes LevelData and the member when they are missing.
int32_t GetLevelMember(const char16_t* member);
void SetLevelMember(const char16_t* member, int32_t value);

// A coefficient by its whole key ("GameplayCoefficients.X"); the fallback when absent.
int32_t CoefficientOr(const char16_t* key, int32_t fallback);

int32_t SaturatingAdd(int32_t value, int64_t amount);
int32_t ArraySize(const Zazi::Json::JsonDomArray* array);
// On the game message server, when it runs.
void SendGameMessage(uint32_t id, void* data);

} // namespace Zazi::RivoriApp
