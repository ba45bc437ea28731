#pragma once
// Assembles the game's engine for the session of the game about to be played, in a fixed
// order, so that every game of a session is built the same way.
#include "game/core/CoreObject.h"

namespace Zazi::VududaDezor {

class FervoEngine;
class FervoGameSession;

class FervoEngineBuilder : public RivoriCore::CoreObject {
public:
    FervoEngineBuilder() = default;
    virtual ~FervoEngineBuilder() = default;

    // The caller owns the engine. The session's finisher history is rotated.
    virtual FervoEngine* Build(FervoGameSession* session);

    // Narrow field: a session with the narrowing power-up equipped plays on 8 columns.
    static int32_t MatrixWidthFor(const FervoGameSession* session);
};

} // namespace Zazi::VududaDezor
