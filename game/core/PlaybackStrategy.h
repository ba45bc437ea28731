#pragma once
// Where a played-back action log comes from. The game session owns the strategy; the playback
// controller starts it, has it load the log into the session's reader, and stops it.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ActionLogReader;

// Kinds shared with the record side.
enum ActionLogStrategyKind : int32_t {
    kActionLogStrategyNone = 0,
    kActionLogStrategyBlob = 1,
    kActionLogStrategyNetwork = 2,
};

class PlaybackStrategy : public CoreObject {
public:
    virtual ~PlaybackStrategy() {}
    virtual void Start() = 0;
    virtual bool IsValid() = 0;
    // False when the source failed or held no sound log; the reader then keeps what it had.
    virtual bool Load(ActionLogReader* reader) = 0;
    virtual void Stop() = 0;
};

// A log kept in a file.
class PlaybackBlobStrategy : public PlaybackStrategy {
public:
    // A null path is taken as empty (and then opens nothing).
    explicit PlaybackBlobStrategy(const char* path);

    void Start() override;
    bool IsValid() override;
    bool Load(ActionLogReader* reader) override;
    void Stop() override;

    const kelvstl::string& GetPath() const { return mPath; }

private:
    kelvstl::string mPath;
};

// A log that would arrive from a peer; there is no such peer here, so nothing is loaded.
class PlaybackNetworkStrategy : public PlaybackStrategy {
public:
    void Start() override;
    bool IsValid() override;
    bool Load(ActionLogReader* reader) override;
    void Stop() override;
};

// The strategy of that kind (the blob one copies the path), or null for any other kind.
PlaybackStrategy* CreatePlaybackStrategy(int32_t kind, const char* path);

} // namespace Zazi::RivoriCore
