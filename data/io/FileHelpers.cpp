#include "data/io/FileHelpers.h"

#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "runtime/Trace.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::FileHelpers {

namespace {

// The folder part of a path without its separator; empty when the path names no folder.
kelvstl::string16 FolderOf(const char16_t* path) {
    const kelvstl::string16 text(path);
    const size_t slash = text.rfind(u'/');
    if (slash == kelvstl::string16::npos || slash == 0) return kelvstl::string16();
    return text.substr(0, slash);
}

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

} // namespace Zazi::RivoriApp::FileHelpers
