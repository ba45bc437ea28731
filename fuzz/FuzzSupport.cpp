/*
 * Gives the fuzz targets their surroundings and their input handling. The process-wide parts, such
 * as the scratch folder, the app paths and the message server, sit behind function-local statics,
 * so the first caller sets them up and later inputs reuse them. The rest keeps no state: it widens
 * bytes to UTF-16, splits and joins inputs of several files, and checks results. A failed check
 * prints its numbers and aborts, which the fuzzer records as a crash.
 */
#include "fuzz/FuzzSupport.h"

#include "data/io/AppFolders.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/StartupPaths.h"
#include "tests/support/SourceTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace FuzzSupport {

namespace {

std::string MakeScratchFolder() {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/vududa-fuzz-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void RemoveScratchFolder() {
    // The error_code form reports failure without throwing, as an exception leaving an exit
    // handler would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

} // namespace

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string made = MakeScratchFolder();
        return made;
    }();
    // Registered after the folder string is built: exit handlers and static destructors run in
    // reverse order, so the removal still finds the string alive. std::abort runs no exit
    // handlers, so the folder stays behind after a crash.
    static const bool registered = std::atexit(RemoveScratchFolder) == 0;
    (void)registered;
    return folder;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    // Truncation keeps the tail of a longer earlier input out of this one. A subfolder in the name
    // must already exist, since the stream creates none. The stream closes on return, before the
    // caller opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

const char* PackageFolder() {
    static const std::string folder = TestSupport::SourceDir() + "/assets";
    return folder.c_str();
}

void UseScratchHome() {
    static const bool done = [] {
        const std::string home = ScratchFolder() + "/home";
        std::filesystem::create_directories(home);
        // Set before the startup paths are worked out, and replacing any value the environment
        // already had.
        setenv("VUDUDA_HOME", home.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        Zazi::IO::SetResourceFolderPath(PackageFolder());
        return true;
    }();
    (void)done;
}

void UseScratchHomeAndMessageServer() {
    static const bool done = [] {
        UseScratchHome();
        Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        return true;
    }();
    (void)done;
}

std::u16string Utf16FromBytes(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // The low byte comes first: 0x16 then 0x04 gives 0x0416.
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    return text;
}

std::u16string Latin1FromBytes(const uint8_t* data, size_t size) { return std::u16string(data, data + size); }

// Where char is signed, a byte above 0x7F would widen to a unit near 0xFFFF, hence the limit to
// ASCII. Latin1FromBytes starts from unsigned bytes and has no such limit.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void CheckGrant(int64_t before, int64_t after, int64_t ceiling) {
    // Both bounds are inclusive: from 100 with a ceiling of 50, results of 100 and 150 pass while
    // 99 and 151 abort.
    if (after < before || after - before > ceiling) {
        std::fprintf(stderr, "a grant took the balance from %lld to %lld (ceiling %lld)\n", static_cast<long long>(before),
                     static_cast<long long>(after), static_cast<long long>(ceiling));
        std::abort();
    }
}

void CheckShownText(const char* what, const std::string& text, size_t characters) {
    size_t counted = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one character.
    for (const char byte : text) counted += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    if (counted > characters) {
        std::fprintf(stderr, "%s holds %zu characters, more than its %zu\n", what, counted, characters);
        std::abort();
    }
}

std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view separator(kPartSeparator);
    std::vector<std::string> parts;
    size_t at = 0;
    // One place is kept for the remainder, so there is at least one part even for an empty input.
    // With maxParts 2, three files joined give the first file, then the other two with their
    // separator.
    while (parts.size() + 1 < maxParts) {
        const size_t found = input.find(separator, at);
        if (found == std::string_view::npos) break;
        parts.emplace_back(input.substr(at, found - at));
        at = found + separator.size();
    }
    parts.emplace_back(input.substr(at));
    return parts;
}

// SplitParts undoes this when maxParts covers the number of parts and the separator occurs only
// where it was put in here.
std::string JoinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

} // namespace FuzzSupport
