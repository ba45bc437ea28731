/*
 * Small file operations on UTF-16 paths, plus a keyed digest. The copy and the write first make
 * sure the target's folder exists and then leave the replacement to the IO layer, so neither
 * writes into the old file directly. Failures come back as false, and the functions keep no state
 * between calls.
 */
#include "data/io/FileHelpers.h"

#include "data/io/AtomicFile.h"
#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "data/io/Sha256.h"
#include "runtime/Trace.h"
#include "runtime/kelvstl/string.h"

#include <cstring>

namespace Zazi::RivoriApp::FileHelpers {

namespace {

// The folder part of a path without its separator; empty when the path names no folder.
kelvstl::string16 FolderOf(const char16_t* path) {
    const kelvstl::string16 text(path);
    const size_t slash = text.rfind(u'/');
    // A '/' in first place also gives empty, since the root needs no creating: "/c.png" gives "",
    // "a/c.png" gives "a".
    if (slash == kelvstl::string16::npos || slash == 0) return kelvstl::string16();
    return text.substr(0, slash);
}

constexpr size_t kHmacBlock = 64;

} // namespace

bool FileExists(const char16_t* path) {
    if (!path || !*path) return false;
    IO::FileStream stream(path);
    if (!stream.Open(IO::AccessRead, IO::OpenExisting, IO::ShareRead, 0)) return false;
    stream.Close();
    return true;
}

bool CopyFileOver(const char16_t* targetPath, const char16_t* sourcePath) {
    if (!targetPath || !*targetPath || !sourcePath || !*sourcePath) return false;
    // Tested before the folder is made, so a missing source leaves no new folder behind.
    if (!FileExists(sourcePath)) return false;
    const kelvstl::string16 folder = FolderOf(targetPath);
    if (!folder.empty() && !IO::Directory::Create(folder.c_str())) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "FileHelpers", 0, "CopyFileOver: cannot create the target folder");
        return false;
    }
    if (!IO::File::Copy(sourcePath, targetPath, true)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "FileHelpers", 0, "CopyFileOver: the copy failed");
        return false;
    }
    return true;
}

bool WriteFile(const char16_t* path, const void* data, size_t count) {
    // AtomicFile::Write takes a 32-bit count, so a larger one is refused rather than cut by the
    // cast below.
    if (!path || !*path || (count > 0 && !data) || count > UINT32_MAX) return false;
    const kelvstl::string16 folder = FolderOf(path);
    if (!folder.empty() && !IO::Directory::Create(folder.c_str())) return false;
    IO::AtomicFile file;
    if (!file.Begin(path)) return false;
    // Returning without Commit is enough to give up: the AtomicFile destructor removes the
    // temporary file.
    if (count > 0 && !file.Write(data, static_cast<uint32_t>(count))) return false;
    return file.Commit();
}

kelvstl::string16 GetDirectoryOfPath(const char16_t* path) {
    if (!path) return kelvstl::string16();
    const kelvstl::string16 text(path);
    size_t cut = text.rfind(u'/');
    // A backslash counts only when the path has no '/' at all.
    if (cut == kelvstl::string16::npos) cut = text.rfind(u'\\');
    if (cut == kelvstl::string16::npos) return text;
    return text.substr(0, cut);
}

void ComputeKeyedDigestHex(const void* data, size_t count, const void* key, size_t keyLength, kelvstl::string& out) {
    // The key fills a 64-byte block padded with zeros; a longer key is replaced by its 32-byte
    // SHA-256 digest.
    uint8_t block[kHmacBlock] = {};
    if (keyLength > kHmacBlock) {
        ::Sha256Context context;
        ::Sha256Init(&context);
        ::Sha256Update(&context, key, keyLength);
        ::Sha256Final(&context, block);
    } else if (keyLength > 0) {
        memcpy(block, key, keyLength);
    }
    uint8_t pad[kHmacBlock];
    uint8_t digest[::Sha256DigestSize];
    ::Sha256Context context;
    for (size_t i = 0; i < kHmacBlock; ++i) pad[i] = block[i] ^ 0x36;
    ::Sha256Init(&context);
    ::Sha256Update(&context, pad, kHmacBlock);
    if (count > 0) ::Sha256Update(&context, data, count);
    ::Sha256Final(&context, digest);
    // The outer pass hashes the second pad and then the inner digest, which is read in full before
    // the result overwrites it.
    for (size_t i = 0; i < kHmacBlock; ++i) pad[i] = block[i] ^ 0x5c;
    ::Sha256Init(&context);
    ::Sha256Update(&context, pad, kHmacBlock);
    ::Sha256Update(&context, digest, sizeof digest);
    ::Sha256Final(&context, digest);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (uint8_t byte : digest) {
        // High half first: 0x3F gives "3F".
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
}

} // namespace Zazi::RivoriApp::FileHelpers
