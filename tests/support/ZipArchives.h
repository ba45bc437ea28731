#pragma once
// Zip archives written with minizip's writer, for the readers of zip entries.
#include <minizip/zip.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Entries (name, bytes) in order, deflated or stored. False when the archive cannot be written.
inline bool WriteZipArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                            bool deflated = true) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                                 deflated ? Z_DEFAULT_COMPRESSION : 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace TestSupport
