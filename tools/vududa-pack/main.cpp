// vududa-pack: builds, lists and extracts packed resource files.
//
//   vududa-pack build [--type T] [--group G] [--type-name T=ext]... [--compression N] <folder> <package>
//   vududa-pack list <package>
//   vududa-pack extract <package> <folder>
//   vududa-pack asset <folder> <pack>
//
// "asset" writes an asset pack ("FRV!") holding every regular file under the folder, named
// by its path below the folder with forward slashes, in name order.
//
// Numbers are decimal or 0x-prefixed hexadecimal.
#include "data/resources/PackTool.h"
#include "platform/AssetPackWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace Zazi::ResourceMan;

// Exit status 2 marks a command line that was not understood, apart from the 1 that Finish gives
// for work that failed.
int Usage() {
    std::fputs("usage:\n"
               "  vududa-pack build [--type T] [--group G] [--type-name T=ext]... [--compression N] <folder> <package>\n"
               "  vududa-pack list <package>\n"
               "  vududa-pack extract <package> <folder>\n"
               "  vududa-pack asset <folder> <pack>\n",
               stderr);
    return 2;
}

// Takes the whole text or nothing: "12x" stops at the x and is refused, 0xFFFFFFFF still fits and
// 0x100000000 does not. On failure the value is left untouched.
bool ParseNumber(const char* text, uint32_t* value) {
    if (!text || !*text) return false;
    // strtoull sets errno on overflow but never clears it, so an older error would make a good
    // number look bad.
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    // The minus sign needs its own test because strtoull accepts it and wraps:
    // "-18446744073709551615" comes back as 1, which the range test would let through.
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull || text[0] == '-') return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

// Messages are printed on success too, and to stderr, so that a listing on stdout stays free of
// them.
int Finish(bool ok, const kelvstl::string& messages) {
    if (!messages.empty()) std::fputs(messages.c_str(), stderr);
    return ok ? 0 : 1;
}

// Options and the two paths may come in any order. An option whose value is missing or no number
// matches none of the option branches and, as it starts with a dash, ends in Usage.
int Build(int argc, char** argv) {
    PackTool::BuildOptions options;
    const char* positional[2] = {nullptr, nullptr};
    int positionals = 0;
    for (int i = 2; i < argc; ++i) {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        uint32_t number = 0;
        if (std::strcmp(argument, "--type") == 0 && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.mDefaultType = number;
            ++i;
        } else if (std::strcmp(argument, "--group") == 0 && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.mDefaultGroup = number;
            ++i;
        } else if (std::strcmp(argument, "--compression") == 0 && hasValue && ParseNumber(argv[i + 1], &number)) {
            options.mCompression = static_cast<int32_t>(number);
            ++i;
        } else if (std::strcmp(argument, "--type-name") == 0 && hasValue) {
            const char* pair = argv[++i];
            const char* equals = std::strchr(pair, '=');
            if (!equals || equals[1] == '\0') return Usage();
            // ParseNumber needs a terminated string and would stop at the equals sign, so the type
            // is copied out first: "0x10=png" gives type 16 and name "png". The buffer leaves room
            // for 31 characters.
            char typeText[32];
            const size_t typeLength = static_cast<size_t>(equals - pair);
            if (typeLength == 0 || typeLength >= sizeof(typeText)) return Usage();
            std::memcpy(typeText, pair, typeLength);
            typeText[typeLength] = '\0';
            PackTool::TypeName typeName;
            if (!ParseNumber(typeText, &typeName.mType)) return Usage();
            for (const char* c = equals + 1; *c; ++c) {
                // Extensions are plain ASCII names.
                if (static_cast<unsigned char>(*c) >= 0x80) return Usage();
                // Widening a char by itself gives the right UTF-16 unit only for ASCII, hence the
                // test above.
                typeName.mName.push_back(static_cast<char16_t>(*c));
            }
            options.mTypeNames.push_back(typeName);
        } else if (argument[0] != '-' && positionals < 2) {
            positional[positionals++] = argument;
        } else {
            return Usage();
        }
    }
    if (positionals != 2) return Usage();
    kelvstl::string messages;
    // Finish takes the messages by reference, so it sees what BuildPackage adds while the
    // arguments are still being evaluated.
    return Finish(PackTool::BuildPackage(positional[0], positional[1], options, &messages), messages);
}

// Holds every file in memory and writes only after the whole walk and all reads succeeded; a
// failure before that leaves an existing pack as it was.
int BuildAssetPack(const char* folder, const char* packPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<Zazi::RivoriApp::AssetPackItem> items;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        Zazi::RivoriApp::AssetPackItem item;
        item.mName = it->path().lexically_relative(folder).generic_string();
        std::ifstream in(it->path(), std::ios::binary);
        item.mBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without end of file and is caught
        // here; an empty file passes and becomes an item with no bytes.
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "vududa-pack: cannot read %s\n", it->path().c_str());
            return 1;
        }
        items.push_back(std::move(item));
    }
    // An error also ends the loop, so without this test a walk cut short would pass for a complete
    // one.
    if (error) {
        std::fprintf(stderr, "vududa-pack: cannot walk %s: %s\n", folder, error.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting makes the item order depend on the names alone. The
    // comparison is by byte, so "B.png" comes before "a.png".
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.mName < b.mName; });
    if (!Zazi::RivoriApp::WriteAssetPack(packPath, items)) {
        std::fprintf(stderr, "vududa-pack: cannot write %s\n", packPath);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const char* command = argv[1];
    // Build checks its own arguments since their number varies; the other commands need an exact
    // count, and a wrong one falls through to Usage.
    if (std::strcmp(command, "build") == 0) return Build(argc, argv);
    if (std::strcmp(command, "list") == 0 && argc == 3) {
        kelvstl::string listing;
        kelvstl::string messages;
        const bool ok = PackTool::ListPackage(argv[2], &listing, &messages);
        std::fputs(listing.c_str(), stdout);
        return Finish(ok, messages);
    }
    if (std::strcmp(command, "extract") == 0 && argc == 4) {
        kelvstl::string messages;
        return Finish(PackTool::ExtractPackage(argv[2], argv[3], &messages), messages);
    }
    if (std::strcmp(command, "asset") == 0 && argc == 4) return BuildAssetPack(argv[2], argv[3]);
    return Usage();
}
