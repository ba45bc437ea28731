/*
 * Finds files for the engine and converts property lists to values and back. A path that starts
 * with a slash is checked on disk as it stands; a relative one is looked up below the packaged
 * resource folder, through a helper that both lookup overrides share. The file loaders resolve the
 * name, load its bytes and parse them in one private step, while data already in memory goes
 * straight to the parser.
 */
#include "palo/runtime/FileUtilsLinux.h"

#include "palo/runtime/PropertyList.h"
#include "data/io/AppFolders.h"

#include <sys/stat.h>

namespace palo2d {

namespace {

// Whatever kind of entry it is, as the platform's file-existence query answers.
bool PathExists(const kelvstl::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// The packaged resource named file in the package's folder directory ("" the top folder).
kelvstl::string PackagedResourcePath(const kelvstl::string& directory, const kelvstl::string& file) {
    if (file.empty()) return kelvstl::string();
    kelvstl::string root;
    Zazi::IO::GetResourceFolderPath(root);
    kelvstl::string path;
    path.reserve(root.size() + directory.size() + file.size());
    // Joined with no separator, so a directory has to bring its own closing slash: "ui/" and
    // "a.png" add "ui/a.png" to the root.
    path.append(root).append(directory).append(file);
    return PathExists(path) ? path : kelvstl::string();
}

} // namespace

// A path stored in mWritablePath wins over the documents folder; an empty result means that folder
// could not be had.
kelvstl::string FileUtilsLinux::getWritablePath() const {
    if (!mWritablePath.empty()) return mWritablePath;
    kelvstl::string documents;
    if (!Zazi::IO::GetDocumentsFolderPath(documents)) return kelvstl::string();
    return documents;
}

// A relative name is cut after its last slash, so "ui/a.png" is looked up as "ui/" and "a.png".
// One that ends in a slash leaves an empty file part and counts as not found.
bool FileUtilsLinux::isFileExistInternal(const kelvstl::string& filePath) const {
    if (filePath.empty()) return false;
    if (filePath[0] == '/') return PathExists(filePath);
    const size_t slash = filePath.find_last_of('/');
    const kelvstl::string folder = slash == kelvstl::string::npos ? kelvstl::string() : kelvstl::string(filePath.substr(0, slash + 1));
    const kelvstl::string file = slash == kelvstl::string::npos ? filePath : kelvstl::string(filePath.substr(slash + 1));
    return !PackagedResourcePath(folder, file).empty();
}

kelvstl::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const kelvstl::string& directory,
                                                                   const kelvstl::string& filename) const {
    if (!directory.empty() && directory[0] == '/') {
        kelvstl::string path = directory + filename;
        return PathExists(path) ? path : kelvstl::string();
    }
    return PackagedResourcePath(directory, filename);
}

Value FileUtilsLinux::readPropertyListFile(const kelvstl::string& filename) {
    Value root;
    const kelvstl::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return root;
    const Data data = getDataFromFile(fullPath);
    if (!data.isNull()) ReadPropertyList(data.getBytes(), static_cast<size_t>(data.getSize()), &root);
    return root;
}

ValueMap FileUtilsLinux::getValueMapFromFile(const kelvstl::string& filename) {
    const Value root = readPropertyListFile(filename);
    return root.asValueMap();
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* filedata, int filesize) {
    Value root;
    // The size is tested while still signed: a negative one cast to size_t would become a huge
    // length.
    if (filedata && filesize > 0) ReadPropertyList(filedata, static_cast<size_t>(filesize), &root);
    return root.asValueMap();
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const kelvstl::string& filename) {
    const Value root = readPropertyListFile(filename);
    return root.asValueVector();
}

bool FileUtilsLinux::writeValueMapToFile(const ValueMap& dict, const kelvstl::string& fullPath) {
    return writeStringToFile(WritePropertyListXml(dict), fullPath);
}

} // namespace palo2d
