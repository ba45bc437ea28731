#pragma once
// The English texts of a headless run. The game data names power-ups and finishers by ids of the
// string tables, so the printed summary reads their names from the package's string file, as
// the window does.
#include <string>

namespace Zazi::ResourceMan {
class Manager;
class DatabasePackedFile;
} // namespace Zazi::ResourceMan

namespace Zazi::StringPackager {
class StringManager;
} // namespace Zazi::StringPackager

namespace Zazi::RivoriApp {

class HeadlessTexts {
public:
    HeadlessTexts() = default;
    ~HeadlessTexts();
    HeadlessTexts(const HeadlessTexts&) = delete;
    HeadlessTexts& operator=(const HeadlessTexts&) = delete;

    // Makes the English table of packageFolder's "strings.db" current. False when there is no
    // such file or the table does not load: the summary then prints each name as its definition
    // holds it.
    bool Load(const std::string& packageFolder);

private:
    void Release();

    ResourceMan::Manager* mManager = nullptr;
    ResourceMan::DatabasePackedFile* mDatabase = nullptr;
    StringPackager::StringManager* mStrings = nullptr;
};

} // namespace Zazi::RivoriApp
