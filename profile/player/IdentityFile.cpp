#include "profile/player/IdentityFile.h"

#include "data/io/AppFolders.h"
#include "runtime/HeaderText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::RivoriApp::IdentityFile {

namespace {

bool GetFolder(kelvstl::string& out) {
    kelvstl::string documents;
    if (!Zazi::IO::GetDocumentsFolderPath(documents) || documents.empty()) return false;
    out = documents;
    if (out.back() != '/') out += '/';
    out += "Identity";
    return true;
}

// Made when missing; an existing folder is narrowed to the user as well.
bool MakePrivateFolder(const kelvstl::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return chmod(folder.c_str(), 0700) == 0;
}

bool ReadPrivate(const char* fileName, std::string& text);

} // namespace

bool GetPath(kelvstl::string& out) {
    if (!GetFolder(out)) return false;
    out += "/LastKnownIdentity";
    return true;
}

bool Read(kelvstl::string& rivoriId, kelvstl::string& token) {
    rivoriId.clear();
    token.clear();
    std::string text;
    if (!ReadPrivate("LastKnownIdentity", text)) return false;
    // Two lines: the id, then the token.
    const size_t first = text.find('\n');
    if (first == std::string::npos) return false;
    const size_t second = text.find('\n', first + 1);
    if (second == std::string::npos || second + 1 != text.size()) return false;
    rivoriId.assign(text.data(), first);
    token.assign(text.data() + first + 1, second - first - 1);
    // A file written before the writer refused them may hold a CR or a zero byte: such a value
    // is no identity, and the pair is not taken.
    if (!HeaderText::IsSafeIdentity(rivoriId) || !HeaderText::IsSafeIdentity(token)) {
        rivoriId.clear();
        token.clear();
        return false;
    }
    return true;
}

namespace {

bool WritePrivate(const char* fileName, const std::string& text) {
    kelvstl::string folder;
    if (!GetFolder(folder) || !MakePrivateFolder(folder)) return false;
    const kelvstl::string path = folder + "/" + fileName;
    const kelvstl::string temporary = path + ".tmp";
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put <= 0) ok = false;
        else done += static_cast<size_t>(put);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

bool ReadPrivate(const char* fileName, std::string& text) {
    text.clear();
    kelvstl::string path;
    if (!GetFolder(path)) return false;
    path += "/";
    path += fileName;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 64 * 1024;)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return true;
}

} // namespace

bool Write(const kelvstl::string& rivoriId, const kelvstl::string& token) {
    // A line break inside a value would split it on reading, and the values go into a header of
    // every request, which a CR or a zero byte would break as well.
    if (!HeaderText::IsSafeIdentity(rivoriId) || !HeaderText::IsSafeIdentity(token)) return false;
    std::string text(rivoriId.c_str(), rivoriId.size());
    text += '\n';
    text.append(token.c_str(), token.size());
    text += '\n';
    return WritePrivate("LastKnownIdentity", text);
}

kelvstl::string ReadSessionToken() {
    std::string text;
    if (!ReadPrivate("SessionToken", text)) return kelvstl::string();
    const size_t end = text.find('\n');
    // One line and nothing after it: a token split by a line break is no token either.
    if (end == std::string::npos || end + 1 != text.size()) return kelvstl::string();
    kelvstl::string token(text.data(), end);
    return HeaderText::IsSafeIdentity(token) ? token : kelvstl::string();
}

bool WriteSessionToken(const kelvstl::string& token) {
    if (!HeaderText::IsSafeIdentity(token)) return false;
    std::string text(token.c_str(), token.size());
    text += '\n';
    return WritePrivate("SessionToken", text);
}

} // namespace Zazi::RivoriApp::IdentityFile
