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
    // In the data store's own layout, as every shipped coefficient file: one member a line, no
    // spaces. The ids and names above are plain words, and the version the project's dotted
    // number: nothing needs escaping.
    std::string json = "{\n\"Version\":\"" + version + "\",\n\"TitleString\":\"STRID_CORE_HELP_WHATSNEW\",\n\"Pages\":\n[";
    for (size_t i = 0; i < sizeof kNotes / sizeof kNotes[0]; ++i) {
        json += i ? ",\n" : "\n";
        json += std::string("{\n\"Title\":\"") + kNotes[i].title + "\",\n\"Description\":\"" + kNotes[i].text + "\",\n\"ImageName\":\"" +
                kNotes[i].picture + "\"\n}";
    }
    json += "\n]\n}";
    return WriteFileIfChanged(root + "/Coefficients/WhatsNew.json", json, messages);
}

} // namespace AssetGen
