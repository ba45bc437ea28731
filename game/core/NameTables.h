#pragma once
// Names of statistics and goal settings as data files spell them, and back. Unknown names give
// -1 and unknown ids the empty text.
#include <cstdint>

namespace Zazi::RivoriCore {

int32_t GetStatisticId(const char* name);
// Ids 1..45 (not 37); the empty text otherwise.
const char* GetStatisticName(int32_t id);
int32_t GetGoalRequirementId(const char* name);
int32_t GetGoalScopeId(const char* name);
int32_t GetGoalKindId(const char* name);
// Letter case does not matter here.
int32_t GetGoalCategoryId(const char* name);
// 1 "Retro", 2 "Holiday", otherwise the empty text.
const char* GetThemeName(int32_t theme);

} // namespace Zazi::RivoriCore
