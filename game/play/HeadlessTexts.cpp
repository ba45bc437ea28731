#include "game/play/HeadlessTexts.h"

#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"

#include <filesystem>
#include <system_error>

namespace Zazi::RivoriApp {

namespace {

// The language of the printed summary, whose table every package holds.
constexpr uint32_t kEnglish = 1;

} // namespace

HeadlessTexts::~HeadlessTexts() { Release(); }

void HeadlessTexts::Release() {
    if (mStrings) mStrings->ClearTables();
    delete mStrings;
    mStrings = nullptr;
    if (mManager) {
        mManager->Shutdown();
        delete mManager;
        mManager = nullptr;
    }
    if (mDatabase) mDatabase->Release();
    mDatabase = nullptr;
}

bool HeadlessTexts::Load(const std::string& packageFolder) {
    Release();
    const std::string path = (std::filesystem::path(packageFolder) / "strings.db").string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    // A string manager of the process is someone else's: its language stays as it is.
    if (StringPackager::StringManager::GetInstance()) return false;
    mManager = new (0, nullptr, "ResourceMan/Manager", 0) ResourceMan::Manager();
    mManager->Init();
    mManager->AddCache(true, new (0, nullptr, "ResourceMan/CacheBasic", 0) ResourceMan::CacheBasic(), 0);
    mDatabase = ResourceMan::DatabasePackedFile::Create();
    if (!mDatabase) {
        Release();
        return false;
    }
    mDatabase->AddRef();
    mDatabase->Init();
    // The package's paths are plain folders: the bytes widen one by one.
    const std::u16string location(path.begin(), path.end());
    if (!mDatabase->SetLocation(location.c_str()) || !mDatabase->Open(IO::AccessRead, IO::DefaultDisposition, false) ||
        !mManager->AddDatabase(true, mDatabase, 0)) {
        Release();
        return false;
    }
    mStrings = new StringPackager::StringManager();
    if (!mStrings->LoadTableFile(kEnglish, mManager, StringPackager::StringManager::GetStringFileName(kEnglish))) {
        Release();
        return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
