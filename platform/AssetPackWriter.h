#pragma once
// Builds asset packs: the directory first, then each entry's bytes in the order given.
#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

struct AssetPackItem {
    std::string mName;
    std::vector<uint8_t> mBytes;
};

// The whole pack as bytes. False when a name is empty, holds a zero byte or is too long for
// a name field, or when the pack would not fit 32-bit offsets.
bool BuildAssetPack(const std::vector<AssetPackItem>& items, std::vector<uint8_t>* pack);
// Writes the pack through a temporary file in the same folder and a rename.
bool WriteAssetPack(const char* path, const std::vector<AssetPackItem>& items);

} // namespace Zazi::RivoriApp
