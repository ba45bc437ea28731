#include "WhatsNewNotes.h"

#include "FileOutput.h"

namespace AssetGen {

namespace {

struct Note {
    const char* title;
    const char* text;
    const char* picture;
};

// What this version brings a player, in the order the pages show it.
constexpr Note kNotes[] = {
    {"STRID_CORE_WHATSNEW_DAILY_TITLE", "STRID_CORE_WHATSNEW_DAILY_TEXT", "Scene_PagedInfo/Page_Board.png"},
    {"STRID_CORE_WHATSNEW_POWERUPS_TITLE", "STRID_CORE_WHATSNEW_POWERUPS_TEXT", "Scene_PagedInfo/Page_Drop_3.png"},
    {"STRID_CORE_WHATSNEW_LANGUAGES_TITLE", "STRID_CORE_WHATSNEW_LANGUAGES_TEXT", "Scene_PagedInfo/Page_Board.png"},
};

} // namespace

bool WriteWhatsNewNotes(const std::string& root, const std::string& version, std::string* messages) {
    // The ids and names above are plain words: nothing in them needs escaping, and the version
    // is the project's dotted number.
    std::string json = "{\n\"Version\": \"" + version + "\",\n\"TitleString\": \"STRID_CORE_HELP_WHATSNEW\",\n\"Pages\": [";
    for (size_t i = 0; i < sizeof kNotes / sizeof kNotes[0]; ++i) {
        json += i ? ",\n" : "\n";
        json += std::string("{\"Title\": \"") + kNotes[i].title + "\", \"Description\": \"" + kNotes[i].text + "\", \"ImageName\": \"" +
                kNotes[i].picture + "\"}";
    }
    json += "\n]\n}\n";
    return WriteFileIfChanged(root + "/Coefficients/WhatsNew.json", json, messages);
}

} // namespace AssetGen
