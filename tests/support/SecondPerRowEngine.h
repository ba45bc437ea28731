#pragma once
// An engine whose pieces fall one row a second, so that the state machines' suites can step it
// in whole rows.
#include "game/core/RivoriCore.h"

#include <cstdint>

namespace TestSupport {

class SecondPerRowEngine : public Zazi::RivoriCore::RivoriCore {
public:
    int32_t GetFallTimePerRow() override { return 1000; }
};

} // namespace TestSupport
