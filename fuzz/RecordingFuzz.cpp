// A recorded game (the event text) loaded for watching and played back by the engine.
#include "fuzz/GameFuzzSupport.h"
#include "game/fervo/FervoGameSession.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzSupport::LoadGameDataOnce();
    // The text is handed over zero-terminated, as the session keeps it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(2);
    session.SetRecordingText(text.c_str());
    FuzzSupport::PlayShortGame(session, 200);
    return 0;
}
