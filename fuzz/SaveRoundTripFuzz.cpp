// The player's record saved and read back: the input is a script of the record's figures and
// texts (any numbers, texts of any characters, groups within the record), saved encrypted or
// plain, twice over (the second save keeps the first as the last good one), and read back from
// its file by a store of its own, as at the next start.
//
// What must hold: the save is written, and the file reads back to exactly the record saved,
// whatever its content and whatever its cipher begins with.
#include "data/json/JsonDomNode.h"
#include "fuzz/FuzzSupport.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Named, as the replay program compiles the targets several to a file.
namespace SaveRoundTripFuzzing {

using Script = FuzzSupport::FuzzScript;

// Figures and texts of the record, some in its groups.
const char16_t* const kKeys[] = {u"PlayerData.Coins",          u"PlayerData.PremiumCoins",       u"PlayerData.Spins",
                                 u"PlayerData.BonusSquares",   u"PlayerData.RivoriId",           u"PlayerData.AvatarName",
                                 u"PlayerData.LevelData.CurrentXp", u"PlayerData.LevelData.Level", u"PlayerData.TournamentPrizesPaid",
                                 u"PlayerData.SpenderData.AmtSpent"};

// Text of the script's bytes: ASCII as it is (quotes, backslashes and control characters
// included), every other byte the two-byte UTF-8 form of its Latin-1 character, so that the text
// is well formed whatever the bytes.
std::string Text(Script& script) {
    std::string text;
    const uint8_t length = script.Next();
    for (uint8_t i = 0; i < length && script.More(); ++i) {
        const uint8_t byte = script.Next();
        if (byte == 0) text += ' ';
        else if (byte < 0x80) text += static_cast<char>(byte);
        else {
            text += static_cast<char>(0xc0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return text;
}

[[noreturn]] void Fail(const char* what, const std::string& saved, const std::string& read) {
    std::fprintf(stderr, "%s\nsaved: %s\nread:  %s\n", what, saved.c_str(), read.c_str());
    std::abort();
}

} // namespace SaveRoundTripFuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace SaveRoundTripFuzzing;
    if (size > 4096) return 0;
    FuzzSupport::UseScratchHome();
    Script script{data, size};
    const bool encrypt = (script.Next() & 1) == 0;
    JsonSettingsStore store;
    store.AddContainer(new JsonSettingsStore::Container(u"{}", u"PlayerData"));
    for (int32_t step = 0; step < 64 && script.More(); ++step) {
        const uint8_t op = script.Next();
        const char16_t* key = kKeys[(op >> 1) % (sizeof(kKeys) / sizeof(kKeys[0]))];
        if (op & 1) {
            store.SetString(key, Text(script).c_str());
        } else {
            uint64_t value = 0;
            for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(script.Next()) << (8 * i);
            store.SetInt64(key, static_cast<int64_t>(value));
        }
        // A save in the middle: the last one becomes the last good save.
        if (step == 0 && !store.SaveContainer(u"PlayerData", encrypt)) Fail("the first save failed", "", "");
    }
    const std::string saved = store.NodeToText(store.GetRoot(u"PlayerData")).c_str();
    if (!store.SaveContainer(u"PlayerData", encrypt)) Fail("the save failed", saved, "");
    JsonSettingsStore reader;
    if (!reader.Load(u"PlayerData.json")) Fail("the save did not read back", saved, "");
    const std::string read = reader.NodeToText(reader.GetRoot(u"PlayerData")).c_str();
    if (read != saved) Fail("the save read back otherwise", saved, read);
    return 0;
}
