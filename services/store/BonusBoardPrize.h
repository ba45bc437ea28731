#pragma once
// One prize of a bonus-board square: a kind ("type"), an amount ("quantity"), the helper or
// unlock id it refers to ("uId") and its look (the sprite frames "image" and "imageBg", the tint
// "imageBGTint" of a power-up's or finisher's background, the name's string id "name"). Read once
// from its JSON object and then shared: the board's squares and the prize on show hold
// references to the same record, so a reload of the board never pulls a prize from under a popup.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class BonusBoardPrize {
public:
    // The reason of the coins a prize grants ("Daily Bonus") and of its currency-change report.
    static constexpr int32_t kDailyBonusReason = 9;

    // Fills the record from a prize object; a missing member reads as an empty text or 0, and a
    // null or non-object node gives the empty prize.
    void Read(Json::JsonDomNode* node);

    // Grants the prize to the player by its kind (compared ignoring ASCII case); false, granting
    // nothing, for an unknown kind, a helper that is not defined, or an amount outside 0 to the
    // 32-bit range (a board's prize never takes anything away).
    bool Grant() const;

    // Whether the amount passes the amount rule of its kind (a refusal is logged): a prize that
    // does not is no prize at all, never shown or offered.
    bool PassesAmountRule() const;
    // Whether the kind is one Grant gives. A prize of any other kind would be drawn with the
    // picture its data names and a count, then give nothing: it is no prize either.
    bool IsKnownType() const;

    // The type compared ignoring ASCII case, e.g. IsType("coins").
    bool IsType(const char* type) const;

    const kelvstl::string& GetType() const { return mType; }
    int64_t GetQuantity() const { return mQuantity; }
    const kelvstl::string& GetImage() const { return mImage; }
    const kelvstl::string& GetImageBg() const { return mImageBg; }
    const kelvstl::string& GetImageBGTint() const { return mImageBGTint; }
    const kelvstl::string& GetName() const { return mName; }
    int32_t GetUId() const { return mUId; }

private:
    kelvstl::string mImage;
    kelvstl::string mImageBg;
    kelvstl::string mName;
    kelvstl::string mType;
    kelvstl::string mImageBGTint;
    int32_t mUId = 0;
    int64_t mQuantity = 0;
};

} // namespace Zazi::RivoriApp
