#pragma once
// useSpin: one spin of the daily bonus board and the board it left behind. The server's answer
// sets the spin state of the player record.
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

class UseFreeSpinCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10015;
    static constexpr uint32_t kMessageSpinApplied = 839;
    static constexpr uint32_t kMessageSpinFailed = 840;

    UseFreeSpinCommand();

    PlayerStatField mUsedSpins;
    PlayerStatField mBonusSquares;
    PlayerStatField mUpgradedBonusSquares;
    PlayerStatField mSpinsInStreak;

    PlayerStatField* FindStatField(const char* name, int32_t entry);
    PlayerStatField64* FindStatField64(const char*, int32_t) { return nullptr; }
    PlayerTextField* FindTextField(const char*) { return nullptr; }
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    // Restores the four fields, so a spin saved before a restart is not sent empty.
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

} // namespace Zazi::RivoriApp::NARC
