/*
 * Maps the inbox command ids to their names and back, and makes the command object for an id. Both
 * lookups rest on one table whose position is the id's distance from kGetMessages, so the ids must
 * stay consecutive and in the table's order. Init registers the factory, and the destructor undoes
 * that.
 */
#include "server/InboxCommandFactory.h"

#include "server/CommandManager.h"
#include "server/GetMessagesCommand.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

// Names go out letter for letter as the backend knows them, in type-id order.
constexpr const char* kInboxNames[] = {"getMessages", "createMessage", "deleteMessages", "readMessages", "updateMessages"};
constexpr int32_t kInboxCount = static_cast<int32_t>(sizeof(kInboxNames) / sizeof(kInboxNames[0]));

} // namespace

InboxCommandFactory::~InboxCommandFactory() {
    if (mRegistered && CommandManager::HasInstance()) CommandManager::GetInstance()->UnregisterFactory(this);
}

// Later calls do nothing; mRegistered also tells the destructor whether there is a registration to
// undo.
void InboxCommandFactory::Init() {
    if (mRegistered) return;
    Register();
    mRegistered = true;
}

const char* InboxCommandFactory::GetCommandName(int32_t typeId) {
    // 30003 gives index 3, "readMessages"; 30005 gives index 5, past the table, and so the empty
    // text.
    const int32_t index = typeId - kGetMessages;
    return index >= 0 && index < kInboxCount ? kInboxNames[index] : "";
}

int32_t InboxCommandFactory::GetCommandId(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kInboxCount; ++i) {
        if (std::strcmp(kInboxNames[i], name) == 0) return kGetMessages + i;
    }
    return -1;
}

// The result is a raw pointer to a new command, or null for an unknown id. A null node leaves the
// command as constructed.
CommandBase* InboxCommandFactory::CreateCommand(int32_t typeId, Json::JsonDomNode* node) {
    CommandBase* command = nullptr;
    switch (typeId) {
    case kGetMessages: command = new GetMessagesCommand(); break;
    case kCreateMessage: command = new CreateMessagesCommand(); break;
    case kDeleteMessages: command = new DeleteMessagesCommand(); break;
    case kReadMessages: command = new ReadMessagesCommand(); break;
    case kUpdateMessages: command = new UpdateMessagesCommand(); break;
    default: return nullptr;
    }
    if (node) command->ReadFromStore(node);
    return command;
}

} // namespace Zazi::RivoriApp::NARC
