// A saved game in progress: the engine's group of the save tree (in the save body's JSON model,
// one byte per character: the text is ASCII) restored into a new game, which then plays on for
// a while.
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonElement.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGJsonReader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "game/fervo/FervoGameSession.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Zazi::SGSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::LoadGameDataOnce();
    const std::u16string text = FuzzSupport::Latin1FromBytes(data, size);
    SGJsonReader reader;
    std::unique_ptr<SGJsonElement> json(reader.Parse(text.data(), static_cast<uint32_t>(text.size())));
    if (!json || reader.HasError() || json->GetType() != SGJsonType::Object) return 0;
    SGJsonFileStream stream(u"unused", true);
    std::unique_ptr<SGEntry> entry(stream.FromJson(static_cast<const SGJsonObject*>(json.get()), nullptr));
    if (!entry) return 0;
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(0);
    FuzzSupport::PlayShortGame(session, 300, static_cast<SGFieldGroup*>(entry.get()));
    return 0;
}
