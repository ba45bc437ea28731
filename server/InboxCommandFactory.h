#pragma once
// The inbox commands' factory: their table of type ids and names, and the commands made by id,
// optionally read back from an element of the saved queue.
#include "runtime/Singleton.h"
#include "server/CommandFactoryBase.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

class InboxCommandFactory : public CommandFactoryBase, public Zazi::GameFoundation::Singleton<InboxCommandFactory> {
public:
    static constexpr int32_t kGetMessages = 30000;
    static constexpr int32_t kCreateMessage = 30001;
    static constexpr int32_t kDeleteMessages = 30002;
    static constexpr int32_t kReadMessages = 30003;
    static constexpr int32_t kUpdateMessages = 30004;

    ~InboxCommandFactory() override;
    // Registers with the command manager.
    void Init();
    void Shutdown() override {}
    CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node) override;

    // Empty for an id outside the table.
    static const char* GetCommandName(int32_t typeId);
    // The id whose name is exactly the text; -1 for none.
    static int32_t GetCommandId(const char* name);

private:
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp::NARC
