// The files that hold the player's record, settings, queued commands and cloud identity are the
// user's alone, like the token files: each is written as the game writes it, then every file
// under the game's data and cache roots is looked at, so a new writer cannot slip past.
#include "ServerFixture.h"

#include "data/io/AtomicFile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/CloudKeyValueStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace ServerTesting {
namespace {

namespace fs = std::filesystem;

class PrivateFileModes : public ServerFixture {
protected:
    // Every regular file under the home with its permission bits.
    std::vector<std::pair<std::string, unsigned>> FilesAndModes() const {
        std::vector<std::pair<std::string, unsigned>> files;
        for (const auto& entry : fs::recursive_directory_iterator(mHome)) {
            struct stat info {};
            if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            files.emplace_back(fs::relative(entry.path(), mHome).string(), static_cast<unsigned>(info.st_mode & 0777));
        }
        return files;
    }
};

TEST_F(PrivateFileModes, TheRecordSettingsQueueAndCloudStoreAreTheUsersAlone) {
    // A permissive creation mask, as a desktop session may have: the files must not rely on it.
    const mode_t oldMask = ::umask(022);
    GiveToken();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    EXPECT_TRUE(store->SaveContainer(u"PlayerData", false));
    EXPECT_TRUE(store->SaveContainer(u"DeviceSettings", false));
    Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kGetPlayerProfile);
    EXPECT_TRUE(Commands()->SaveQueue());
    Zazi::RivoriApp::CloudSave::CloudKeyValueStore cloud;
    cloud.Set("player", "\"p-1\"");
    EXPECT_TRUE(cloud.Synchronize());
    ::umask(oldMask);

    const std::vector<std::pair<std::string, unsigned>> files = FilesAndModes();
    for (const char* name : {"Documents/PlayerData.json", "Documents/DeviceSettings.json", "Documents/NarcSave.json",
                             "Documents/cloud-kvs.json"}) {
        EXPECT_NE(std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == name; }), files.end())
            << name << " was written";
    }
    for (const auto& [name, mode] : files) EXPECT_EQ(mode, 0600u) << name;
}

TEST_F(PrivateFileModes, AnExistingSaveOthersCouldReadBecomesTheUsersAlone) {
    const fs::path path = fs::path(mHome) / "Documents" / "PlayerData.json";
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "{}";
    fs::permissions(path, fs::perms(0644));
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->SaveContainer(u"PlayerData", false));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A file that is no save keeps the mode it had.
    const fs::path other = fs::path(mHome) / "shared.txt";
    std::ofstream(other) << "old";
    fs::permissions(other, fs::perms(0644));
    EXPECT_TRUE(Zazi::IO::WriteFileAtomically(other.c_str(), "new", 3));
    ASSERT_EQ(::stat(other.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

} // namespace
} // namespace ServerTesting
