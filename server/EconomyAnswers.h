#pragma once
// Answers of the game server that the economy above the command layer takes in: the global
// rewards list (the answers of getGlobalRewards and ackGlobalRewardClaim) and the server's grant
// for an interrupted game's refund. The economy installs its receivers at start-up; an answer
// that arrives with none installed is dropped, as the command has nowhere to put it.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::NARC {

struct RefundStake;

class EconomyAnswers {
public:
    // The answer's "obj" of a delivered rewards command.
    using RewardsReceiver = void (*)(Json::JsonDomNode* obj);
    // The refund of the stake was answered: granted (with the answer's "obj": what the server
    // gives back) or refused (obj null).
    using RefundReceiver = void (*)(const RefundStake& stake, bool granted, Json::JsonDomNode* obj);

    static void SetRewardsReceiver(RewardsReceiver receiver);
    static void SetRefundReceiver(RefundReceiver receiver);
    static void DeliverRewards(Json::JsonDomNode* obj);
    static void DeliverRefund(const RefundStake& stake, bool granted, Json::JsonDomNode* obj);
};

} // namespace Zazi::RivoriApp::NARC
