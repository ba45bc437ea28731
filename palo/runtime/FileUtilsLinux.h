#pragma once
// The file utilities on this platform: packaged resources are the files below the application
// package's folder, the writable folder is the documents folder, and property lists are read
// and written by the engine's own reader and writer.
#include "palo/runtime/FileUtils.h"

namespace palo2d {

class FileUtilsLinux : public FileUtils {
public:
    FileUtilsLinux() = default;

    kelvstl::string getWritablePath() const override;
    ValueMap getValueMapFromFile(const kelvstl::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    ValueVector getValueVectorFromFile(const kelvstl::string& filename) override;
    // An XML property list, replacing the file whole; true only when it is in place.
    virtual bool writeValueMapToFile(const ValueMap& dict, const kelvstl::string& fullPath);

protected:
    bool isFileExistInternal(const kelvstl::string& filePath) const override;
    kelvstl::string getFullPathForDirectoryAndFilename(const kelvstl::string& directory,
                                                       const kelvstl::string& filename) const override;

private:
    // The property list at the resolved name, or NONE.
    Value readPropertyListFile(const kelvstl::string& filename);
};

} // namespace palo2d
