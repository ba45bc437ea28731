#pragma once
// The SDK's secret store, where a keychain store keeps its whole archive and the encryptor its
// key: one file per item, of mode 0600, in a folder of mode 0700 inside the documents folder.
// An item is named by the digest of its access group and identifier, so no identifier can name
// a path outside the folder. Writes replace an item whole (atomically).
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaKeychainWrapper {
public:
    // Adds the item or replaces its data; false when nothing could be written.
    static bool writeData(const std::vector<uint8_t>& data, const std::string& identifier, const std::string& accessGroup);
    // Nothing when there is no such item or it cannot be read.
    static std::optional<std::vector<uint8_t>> readData(const std::string& identifier, const std::string& accessGroup);
    static void clean(const std::string& identifier, const std::string& accessGroup);
    static bool exists(const std::string& identifier, const std::string& accessGroup);

    // The folder of the items, with a trailing '/'; empty when there is no documents folder.
    static std::string storeFolder();
};

} // namespace Zazi::Vanta
