#include "StringAssets.h"

#include "FileOutput.h"

#include "app/LanguageConfig.h"
#include "data/resources/PackTool.h"
#include "data/strings/StringManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace AssetGen {

namespace {

constexpr const char* kEnglishTable = "StringDefines_ENG_US";
// Language ids are small numbers; every shipped one lies below this.
constexpr int32_t kLanguageIdLimit = 64;

bool IsStringId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

std::string Narrow(const kelvstl::string16& text) {
    std::string out;
    for (char16_t c : text) out += static_cast<char>(c);
    return out;
}

// The table's stem ("StringDefines_ENG_US") from its file name in the package.
std::string Stem(const std::string& tableFile) {
    const size_t dot = tableFile.rfind('.');
    return dot == std::string::npos ? tableFile : tableFile.substr(0, dot);
}

std::string EnumXml(const StringTable& english) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project name=\"Strings\">\n <Enum name=\"StringId\">\n";
    for (size_t i = 0; i < english.size(); ++i)
        xml += "  <Entry name=\"" + english[i].first + "\" value=\"" + std::to_string(i) + "\"/>\n";
    return xml + " </Enum>\n</Project>\n";
}

bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string* messages) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out.good()) return true;
    if (messages) *messages += "cannot write " + path.string() + "\n";
    return false;
}

} // namespace

std::string StringSourceFolder() { return std::string(ASSETGEN_SOURCE_DIR) + "/strings"; }

bool ReadStringTable(const std::string& path, StringTable* table, std::string* messages) {
    table->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (messages) *messages += "cannot read " + path + "\n";
        return false;
    }
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find(" = ");
        const std::string id = equals == std::string::npos ? std::string() : line.substr(0, equals);
        const std::string text = equals == std::string::npos ? std::string() : line.substr(equals + 3);
        // The reader skips empty lines of a table, which would give every later id the text
        // after its own: an empty text is refused here.
        std::string problem;
        if (!IsStringId(id)) problem = "no \"ID = text\"";
        else if (text.empty()) problem = "an empty text";
        else if (!seen.insert(id).second) problem = "an id given twice";
        if (!problem.empty()) {
            if (messages) *messages += path + ":" + std::to_string(number) + ": " + problem + "\n";
            return false;
        }
        table->emplace_back(id, text);
    }
    return true;
}

bool WriteStringDatabase(const std::string& sourceFolder, const std::string& package, std::string* messages) {
    namespace fs = std::filesystem;
    StringTable english;
    if (!ReadStringTable(sourceFolder + "/" + kEnglishTable + ".txt", &english, messages)) return false;

    std::error_code error;
    const fs::path target(package);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    std::string pattern = (target.has_parent_path() ? target.parent_path().string() + "/" : std::string()) +
                          ".strings-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        if (messages) *messages += "cannot make a folder beside " + package + "\n";
        return false;
    }
    const fs::path work(pattern);
    const fs::path folder = work / "files";
    fs::create_directories(folder, error);

    bool ok = WriteWhole(folder / Zazi::StringPackager::kStringEnumFileName, EnumXml(english), messages);
    for (int32_t language = 0; ok && language < kLanguageIdLimit; ++language) {
        const std::string tableFile = Narrow(Zazi::RivoriApp::GetStringTableFileName(language));
        if (tableFile.empty()) continue;
        std::map<std::string, std::string> translated;
        const std::string source = sourceFolder + "/" + Stem(tableFile) + ".txt";
        if (Stem(tableFile) != kEnglishTable && fs::exists(source)) {
            StringTable table;
            if (!ReadStringTable(source, &table, messages)) {
                ok = false;
                break;
            }
            for (auto& [id, text] : table) translated[id] = text;
        }
        std::string lines;
        for (const auto& [id, text] : english) {
            const auto found = translated.find(id);
            lines += (found != translated.end() ? found->second : text) + "\n";
        }
        ok = WriteWhole(folder / tableFile, lines, messages);
    }

    const std::string built = (work / "strings.db").string();
    if (ok) {
        Zazi::ResourceMan::PackTool::BuildOptions options;
        options.mDefaultGroup = Zazi::StringPackager::kStringGroup;
        options.mTypeNames.push_back({Zazi::StringPackager::kStringTableType, kelvstl::string16(u"str")});
        options.mTypeNames.push_back({Zazi::StringPackager::kStringEnumType, kelvstl::string16(u"xml")});
        kelvstl::string lines;
        ok = Zazi::ResourceMan::PackTool::BuildPackage(folder.c_str(), built.c_str(), options, &lines);
        if (!ok && messages) *messages += std::string(lines.c_str());
    }
    if (ok) {
        std::ifstream in(built, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ok = !bytes.empty() && WriteFileIfChanged(package, bytes, messages);
        if (bytes.empty() && messages) *messages += "cannot read " + built + "\n";
    }
    fs::remove_all(work, error);
    return ok;
}

bool WriteStringAssets(const std::string& root, std::string* messages) {
    return WriteStringDatabase(StringSourceFolder(), root + "/strings.db", messages);
}

} // namespace AssetGen
