/*
 * Turns a score and a count of power-ups into three drawn reel texts, the amounts they pay, and
 * the targets, ids, delays and landing order of the bolts. Decide fills an Outcome by loading each
 * reel's texts, finding the score's range and drawing each reel by its weights; GetText and
 * GetValue then read that Outcome. The tables come from the settings store, and a missing store or
 * array leaves a list empty instead of failing. Nothing drawn is kept here: the caller's random
 * source carries the state, so results repeat only while the number and order of calls to it stay
 * the same.
 */
#include "game/powerups/SuperNovaRewards.h"

#include "data/json/JsonDomNode.h"
#include "data/json/OutsideAmount.h"
#include "game/core/Matrix.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/IEffectEngine.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string_view>

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kTrace = "VududaDezor";
constexpr const char16_t* kContainer = u"SuperNova";

// The symbol tables and weight lists of the reels, by reel type.
constexpr const char* kSymbolKeys[SuperNovaRewards::kReelCount] = {
    "SuperNova.PowerUpSlots.PowerUpsSelected_%d", "SuperNova.CoinSlots.PowerUpsSelected_%d",
    "SuperNova.MultiplierSlots.PowerUpsSelected_%d"};
// These paths are resolved from a score range's node, so unlike the symbol paths they do not start
// with the container's name.
constexpr const char* kWeightKeys[SuperNovaRewards::kReelCount] = {
    "PowerUpsSelected_%d.PowerUpWeights", "PowerUpsSelected_%d.CoinWeights", "PowerUpsSelected_%d.MultiplierWeights"};
// The order of the machine's draws.
constexpr int32_t kDrawOrder[SuperNovaRewards::kReelCount] = {
    SuperNovaRewards::kReelPowerUp, SuperNovaRewards::kReelMultiplier, SuperNovaRewards::kReelCoin};

::JsonSettingsStore* Store() {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store) return nullptr;
    // The tables are only needed by this finisher: read on first use, as its picture is.
    if (!store->FindContainer(kContainer)) store->Load(u"Coefficients/SuperNova.json");
    // A store does not promise that the container loaded, so the callers still test each array for
    // null.
    return store;
}

bool IsReel(int32_t reelType) { return reelType >= 0 && reelType < SuperNovaRewards::kReelCount; }

// A static string, so that GetText can return a reference that outlives the call.
const kelvstl::string& EmptyText() {
    static const kelvstl::string empty;
    return empty;
}

} // namespace

const kelvstl::string& SuperNovaRewards::Outcome::GetText(int32_t reelType) const {
    if (!IsReel(reelType)) return EmptyText();
    const int32_t index = mIndex[reelType];
    const Texts& texts = mTexts[reelType];
    // Draw gives index 0 even for a reel without texts, so the upper bound matters as much as the
    // -1 of an undrawn reel.
    if (index < 0 || static_cast<size_t>(index) >= texts.size()) return EmptyText();
    return texts[static_cast<size_t>(index)];
}

// The text is parsed again on each call, so one that is refused and logged is logged each time its
// value is asked for.
int32_t SuperNovaRewards::Outcome::GetValue(int32_t reelType) const { return ParseReward(reelType, GetText(reelType)); }

int32_t SuperNovaRewards::KeyCount(int32_t selectedPowerUps) { return std::clamp(selectedPowerUps, 1, 3); }

void SuperNovaRewards::LoadSymbols(int32_t reelType, int32_t keyCount, bool noPowerUp, Texts& out) {
    out.clear();
    ::JsonSettingsStore* store = Store();
    if (!store || !IsReel(reelType)) return;
    char key[96];
    std::snprintf(key, sizeof key, kSymbolKeys[reelType], KeyCount(keyCount));
    Json::JsonDomArray* array = store->GetArray(key);
    if (!array) return;
    for (Json::JsonDomNode* element : array->mElements) {
        if (element && element->mKind == Json::JsonDomNode::kKindString) {
            out.push_back(element->AsJsonDomString()->mValue);
        } else {
            // The placeholder keeps text i paired with weight i; skipping the element would shift
            // each later prize onto the wrong weight.
            out.emplace_back();
        }
    }
    // The texts are overwritten, not removed, so the reel keeps its length and its draw uses the
    // random source as it would with real prizes.
    if (noPowerUp && reelType == kReelPowerUp) {
        const kelvstl::string none(kNoPowerUpText);
        for (kelvstl::string& text : out) text = none;
    }
}

Json::JsonDomNode* SuperNovaRewards::FindScoreRange(int32_t score) {
    ::JsonSettingsStore* store = Store();
    Json::JsonDomArray* ranges = store ? store->GetArray("SuperNova.ScoreRange") : nullptr;
    if (!ranges || ranges->mElements.empty()) return nullptr;
    for (Json::JsonDomNode* range : ranges->mElements) {
        // The scan stops at the first match, so the ranges must be listed by rising "Score". With
        // ranges of 100 and 200, a score of 99 takes the first and 100 the second; 250 falls
        // through to the last.
        if (range && store->GetGain(u"Score", Zazi::Json::OutsideAmount::Kind::kScore, range) > score) return range;
    }
    return ranges->mElements.back();
}

void SuperNovaRewards::LoadWeights(Json::JsonDomNode* range, int32_t reelType, int32_t keyCount, Weights& out) {
    out.clear();
    ::JsonSettingsStore* store = Store();
    if (!store || !range || !IsReel(reelType)) return;
    char key[96];
    std::snprintf(key, sizeof key, kWeightKeys[reelType], KeyCount(keyCount));
    Json::JsonDomArray* array = store->GetArray(key, range);
    if (!array) return;
    for (Json::JsonDomNode* element : array->mElements) {
        // A weight the rule refuses (negative, which would make the total's modulus zero or
        // negative, or past any count) weighs nothing.
        int32_t weight = 0;
        if (!Json::OutsideAmount::ReadGain(element, Json::OutsideAmount::Kind::kCount, weight, "a SuperNova reel's weight")) weight = 0;
        out.push_back(weight);
    }
}

int32_t SuperNovaRewards::PickIndex(const Weights& weights, size_t symbolCount, uint32_t draw) {
    const size_t count = std::min(weights.size(), symbolCount);
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += weights[i];
        // With weights 5, 0, 3, draws 0 to 4 give index 0 and draws 5 to 7 give index 2; index 1
        // is passed over because its sum, still 5, is not above 5.
        if (sum > static_cast<int64_t>(draw)) return static_cast<int32_t>(i);
    }
    // Reached when the draw is not below the sum or the list is empty. Draw avoids the first case
    // by taking its modulus over the same weights.
    return 0;
}

int32_t SuperNovaRewards::Draw(const Weights& weights, size_t symbolCount, RivoriCore::RivoriRand& random) {
    // Must be the same cut as in PickIndex, or the total would cover weights that PickIndex does
    // not walk.
    const size_t count = std::min(weights.size(), symbolCount);
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i) total += weights[i];
    // Nothing weighs anything: the first text, without a draw.
    if (total == 0) return random.Range(0, 0);
    const uint32_t draw = static_cast<uint32_t>(random.Next() % static_cast<uint64_t>(total));
    return PickIndex(weights, symbolCount, draw);
}

void SuperNovaRewards::Decide(int32_t score, int32_t selectedPowerUps, RivoriCore::RivoriRand& random, Outcome& out) {
    const int32_t keyCount = KeyCount(selectedPowerUps);
    // The zero test uses the raw count, because keyCount has already turned 0 into 1.
    for (int32_t reel = 0; reel < kReelCount; ++reel) LoadSymbols(reel, keyCount, selectedPowerUps == 0, out.mTexts[reel]);
    Json::JsonDomNode* range = FindScoreRange(score);
    Weights weights;
    for (int32_t reel : kDrawOrder) {
        LoadWeights(range, reel, keyCount, weights);
        out.mIndex[reel] = Draw(weights, out.mTexts[reel].size(), random);
    }
}

int32_t SuperNovaRewards::ParseReward(int32_t reelType, const kelvstl::string& text) {
    std::string_view number = text;
    // Removing a character from an empty view is undefined, hence the empty checks here and for
    // the coin reel.
    if (reelType == kReelMultiplier && !number.empty()) number.remove_prefix(1);
    if (reelType == kReelCoin && !number.empty()) number.remove_suffix(1);
    // The reels' texts come from a table a download may replace: a text the rule refuses (a sign,
    // a value past its kind's ceiling) pays nothing, and never takes.
    using Json::OutsideAmount::Kind;
    const Kind kind = reelType == kReelCoin ? Kind::kCoins : reelType == kReelMultiplier ? Kind::kMultiplier : Kind::kCount;
    int32_t value = 0;
    if (Json::OutsideAmount::TextGain(number, reelType == kReelCoin ? 1000 : 1, kind, value, "a SuperNova reel's text")) return value;
    // "X" is the power-up reel's own empty prize; anything else that pays nothing is bad data.
    if (!(reelType == kReelPowerUp && text == kNoPowerUpText)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kTrace, 0, "SuperNova: reel %d text \"%s\" holds no number it may pay; it pays 0",
                   reelType, text.c_str());
    }
    return 0;
}

void SuperNovaRewards::BoltRows(int32_t count, kelvstl::vector<int32_t>& out) {
    out.clear();
    if (count < 1) return;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        // Three bolts step by 6.67 and give rows 0, 7 and 14. Forty step by 0.5 and give 0, 1, 1,
        // 2 and so on, so rows can repeat.
        out.push_back(static_cast<int32_t>(std::ceil(sum)));
        sum += kBoltRowSpan / static_cast<float>(count);
    }
}

void SuperNovaRewards::SelectBoltCells(const RivoriCore::Matrix& matrix, int32_t count, RivoriCore::RivoriRand& random,
                                       kelvstl::vector<Cell>& out) {
    out.clear();
    kelvstl::vector<int32_t> rows;
    BoltRows(count, rows);
    const int32_t columns = std::min(kBoltColumnCount, matrix.GetWidth());
    auto rowHasMino = [&](int32_t row) {
        for (int32_t column = 0; column < columns; ++column) {
            if (matrix.GetMino(column, row)) return true;
        }
        return false;
    };
    for (int32_t wanted : rows) {
        // The nearest row with a mino, below first: the picture fills the board from the bottom.
        int32_t row = -1;
        for (int32_t distance = 0; distance < matrix.GetHeight() && row < 0; ++distance) {
            // For a wanted row 7 with minos only in rows 5 and 9, distance 2 finds both and row 5
            // wins. The probes can run below row 0 or above the top, so this relies on GetMino
            // finding no mino there.
            if (rowHasMino(wanted - distance)) row = wanted - distance;
            else if (rowHasMino(wanted + distance)) row = wanted + distance;
        }
        // Ends the whole selection, so the result can be shorter than count and must be walked by
        // its own size.
        if (row < 0) return;
        int32_t column = -1;
        for (int32_t tries = 0; tries < kMaxColumnDraws && column < 0; ++tries) {
            // Each try uses up one random number, so how full the row is shifts what later draws
            // receive.
            const int32_t drawn = static_cast<int32_t>(random.Next() % kBoltColumnCount);
            if (matrix.GetMino(drawn, row)) column = drawn;
        }
        // Cannot come up empty, since rowHasMino found a mino in these same columns. In a row with
        // a single mino, 64 even draws all miss about once in 850 times.
        for (int32_t c = 0; c < columns && column < 0; ++c) {
            if (matrix.GetMino(c, row)) column = c;
        }
        out.emplace_back(column, row);
    }
}

float SuperNovaRewards::DrawBoltDelay(RivoriCore::RivoriRand& random) {
    // Ten possible delays, one random number each: a remainder of 7 gives 0.8 s. Equal delays are
    // therefore common.
    return static_cast<float>(random.Next() % 10) * 0.1f + 0.1f;
}

void SuperNovaRewards::CycleBoltIds(const kelvstl::vector<int32_t>& collected, int32_t selectedPowerUps,
                                    int32_t boltCount, kelvstl::vector<int32_t>& out) {
    out.clear();
    if (collected.empty()) return;
    // Ids 4, 7, 9 with two selected and five bolts give 4, 7, 4, 7, 4. The floor of 1 keeps the
    // first id in use when none was selected.
    const size_t wrap = std::min(collected.size(), static_cast<size_t>(std::max(selectedPowerUps, 1)));
    size_t i = 0;
    for (int32_t bolt = 0; bolt < boltCount; ++bolt) {
        out.push_back(collected[i]);
        if (++i >= wrap) i = 0;
    }
}

void SuperNovaRewards::CollectSlotPowerUps(const IEffectEngine& engine, kelvstl::vector<int32_t>& out) {
    out.clear();
    for (int32_t slot = 0; slot < IEffectEngine::kPowerUpSlotCount; ++slot) {
        const FervoHelper* helper = engine.GetPowerUpInSlot(slot);
        // Skipped slots leave no gap, so a position in the list is not a slot number.
        if (helper && helper->IsPowerUp()) out.push_back(helper->GetTypeId());
    }
}

void SuperNovaRewards::LandingOrder(const kelvstl::vector<float>& delays, kelvstl::vector<int32_t>& out) {
    out.resize(delays.size());
    std::iota(out.begin(), out.end(), 0);
    // Sorts bolt indices, not delays: 0.3, 0.1, 0.3 gives 1, 0, 2. An unstable sort could swap the
    // two equal bolts and change the landing order.
    std::stable_sort(out.begin(), out.end(), [&](int32_t a, int32_t b) {
        return delays[static_cast<size_t>(a)] < delays[static_cast<size_t>(b)];
    });
}

} // namespace Zazi::VududaDezor
