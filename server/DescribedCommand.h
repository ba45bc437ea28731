#pragma once
// A game-server command made from the player record's description, with the flags and merge rule
// of its type from the command table.
#include "profile/player/PlayerCommand.h"
#include "server/AppEngineCommandFactory.h"
#include "server/CommandBase.h"

namespace Zazi::RivoriApp::NARC {

// Stand-in until the resource download command (getResourceUri) lands: it writes the description's fields flat, in the order they were set, and reads no answer.
class DescribedCommand : public CommandBase {
public:
    DescribedCommand(const AppEngineCommandFactory::Entry& entry, const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return mEntry.mKeepUntilDelivered; }
    bool IsPersistent() const override { return mEntry.mPersistent; }
    bool IsMergeable() const override { return mEntry.mMergeable; }

    const PlayerCommand& GetDescription() const { return mDescription; }

private:
    const AppEngineCommandFactory::Entry& mEntry;
    PlayerCommand mDescription;
};

} // namespace Zazi::RivoriApp::NARC
