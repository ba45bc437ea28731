#pragma once
// Unlock requirements of content (profile pictures, tournaments, store items): a list of
// conditions on the player read from the content's own JSON object, and whether all of them or
// any one must hold. The measuring of the player is the network profile's; these are the
// records, their reader and the comparison rules.
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class Requirement {
public:
    // What is measured.
    static constexpr int32_t kKindUnknown = -1;
    static constexpr int32_t kKindNone = 1;
    static constexpr int32_t kKindLevel = 2;
    static constexpr int32_t kKindGoal = 3;
    static constexpr int32_t kKindUnlock = 4;
    static constexpr int32_t kKindSpender = 5;
    static constexpr int32_t kKindAmountSpent = 6;
    static constexpr int32_t kKindLastDaySpent = 7;
    static constexpr int32_t kKindPowerUpsUnlocked = 8;
    static constexpr int32_t kKindScoredLastWeek = 9;

    // How the measured number meets the value.
    static constexpr int32_t kOperatorAtLeast = 0;
    static constexpr int32_t kOperatorMore = 1;
    static constexpr int32_t kOperatorEqual = 2;
    static constexpr int32_t kOperatorNot = 3;
    static constexpr int32_t kOperatorLess = 4;
    static constexpr int32_t kOperatorAtMost = 5;

    Requirement() = default;
    Requirement(int32_t kind, int32_t value, int32_t comparison)
        : mType(kind), mValue(value), mOperator(comparison) {}
    virtual ~Requirement() = default;
    Requirement(const Requirement&) = default;
    Requirement& operator=(const Requirement&) = default;

    void Read(Json::JsonDomNode* object);
    bool Compare(int32_t measured) const;
    // A yes-or-no fact, turned round by "not equal".
    bool ApplyToFact(bool fact) const { return mOperator == kOperatorNot ? !fact : fact; }
    bool IsBooleanKind() const { return IsYesNoType(mType); }

    static bool IsYesNoType(int32_t kind) { return kind == kKindGoal || kind == kKindUnlock || kind == kKindSpender; }
    bool Judge(bool fact) const { return ApplyToFact(fact); }
    // Whole text, any letter case; unknown texts give -1 and 0.
    static int32_t KindFromText(const char* text);
    static int32_t ComparisonFromText(const char* text);

    int32_t mType = kKindNone;
    int32_t mValue = -1;
    int32_t mOperator = kOperatorAtLeast;
};

class RequirementData {
public:
    RequirementData() = default;
    virtual ~RequirementData() = default;
    RequirementData(const RequirementData&) = default;
    RequirementData& operator=(const RequirementData&) = default;

    // Appends what the object holds: its "requirements" array, or one requirement written into
    // the object itself, or nothing.
    void Read(Json::JsonDomNode* object);
    int32_t GetCount() const { return static_cast<int32_t>(mRequirements.size()); }
    // Null outside the list.
    const Requirement* GetAt(int32_t index) const {
        return index >= 0 && index < GetCount() ? &mRequirements[static_cast<size_t>(index)] : nullptr;
    }

    // All must be met (true) or any one is enough (false).
    bool mAll = true;
    std::vector<Requirement, kelvstl::allocator<Requirement>> mRequirements;
};

} // namespace Zazi::RivoriApp
