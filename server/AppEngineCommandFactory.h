#pragma once
// The game-server commands: their table of type ids, names and flags, and the factory that makes
// them, from a type id, an element of the saved queue, or the player record's description.
#include "runtime/Singleton.h"
#include "server/CommandFactoryBase.h"

#include <cstdint>

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

class AppEngineCommandFactory : public CommandFactoryBase, public Zazi::GameFoundation::Singleton<AppEngineCommandFactory> {
public:
    static constexpr int32_t kFirstTypeId = 10000;
    static constexpr int32_t kLastTypeId = 10046;

    // What Merge does when a later command of the type is added while one waits.
    enum class MergeRule : uint8_t { kNone, kDrop, kOwn };
    struct Entry {
        int32_t mTypeId;
        const char* mName;
        bool mKeepUntilDelivered;
        bool mPersistent;
        bool mMergeable;
        MergeRule mMerge;
    };

    ~AppEngineCommandFactory() override;
    // Registers with the command manager.
    void Init();
    void Shutdown() override {}
    CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node) override;

    // Null for an id outside the table.
    static const Entry* FindEntry(int32_t typeId);
    // Empty for an id outside the table.
    static const char* GetCommandName(int32_t typeId);
    // The first id whose name is exactly the text; -1 for none.
    static int32_t GetCommandId(const char* name);
    // The command of the description's type carrying its fields; null for a type outside the table.
    static CommandBase* CreateFromDescription(const PlayerCommand& description);

private:
    static CommandBase* Make(int32_t typeId);
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp::NARC
