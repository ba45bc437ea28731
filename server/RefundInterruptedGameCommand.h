#pragma once
// Asks the game server to give back what an interrupted game cost. The client's record of the
// stake only says what it believes was paid; with a game server set, the server, which saw the
// game start and never saw it end, answers with what it gives back, and only that is credited.
// The serial names the game: a request sent again after a restart is the same request.
//
// Sent inside "obj": "refundSerial", "refundType" (the record's type), "coins", "energy",
// "tickets" and "helpers" (the three power-up slots and the finisher, -1 for none). A SUCCESS or
// WARNING answer's "obj" gives "coins", "energy", "tickets", "goldRushGames" and "helpers" (the
// helper ids given back); what it leaves out is not given back, and no amount beyond the record
// is credited. A FAILURE is a refusal.
#include "server/CommandBase.h"

namespace Zazi::RivoriApp::NARC {

// What a game cost, as the client recorded it at its start.
struct RefundStake {
    static constexpr int32_t kHelperSlots = 4;
    int64_t mSerial = 0;
    int32_t mType = 0;
    int32_t mCoins = 0;
    int32_t mEnergy = 0;
    int32_t mTickets = 0;
    // Three power-up slots and the finisher; -1 for none.
    int32_t mHelpers[kHelperSlots] = {-1, -1, -1, -1};
};

class RefundInterruptedGameCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10046;

    RefundInterruptedGameCommand() : CommandBase(kTypeId) {}
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }
    // Takes in only a later request for the same game.
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    // OK: the answer's grant goes to the economy; FAILURE: the server refused the refund.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    RefundStake mStake;
};

} // namespace Zazi::RivoriApp::NARC
