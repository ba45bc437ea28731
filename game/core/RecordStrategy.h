#pragma once
// Where a recorded action log goes. The game session owns the strategy; nothing in the game
// saves a log by itself, the log stays in the session's writer until someone asks.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ActionLogWriter;

class RecordStrategy : public CoreObject {
public:
    virtual ~RecordStrategy() {}
    // False when the log could not be stored; the writer is left as it was either way.
    virtual bool Save(ActionLogWriter* writer) = 0;
};

// Writes the log to a file: into a new file beside it first, renamed over it once complete, so
// a failed save never leaves half a log behind.
class RecordBlobStrategy : public RecordStrategy {
public:
    // A null path is taken as empty (and then stores nothing).
    explicit RecordBlobStrategy(const char* path);

    bool Save(ActionLogWriter* writer) override;

    const kelvstl::string& GetPath() const { return mPath; }

private:
    kelvstl::string mPath;
};

// A log that would go to a peer; there is no such peer here.
class RecordNetworkStrategy : public RecordStrategy {
public:
    bool Save(ActionLogWriter* writer) override;
};

// The strategy of that kind (kinds as for playback; the blob one copies the path), or null for
// any other kind.
RecordStrategy* CreateRecordStrategy(int32_t kind, const char* path);

} // namespace Zazi::RivoriCore
