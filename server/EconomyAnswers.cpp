/*
 * Hands reward and refund answers straight on to one receiver each, held as process-wide function
 * pointers. Setting a receiver replaces the one before, null removes it, and delivery runs the
 * receiver before it returns.
 */
#include "server/EconomyAnswers.h"

namespace Zazi::RivoriApp::NARC {

namespace {

EconomyAnswers::RewardsReceiver sRewardsReceiver = nullptr;
EconomyAnswers::RefundReceiver sRefundReceiver = nullptr;

} // namespace

void EconomyAnswers::SetRewardsReceiver(RewardsReceiver receiver) { sRewardsReceiver = receiver; }

void EconomyAnswers::SetRefundReceiver(RefundReceiver receiver) { sRefundReceiver = receiver; }

void EconomyAnswers::DeliverRewards(Json::JsonDomNode* obj) {
    if (sRewardsReceiver) sRewardsReceiver(obj);
}

void EconomyAnswers::DeliverRefund(const RefundStake& stake, bool granted, Json::JsonDomNode* obj) {
    if (sRefundReceiver) sRefundReceiver(stake, granted, obj);
}

} // namespace Zazi::RivoriApp::NARC
