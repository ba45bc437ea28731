#pragma once
// The download client over libcurl: one https download at a time on a worker thread of its own,
// its bytes, progress and end handed to the main thread in the game-time update, where they are
// written to the destination and reported. The peer's certificate is always verified (the
// system's store plus the operator's CA file), only https is spoken and no redirect is followed.
// Deleting the controller stops its download without any further report or write.
#include "runtime/GameTimeControlled.h"
#include "server/IDownloadClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Zazi::RivoriApp {

class DLCController : public IDownloadClient, public GameFoundation::GameTimeControlled {
public:
    // No byte for this long ends a download with the time-out's error; the product never sets
    // another.
    static constexpr int32_t kDefaultTimeoutMs = 30000;
    // The whole of a download may take this long plus a second for every so many bytes of its
    // size, never more than the settings' download deadline.
    static constexpr int32_t kDeadlineBaseMs = 60000;
    static constexpr int64_t kDeadlineBytesPerSecond = 16384;
    static int64_t DeadlineForSizeMs(int64_t sizeBytes, int32_t ceilingMs);
    // The size the deadline follows: the smaller of what the answer announces (else what has
    // come, so that a long answer of no announced size is not cut while it keeps coming) and the
    // bound on its bytes (the size the index lists for a file, the index's own limit), when set.
    static int64_t DeadlineSizeBytes(int64_t announced, int64_t received, int64_t maxBytes);

    // Milliseconds on a steady clock; the tests give one they move themselves (nullptr: the
    // process's steady clock). Read on the download's own thread.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);

    DLCController();
    ~DLCController() override;

    void Download(const char* url, IO::IStream* destination, IDownloadClientListener* listener, int32_t clientId,
                  const char* fileName) override;
    void Cancel() override;

    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "DLCController"; }

    // A transfer that makes no progress for this long ends with error value 12, and so does one
    // that has not ended by its deadline (the one its size gives, within the settings' download
    // deadline unless set).
    void SetTimeoutMs(int32_t timeoutMs) { mTimeoutMs = timeoutMs; }
    void SetDeadlineMs(int32_t deadlineMs) { mDeadlineMs = deadlineMs; }
    void SetMaxBytes(int64_t maxBytes) override { mMaxBytes = maxBytes; }
    bool IsRunning() const { return mTransfer != nullptr; }

    // The game's error value for a transport failure code (the https transport's codes, -1011 to
    // -1000 mapped by table, the secure-connection codes -1206 to -1200 the server's, every
    // other one 0) or an HTTP status (404 and 410 mean the file is
    // not there, any other failing status is the server's).
    static int32_t ErrorForTransportCode(int32_t code);
    static int32_t ErrorForStatus(int32_t status);

    struct Transfer;

private:
    void Stop();

    std::shared_ptr<Transfer> mTransfer;
    // Expires with the controller, so that a report can tell whether its listener deleted it.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    IO::IStream* mDestination = nullptr;
    IDownloadClientListener* mListener = nullptr;
    int32_t mClientId = 0;
    std::string mFileName;
    int32_t mTimeoutMs = kDefaultTimeoutMs;
    int32_t mDeadlineMs = 0;
    int64_t mMaxBytes = 0;
};

} // namespace Zazi::RivoriApp
