#pragma once
// The update and acknowledgement commands as the game queues them: made by the game-server
// factory, filled with their setters, written, merged, saved and restored.
#include "ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/LinkToFacebookIdCommand.h"
#include "server/StoreGameDataCommand.h"
#include "server/UpdateBattleCommand.h"
#include "server/UpdatePlayerInventoryCommand.h"
#include "server/UpdatePlayerStatsCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "server/UseFreeSpinCommand.h"
#include "server/ValidateRivoriIdCommand.h"
#include "support/CommandWire.h"

#include <functional>
#include <string>

namespace ServerTesting {

class UpdateCommands : public ServerFixture {
public:
    using Builder = std::function<CommandBase*()>;

    // The command of the class as the factory makes it.
    template <typename Command>
    static Command* Make() {
        auto* command = dynamic_cast<Command*>(Commands()->CreateCommand(Command::kTypeId));
        EXPECT_NE(command, nullptr) << "the factory makes the class of type " << Command::kTypeId;
        return command;
    }

protected:
    // A fresh layer with an empty queue.
    void ClearQueue() {
        StopLayer();
        AddContainer(u"NarcSave", u"{}");
        StartLayer();
    }
    // The "obj" of every queued command of the type, in queue order, joined by " | ".
    static std::string QueuedObjects(int32_t type) {
        std::string text;
        for (CommandBase* command : Commands()->GetQueuedCommands()) {
            if (command->GetTypeId() != type) continue;
            if (!text.empty()) text += " | ";
            text += TestSupport::CommandObject(*command);
        }
        return text;
    }
    static std::string Wire(CommandBase* command) {
        const std::string wire = TestSupport::CommandWire(*command);
        delete command;
        return wire;
    }
};

// An answer's "obj" node, alive as long as the document.
class AnswerNode {
public:
    explicit AnswerNode(const std::string& text) : mText(text) {
        if (!mText.empty()) Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, mText.data(), mText.size(), true);
    }
    Zazi::Json::JsonDomNode* Get() { return mText.empty() ? nullptr : Zazi::GameFoundation::JsonUtil::GetRootObject(&mDocument); }

private:
    std::string mText;
    Zazi::GameFoundation::JsonUtil::JsonDocument mDocument;
};

} // namespace ServerTesting
