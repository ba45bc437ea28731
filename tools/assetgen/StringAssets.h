#pragma once
// The game's texts: the small text tables under strings/ of the generator's sources, packed as
// the string file "strings.db" (one string table per shipped language and the enum file
// "StringEnums.xml") that the string manager reads through the resource manager.
#include <string>
#include <utility>
#include <vector>

namespace AssetGen {

// The folder of the text tables in the repository, found at run time (no object names the folder
// of the clone it was built in, so the compiler cache serves one clone's objects to another):
// below $VUDUDA_SOURCE_DIR when set (CTest sets it for every test, the build for the generator),
// else below the nearest folder above the running program that holds them.
std::string StringSourceFolder();

// One text table's lines as (id, text) in file order. False, with a line in messages, for a
// malformed line, an empty text, an id given twice, or a file that cannot be read.
using StringTable = std::vector<std::pair<std::string, std::string>>;
bool ReadStringTable(const std::string& path, StringTable* table, std::string* messages);

// Packs the tables of sourceFolder into the package: the English table names every id and its
// number; each language whose file is present ships, with its own file's texts and the English
// text for an id the file lacks, so that no label of it is ever empty.
bool WriteStringDatabase(const std::string& sourceFolder, const std::string& package, std::string* messages);

// The text of every shipped language (English and each language whose file is present), as the
// string package holds it: the language's own text where its file has one, the English text
// elsewhere, in the English table's order.
struct LanguageTable {
    std::string tableFile;
    std::string stem;
    StringTable texts;
};
bool ShippedLanguageTables(const std::string& sourceFolder, const StringTable& english, std::vector<LanguageTable>* languages,
                           std::string* messages);
// One language's localization file: its (id, text) pairs in order, as the scene readers'
// localization manager loads them.
std::string LocalizationFileBytes(const StringTable& table);
// "Localization_ENG_US.bin" for "StringDefines_ENG_US".
std::string LocalizationFileName(const std::string& tableStem);
// One localization file per shipped language into the folder.
bool WriteLocalizationFiles(const std::string& sourceFolder, const std::string& folder, std::string* messages);
// WriteStringDatabase of the repository's tables into root + "/strings.db", and their
// localization files into root + "/Localization".
bool WriteStringAssets(const std::string& root, std::string* messages);

} // namespace AssetGen
