#pragma once
// The battle tiers and the daily quests' weights as a game server's data brings them (the game
// ships neither): six tiers from wood to diamond, each with its sub-tiers' trophy thresholds,
// and the silver and gold quests' rewards.
namespace ShellTest {

inline constexpr const char16_t* kWindowTiers = uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0,"losingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100,"losingPoint":90},{"subIndex":2,"gainingPoint":200},{"subIndex":3,"gainingPoint":300}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400,"losingPoint":380},{"subIndex":2,"gainingPoint":500},{"subIndex":3,"gainingPoint":600}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1,"gainingPoint":700,"losingPoint":680},{"subIndex":2,"gainingPoint":800},{"subIndex":3,"gainingPoint":900}]},
 {"index":4,"name":"PLATINUM","subBattleTiers":[{"subIndex":1,"gainingPoint":1000,"losingPoint":980},{"subIndex":3,"gainingPoint":1200}]},
 {"index":5,"name":"DIAMOND","subBattleTiers":[{"subIndex":1,"gainingPoint":1500,"losingPoint":1480},{"subIndex":3,"gainingPoint":2000}]}]})";

inline constexpr const char16_t* kWindowQuestWeights = uR"({"battleTierQuestWeights":[
 {"name":"SILVER","GuaranteedCoins":250,"numRewards":0,"PowerUpWeight":3,"FinisherWeight":1},
 {"name":"GOLD","GuaranteedCoins":400,"numRewards":0,"PowerUpWeight":0,"FinisherWeight":5}]})";

} // namespace ShellTest
