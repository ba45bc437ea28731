#include "sdk/core/VantaKeychainWrapper.h"

#include "sdk/core/VantaUtility.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::Vanta {

namespace {

constexpr const char* kKeychainFolder = "VantaKeychain/";

std::string ItemPath(const std::string& identifier, const std::string& accessGroup) {
    const std::string folder = VantaKeychainWrapper::storeFolder();
    if (folder.empty() || identifier.empty()) return std::string();
    // A group can only be told from an identifier by the separator, which neither may hold.
    return folder + VantaUtility::SHA256HashString(accessGroup + '\n' + identifier) + ".item";
}

} // namespace

std::string VantaKeychainWrapper::storeFolder() {
    kelvstl::string documents;
    if (!IO::GetDocumentsFolderPath(documents)) return std::string();
    std::string folder(documents.c_str());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += kKeychainFolder;
    if (::mkdir(folder.c_str(), 0700) != 0) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::string();
        // A folder made by someone else keeps nobody else out until it is ours alone.
        if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::string();
    }
    return folder;
}

bool VantaKeychainWrapper::writeData(const std::vector<uint8_t>& data, const std::string& identifier,
                                     const std::string& accessGroup) {
    const std::string path = ItemPath(identifier, accessGroup);
    if (path.empty()) return false;
    IO::AtomicFile file;
    if (!file.BeginPrivate(path.c_str())) return false;
    if (!data.empty() && !file.Write(data.data(), static_cast<uint32_t>(data.size()))) {
        file.Abandon();
        return false;
    }
    return file.Commit();
}

std::optional<std::vector<uint8_t>> VantaKeychainWrapper::readData(const std::string& identifier, const std::string& accessGroup) {
    const std::string path = ItemPath(identifier, accessGroup);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

void VantaKeychainWrapper::clean(const std::string& identifier, const std::string& accessGroup) {
    const std::string path = ItemPath(identifier, accessGroup);
    if (!path.empty()) ::unlink(path.c_str());
}

bool VantaKeychainWrapper::exists(const std::string& identifier, const std::string& accessGroup) {
    const std::string path = ItemPath(identifier, accessGroup);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace Zazi::Vanta
