#pragma once
// One prize as the game's data describes it: a kind ("type"), an amount ("quantity") and its
// look (the sprite frames "image" and "imageBg", the name's string id "name", the helper or
// unlock id "uId"). Read once from its JSON object and then shared: the bonus board's squares
// and the prize on show hold references to the same record, so a reload of the board never
// pulls a prize from under a popup.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: it grants coins, spins, premium-board time, power-up
// and finisher uses, unlocks, energy and gold-rush games straight through the player record, with
// no store telemetry and no purchase bookkeeping.
class PrizeDefinition {
public:
    // Reason code of the coins a prize grants (the record's reason without a text of its own).
    static constexpr int32_t kCoinReason = 37;

    // Reads the members a prize object has; a missing member keeps its default (no type,
    // quantity 0, empty texts, uId -1). A null or non-object node gives that empty prize.
    void ReadFromJson(Json::JsonDomNode* node);

    // Grants the prize to the player by its type (compared ignoring case); a type it does not
    // know, a quantity outside the 32-bit range or one below 1 grants nothing. False then.
    bool Grant() const;

    // The type compared ignoring ASCII case, e.g. IsType("coins").
    bool IsType(const char* type) const;

    const kelvstl::string& GetType() const { return mType; }
    int64_t GetQuantity() const { return mQuantity; }
    const kelvstl::string& GetImage() const { return mImage; }
    const kelvstl::string& GetImageBg() const { return mImageBg; }
    const kelvstl::string& GetName() const { return mName; }
    int32_t GetUId() const { return mUId; }

private:
    kelvstl::string mType;
    int64_t mQuantity = 0;
    kelvstl::string mImage;
    kelvstl::string mImageBg;
    kelvstl::string mName;
    int32_t mUId = -1;
};

} // namespace Zazi::RivoriApp
