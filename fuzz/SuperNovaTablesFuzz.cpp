// The SuperNova finisher's tables in place of the shipped ones: the reel texts, the score ranges
// and their weights are outside input. The machine's whole decision is drawn from them for a few
// scores and power-up counts, each drawn text is read as its reward, and the bolts' targets are
// chosen on a board, with as many bolts as the power-up reel pays.
#include "fuzz/FuzzSupport.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/SuperNovaRewards.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Zazi::VududaDezor::SuperNovaRewards;
    if (size > (1u << 16)) return 0;
    ::JsonSettingsStore::DestroyInstance();
    const std::u16string text = FuzzSupport::Latin1FromBytes(data, size);
    ::JsonSettingsStore::GetInstance()->AddContainer(new ::JsonSettingsStore::Container(text.c_str(), u"SuperNova"));
    Zazi::RivoriCore::GroupMatrix board(10, 40, 64);
    for (int32_t row = 0; row < 12; ++row) {
        for (int32_t column = (row % 3); column < 10; column += 2) {
            board.CreateInGroup(Zazi::RivoriCore::Mino::kKindGarbage, column, row, -1);
        }
    }
    uint32_t seed = 1;
    for (size_t i = 0; i < std::min<size_t>(size, 8); ++i) seed = seed * 31u + data[i];
    for (int32_t score : {-1, 0, 20000, 2147483647}) {
        for (int32_t selected : {0, 1, 2, 5}) {
            Zazi::RivoriCore::RivoriRand random(seed);
            SuperNovaRewards::Outcome outcome;
            SuperNovaRewards::Decide(score, selected, random, outcome);
            for (int32_t reel = 0; reel < SuperNovaRewards::kReelCount; ++reel) (void)outcome.GetValue(reel);
            // A reel can pay more bolts than a board has rows; the finisher fires them all.
            const int32_t bolts = std::clamp(outcome.GetValue(SuperNovaRewards::kReelPowerUp), 0, 64);
            kelvstl::vector<SuperNovaRewards::Cell> cells;
            SuperNovaRewards::SelectBoltCells(board, bolts, random, cells);
            kelvstl::vector<int32_t> ids;
            SuperNovaRewards::CycleBoltIds({4, 12}, selected, bolts, ids);
        }
    }
    ::JsonSettingsStore::DestroyInstance();
    return 0;
}
