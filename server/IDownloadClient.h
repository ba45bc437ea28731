#pragma once
// One file download and the listener it reports to, each report tagged with the client id the
// caller gave. Reports arrive on the main thread.
#include <cstdint>

namespace Zazi::IO {
class IStream;
}

namespace Zazi::RivoriApp {

// The game's download error values.
enum DownloadError : int32_t {
    kDownloadErrorOther = 0,  // cancellation included: nothing is reported to the player
    kDownloadErrorFileNotAvailable = 10,
    kDownloadErrorServer = 11,
    kDownloadErrorTimedOut = 12,
    kDownloadErrorConnectionLost = 14,
};

class IDownloadClientListener {
public:
    static constexpr int32_t kKindFile = 1;

    virtual void OnDownloadProgress(int32_t kind, int64_t received, int64_t expected, int32_t clientId) = 0;
    virtual void OnDownloadComplete(int32_t kind, int64_t size, const char* text, int32_t clientId) = 0;
    virtual void OnDownloadNotice(int32_t kind, int32_t clientId) { (void)kind, (void)clientId; }
    virtual void OnDownloadError(int32_t kind, int64_t zero, int32_t error, int32_t clientId) = 0;

protected:
    ~IDownloadClientListener() = default;
};

class IDownloadClient {
public:
    virtual ~IDownloadClient() = default;
    // Downloads the https URL into the destination and reports to the listener.
    virtual void Download(const char* url, IO::IStream* destination, IDownloadClientListener* listener, int32_t clientId,
                          const char* fileName) = 0;
    virtual void Pause() {}
    virtual void Resume() {}
    // The download stops and reports error value 0.
    virtual void Cancel() = 0;
    // More bytes than this end the download with error value 11 (the server's) before they
    // reach the memory or the disk; 0 or less: no bound beyond the client's own.
    virtual void SetMaxBytes(int64_t maxBytes) { (void)maxBytes; }
};

} // namespace Zazi::RivoriApp
