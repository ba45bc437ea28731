/*
 * Turns a finished game's recording into JSON text and moves such text to and from files. Building
 * fills a temporary settings store through the recorder and prints one node of it. Writing and
 * reading report failure by returning false with a reason, when the caller passes a string for it.
 */
#include "game/play/GameRecordFile.h"

#include "data/io/AtomicFile.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoRecorder.h"
#include "profile/player/LoadedGameRecord.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Every member of the last-game record with its value before a game, as the player record
// starts it.
constexpr const char16_t* kEmptyRecordDocument =
    uR"({"LastGameRecord": {"watchVersion": 0, "seed": 0, "multiplier": 0, "finisher": -1, "extendedNext": 0,
        "holds": 1, "powerups": [], "wildcardpowerups": [], "size": 0, "data": "", "rules": {},
        "hasgoldenMinos": 0, "goldbagSize": 0, "goldenMinosInBag": 0, "singlePlayerGamesPlayed": 0}})";

// Room for the record's other members beside its longest recording.
constexpr size_t kMostRecordFileBytes = LoadedGameRecord::kMaxDataLength + 64u * 1024u;

} // namespace

std::string BuildGameRecordText(VududaDezor::FervoEngine* engine) {
    VududaDezor::FervoRecorder* recorder = engine ? engine->GetRecorder() : nullptr;
    if (!recorder) return {};
    // A store of its own, so that the player's saved settings are neither read nor changed.
    JsonSettingsStore store;
    // The document is loaded under DeviceSettings, so the record sits at the path looked up below,
    // with each member at its starting value until the recorder writes it.
    auto* container = new JsonSettingsStore::Container(kEmptyRecordDocument, u"DeviceSettings");
    store.AddContainer(container);
    if (!recorder->WriteLastGameRecord(&store, false)) return {};
    Json::JsonDomNode* record = store.FindNode(u"DeviceSettings.LastGameRecord", nullptr, true);
    return record ? std::string(store.NodeToText(record).c_str()) : std::string();
}

bool WriteGameRecordFile(const std::string& text, const std::string& path, std::string* error) {
    // Empty text is how BuildGameRecordText reports that it has no record, so it is refused before
    // the file is touched.
    if (text.empty()) {
        if (error) *error = "the game has no recording to write";
        return false;
    }
    IO::AtomicFile file;
    // The steps short-circuit: Commit is reached only after Begin and the whole Write have
    // succeeded.
    if (!file.Begin(path.c_str()) || !file.Write(text.data(), static_cast<uint32_t>(text.size())) || !file.Commit()) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadGameRecordFile(const std::string& path, std::string& text, std::string* error) {
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    char buffer[64 * 1024];
    size_t got = 0;
    bool tooLong = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so the text never grows past the limit; a file of exactly the
        // limit is still accepted.
        if (text.size() + got > kMostRecordFileBytes) {
            tooLong = true;
            break;
        }
        text.append(buffer, got);
    }
    // A read of 0 bytes can mean the end or an error, and ferror must tell them apart before
    // fclose ends the stream's life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || tooLong || text.empty()) {
        if (error) *error = failed ? "cannot read " + path : tooLong ? path + " is too long for a recorded game" : path + " is empty";
        // Drops whatever was read before the failure, so the caller never gets part of a record.
        text.clear();
        return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
