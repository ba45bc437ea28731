#pragma once
// The sweeper of the file-version check: a game-server sweeper of its own for checkFileVersions
// alone, every 30 minutes or at once when the application's hashing of its data files has queued
// a check. It starts that hashing when it starts and each time the application comes back to
// the foreground, so the check compares the files as they are then.
#include "runtime/Singleton.h"
#include "server/AppEngineCommandSweeper.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

// The application's hashing pass over its data files. The application sits above the command
// layer, so it hands the sweeper this much of itself.
class ILocalFileHasher {
public:
    virtual ~ILocalFileHasher() = default;
    virtual void StartLocalFileHash() = 0;
};

class CheckFileVersionsOnlySweeper : public AppEngineCommandSweeperImpl,
                                     public Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper> {
public:
    using Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper>::GetInstance;
    using Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper>::HasInstance;
    using Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper>::DestroyInstance;

    static constexpr int32_t kCheckFileVersionsType = 10000;
    static constexpr int32_t kDefaultIntervalMs = 1800000;

    // Registers with the command manager, then starts a hashing pass.
    void Init() override;
    // Not owned; null lets the sweeper start nothing.
    void SetLocalFileHasher(ILocalFileHasher* hasher) { mHasher = hasher; }

    int32_t GetDefaultInterval() const override { return kDefaultIntervalMs; }
    bool HandlesType(int32_t typeId) const override { return typeId == kCheckFileVersionsType; }
    // Nothing goes before the player holds a StutsRub.
    bool TakesType(int32_t typeId) const override;
    void OnResume() override;
    // A new hashing pass (the hasher ignores it while one is pending).
    void OnForeground() override;

private:
    void StartHashing();

    ILocalFileHasher* mHasher = nullptr;
};

} // namespace Zazi::RivoriApp::NARC
