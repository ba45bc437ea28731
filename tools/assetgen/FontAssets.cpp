/*
 * Copies each free font and its licence from the installed packages into the asset folder, reading
 * the whole source into memory and leaving the compare and write to WriteFileIfChanged. One failed
 * copy makes the result false but does not stop the others.
 */
#include "FontAssets.h"

#include "board/GameFontAliases.h"
#include "FileOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Zazi::AssetGen {

namespace {

// Written only when it differs, so the build does not see a fresh file every run.
bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s (scripts/install-deps.sh installs it)\n", from.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string messages;
    if (!::AssetGen::WriteFileIfChanged(to, bytes, &messages)) {
        // The message already ends in a newline, so the format adds none.
        std::fprintf(stderr, "assetgen: %s", messages.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteFontAssets(const char* assetRoot) {
    const std::filesystem::path folder = std::filesystem::path(assetRoot) / "Fonts";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (error) {
        std::fprintf(stderr, "assetgen: cannot make %s\n", folder.c_str());
        return false;
    }
    bool ok = true;
    for (const RivoriApp::GameFontAliases::FreeFont* font : RivoriApp::GameFontAliases::kFreeFonts) {
        // &= does not short-circuit, so one run reports every missing package file.
        ok &= CopyFile(font->mPackagePath, (folder / font->mFileName).string());
        ok &= CopyFile(font->mPackageLicencePath, (folder / font->mLicenceFileName).string());
    }
    return ok;
}

} // namespace Zazi::AssetGen
