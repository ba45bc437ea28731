#pragma once
// The sweeper of the file-version check: it starts the application's hashing of its local data
// files when it starts and again each time the application comes back to the foreground, so the
// check compares the files as they are then.
#include "runtime/Singleton.h"
#include "server/CommandManager.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

// The application's hashing pass over its data files. The application sits above the command
// layer, so it hands the sweeper this much of itself.
class ILocalFileHasher {
public:
    virtual ~ILocalFileHasher() = default;
    virtual void StartLocalFileHash() = 0;
};

// Stand-in until the server command layer lands: it registers and starts the hashing; its batches and their posting are not built.
class CheckFileVersionsOnlySweeper : public Zazi::GameFoundation::Singleton<CheckFileVersionsOnlySweeper>,
                                     public ICommandSweeper {
public:
    static constexpr int32_t kCheckFileVersionsType = 10000;

    ~CheckFileVersionsOnlySweeper() override;

    // Registers with the command manager, then starts a hashing pass.
    void Init();
    void Shutdown() {}
    // Not owned; null lets the sweeper start nothing.
    void SetLocalFileHasher(ILocalFileHasher* hasher) { mHasher = hasher; }

    bool HandlesType(int32_t typeId) const override { return typeId == kCheckFileVersionsType; }
    const char* GetCommandName(int32_t typeId) const override;
    // A new hashing pass (the hasher ignores it while one is pending).
    void OnForeground() override;

private:
    void StartHashing();

    ILocalFileHasher* mHasher = nullptr;
};

} // namespace Zazi::RivoriApp::NARC
