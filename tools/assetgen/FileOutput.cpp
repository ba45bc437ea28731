#include "FileOutput.h"

#include "data/io/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace AssetGen {

bool WriteFileIfChanged(const std::string& path, const std::string& bytes, std::string* messages) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (!Zazi::IO::WriteFileAtomically(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        if (messages) *messages += "cannot write " + path + "\n";
        return false;
    }
    return true;
}

} // namespace AssetGen
