#include "tools/assetgen/FontAssets.h"

#include "board/GameFontAliases.h"
#include "data/io/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Zazi::AssetGen {

namespace {

bool ReadAll(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

// Written only when it differs, so the build does not see a fresh file every run.
bool CopyFile(const std::string& from, const std::string& to) {
    std::vector<char> bytes;
    if (!ReadAll(from, bytes)) {
        std::fprintf(stderr, "assetgen: cannot read %s (scripts/install-deps.sh installs it)\n", from.c_str());
        return false;
    }
    std::vector<char> existing;
    if (ReadAll(to, existing) && existing == bytes) return true;
    IO::AtomicFile file;
    if (!file.Begin(to.c_str()) || !file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) || !file.Commit()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", to.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteFontAssets(const char* assetRoot) {
    const std::filesystem::path folder = std::filesystem::path(assetRoot) / "Fonts";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot make %s\n", folder.c_str());
        return false;
    }
    bool ok = true;
    for (const RivoriApp::GameFontAliases::FreeFont* font : RivoriApp::GameFontAliases::kFreeFonts) {
        ok &= CopyFile(font->mPackagePath, (folder / font->mFileName).string());
        ok &= CopyFile(font->mPackageLicencePath, (folder / font->mLicenceFileName).string());
    }
    return ok;
}

} // namespace Zazi::AssetGen
