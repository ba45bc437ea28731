/*
 * Builds the game's text files from plain "ID = text" tables. ReadStringTable parses and checks
 * one table, and ShippedLanguageTables then gives each shipped language one text per English id,
 * in the English order. That order is what the outputs rest on: an id's number is its position in
 * the English table, and the package's language tables hold bare lines matched to ids by position
 * alone. WriteStringDatabase packs those lines with the enum file, while WriteLocalizationFiles
 * writes the same texts together with their ids. WriteStringAssets runs both, the package first.
 */
#include "StringAssets.h"

#include "FileOutput.h"
#include "palo/readers/LocalizationFile_generated.h"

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

// A stem without extension: it names the source file to read and also tells English from the other
// languages in ShippedLanguageTables.
constexpr const char* kEnglishTable = "StringDefines_ENG_US";
// Language ids are small numbers; every shipped one lies below this.
constexpr int32_t kLanguageIdLimit = 64;

// Upper-case ASCII letters, digits and underscores only, so an id can stand in an XML attribute
// without escaping. The empty id is refused, which is also how a line without a separator is
// caught in ReadStringTable.
bool IsStringId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Keeps the low byte of each UTF-16 unit, so it suits ASCII names such as table file names and
// would garble any other text.
std::string Narrow(const kelvstl::string16& text) {
    std::string out;
    for (char16_t c : text) out += static_cast<char>(c);
    return out;
}

// The table's stem ("StringDefines_ENG_US") from its file name in the package.
std::string Stem(const std::string& tableFile) {
    // Only the last dot counts: "A.B.str" gives "A.B", and a name without a dot comes back whole.
    const size_t dot = tableFile.rfind('.');
    return dot == std::string::npos ? tableFile : tableFile.substr(0, dot);
}

// Numbers the ids by position from 0, so the third id gets the value 2. The language tables must
// list their texts in this same order. Ids go in unescaped because IsStringId has already limited
// their characters.
std::string EnumXml(const StringTable& english) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project name=\"Strings\">\n <Enum name=\"StringId\">\n";
    for (size_t i = 0; i < english.size(); ++i)
        xml += "  <Entry name=\"" + english[i].first + "\" value=\"" + std::to_string(i) + "\"/>\n";
    return xml + " </Enum>\n</Project>\n";
}

bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string* messages) {
    // Binary mode keeps the bytes as given. A file that cannot be opened leaves the stream failed,
    // so the write does nothing and the check below reports it.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out.good()) return true;
    if (messages) *messages += "cannot write " + path.string() + "\n";
    return false;
}

} // namespace

bool ShippedLanguageTables(const std::string& sourceFolder, const StringTable& english, std::vector<LanguageTable>* languages,
                           std::string* messages) {
    namespace fs = std::filesystem;
    // Results follow ascending language id. After a failure the list may hold the languages
    // finished so far, so callers use it only on true.
    languages->clear();
    for (int32_t language = 0; language < kLanguageIdLimit; ++language) {
        const std::string tableFile = Narrow(Zazi::RivoriApp::GetStringTableFileName(language));
        // An id without a table file name stands for no language and is passed over; gaps between
        // ids are therefore fine.
        if (tableFile.empty()) continue;
        std::map<std::string, std::string> translated;
        const std::string source = sourceFolder + "/" + Stem(tableFile) + ".txt";
        // A language ships only with its own texts: the game offers the languages whose table is
        // in the package, and one that would show English throughout is not offered.
        if (Stem(tableFile) != kEnglishTable && !fs::exists(source)) continue;
        // English skips the read: its map stays empty and every lookup below falls back to the
        // English text. For another language one malformed line fails the whole call, not just
        // that language.
        if (Stem(tableFile) != kEnglishTable) {
            StringTable table;
            if (!ReadStringTable(source, &table, messages)) return false;
            for (auto& [id, text] : table) translated[id] = text;
        }
        LanguageTable shipped{tableFile, Stem(tableFile), {}};
        // Walking the English table fixes the count and the order. With English ids A, B, C and a
        // file that gives only C and A, the result is A translated, B in English, C translated. An
        // id that only the translation has is never looked up and so drops out.
        for (const auto& [id, text] : english) {
            const auto found = translated.find(id);
            shipped.texts.emplace_back(id, found != translated.end() ? found->second : text);
        }
        languages->push_back(std::move(shipped));
    }
    return true;
}

std::string LocalizationFileBytes(const StringTable& table) {
    // FlatBuffers are built from the inside out: the strings and entry tables first, then the
    // vector of their offsets, then the file table. A table may not be started while another is
    // still open.
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<palostudio::localization::LocalizationEntryTable>> entries;
    for (const auto& [id, text] : table) {
        entries.push_back(palostudio::localization::CreateLocalizationEntryTableDirect(builder, id.c_str(), text.c_str()));
    }
    builder.Finish(palostudio::localization::CreateLocalizationFileTable(builder, builder.CreateVector(entries)));
    // The buffer belongs to the builder and goes with it on return, so its bytes are copied. The
    // size is passed because binary data may hold zero bytes.
    return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
}

bool WriteLocalizationFiles(const std::string& sourceFolder, const std::string& folder, std::string* messages) {
    StringTable english;
    if (!ReadStringTable(sourceFolder + "/" + kEnglishTable + ".txt", &english, messages)) return false;
    std::vector<LanguageTable> languages;
    if (!ShippedLanguageTables(sourceFolder, english, &languages, messages)) return false;
    std::error_code error;
    // The error code form keeps a failure from throwing; the result is not checked here.
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const LanguageTable& language : languages) {
        // The write stands before "&& ok", so a failure in one language does not keep the
        // remaining ones from being tried.
        ok = WriteFileIfChanged(folder + "/" + LocalizationFileName(language.stem), LocalizationFileBytes(language.texts), messages) && ok;
    }
    return ok;
}

std::string LocalizationFileName(const std::string& tableStem) {
    const std::string prefix = "StringDefines_";
    // rfind with position 0 can match only at the start, which makes it a prefix test. A stem
    // without the prefix is used whole: "Menu" gives "Localization_Menu.bin".
    const std::string language = tableStem.rfind(prefix, 0) == 0 ? tableStem.substr(prefix.size()) : tableStem;
    return "Localization_" + language + ".bin";
}

std::string StringSourceFolder() {
    constexpr const char* kTables = "tools/assetgen/strings";
    // An empty variable counts as unset. A set one is taken as it is, without a check that the
    // folder exists.
    if (const char* dir = std::getenv("VUDUDA_SOURCE_DIR"); dir && *dir) return std::string(dir) + "/" + kTables;
    // Else the clone that holds the running program's build folder.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    while (!error && !folder.empty()) {
        if (std::filesystem::is_directory(folder / kTables, error)) return (folder / kTables).string();
        if (folder == folder.root_path()) break;
        folder = folder.parent_path();
    }
    // A relative path, so it is resolved against the working directory.
    return kTables;
}

// Clears the table first and stops at the first bad line; on false the table may hold the lines
// read before it. Blank lines and lines starting with '#' are skipped.
bool ReadStringTable(const std::string& path, StringTable* table, std::string* messages) {
    table->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (messages) *messages += "cannot read " + path + "\n";
        return false;
    }
    std::set<std::string> seen;
    std::string line;
    // Counts skipped lines too, so that the number in a message is the line's number in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Binary reading leaves the CR of a CRLF line end in place. Just one is removed; a second
        // one stays in the text and is refused below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first " = " splits the line, so a text may contain the separator: "A = B = C" gives
        // the id "A" and the text "B = C". With two spaces before the sign the id would be "A ",
        // which IsStringId refuses.
        const size_t equals = line.find(" = ");
        const std::string id = equals == std::string::npos ? std::string() : line.substr(0, equals);
        const std::string text = equals == std::string::npos ? std::string() : line.substr(equals + 3);
        // The game's reader takes every run of CR and LF for one line break and skips empty
        // lines, and a zero byte ends its table: an empty text, or a CR or a zero byte inside
        // one, would give every later id the text of another, so each is refused here.
        std::string problem;
        // The id is judged first, since a missing separator leaves both parts empty. "A = " is
        // then an empty text, whereas "A =" has no separator at all. The duplicate check comes
        // last because it also records the id.
        if (!IsStringId(id)) problem = "no \"ID = text\"";
        else if (text.empty()) problem = "an empty text";
        else if (text.find('\r') != std::string::npos) problem = "a carriage return inside the text";
        else if (text.find('\0') != std::string::npos) problem = "a zero byte inside the text";
        else if (!seen.insert(id).second) problem = "an id given twice";
        if (!problem.empty()) {
            if (messages) {
                *messages += path + ":" + std::to_string(number) + ": " + problem;
                if (IsStringId(id)) *messages += " (" + id + ")";
                *messages += "\n";
            }
            return false;
        }
        table->emplace_back(id, text);
    }
    return true;
}

// Builds the package in a temporary folder and hands over only finished bytes, so a failed build
// leaves an existing package as it was.
bool WriteStringDatabase(const std::string& sourceFolder, const std::string& package, std::string* messages) {
    namespace fs = std::filesystem;
    StringTable english;
    if (!ReadStringTable(sourceFolder + "/" + kEnglishTable + ".txt", &english, messages)) return false;

    std::error_code error;
    const fs::path target(package);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    // mkdtemp replaces the six X in place with a unique ending, hence the writable string. A
    // package path without a parent puts the folder in the working directory.
    std::string pattern = (target.has_parent_path() ? target.parent_path().string() + "/" : std::string()) +
                          ".strings-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        if (messages) *messages += "cannot make a folder beside " + package + "\n";
        return false;
    }
    const fs::path work(pattern);
    // The inputs get a subfolder of their own, so that the built "strings.db" beside it is not
    // among the files being packed.
    const fs::path folder = work / "files";
    fs::create_directories(folder, error);

    // From here on a failure only clears ok and skips the later steps, so that control still
    // reaches the removal of the work folder at the end.
    bool ok = WriteWhole(folder / Zazi::StringPackager::kStringEnumFileName, EnumXml(english), messages);
    std::vector<LanguageTable> languages;
    ok = ok && ShippedLanguageTables(sourceFolder, english, &languages, messages);
    for (size_t i = 0; ok && i < languages.size(); ++i) {
        std::string lines;
        // No id is written: the line's position is its only link to the enum file. A text must
        // therefore fill exactly one line, which the checks in ReadStringTable ensure.
        for (const auto& [id, text] : languages[i].texts) lines += text + "\n";
        ok = WriteWhole(folder / languages[i].tableFile, lines, messages);
    }

    const std::string built = (work / "strings.db").string();
    if (ok) {
        Zazi::ResourceMan::PackTool::BuildOptions options;
        options.mDefaultGroup = Zazi::StringPackager::kStringGroup;
        options.mTypeNames.push_back({Zazi::StringPackager::kStringTableType, kelvstl::string16(u"str")});
        options.mTypeNames.push_back({Zazi::StringPackager::kStringEnumType, kelvstl::string16(u"xml")});
        // Collects the packer's messages, passed on only when the build fails.
        kelvstl::string lines;
        ok = Zazi::ResourceMan::PackTool::BuildPackage(folder.c_str(), built.c_str(), options, &lines);
        if (!ok && messages) *messages += std::string(lines.c_str());
    }
    if (ok) {
        std::ifstream in(built, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened also yields no bytes, so empty covers both cases and
        // never replaces the package.
        ok = !bytes.empty() && WriteFileIfChanged(package, bytes, messages);
        if (bytes.empty() && messages) *messages += "cannot read " + built + "\n";
    }
    fs::remove_all(work, error);
    return ok;
}

bool WriteStringAssets(const std::string& root, std::string* messages) {
    // The localization files are written only after the package succeeded.
    return WriteStringDatabase(StringSourceFolder(), root + "/strings.db", messages) &&
           WriteLocalizationFiles(StringSourceFolder(), root + "/Localization", messages);
}

} // namespace AssetGen
