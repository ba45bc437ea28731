#include "game/powerups/FinisherPicture.h"

#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/FervoHelper.h"
#include "profile/player/MinoPatternData.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kFinisherPictureTrace = "VududaDezor";
constexpr int32_t kSlotCount = IEffectEngine::kPowerUpSlotCount;

} // namespace

bool FinisherPicture::Load(MinoPatternData& pattern, const char16_t* name) {
    if (!name || !*name) return false;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store) return false;
    // Pictures are only needed by the finisher that shows them, so their containers are read on
    // first use rather than with the coefficients every game loads.
    if (!store->FindContainer(name)) {
        kelvstl::string16 path(u"Coefficients/");
        path.append(name);
        path.append(u".json");
        store->Load(path.c_str());
    }
    if (pattern.Load(name)) return true;
    kelvstl::string narrow;
    Zazi::StdC::ConvertToUtf8(narrow, name);
    ZAZI_TRACE(Trace::kTraceKindTrace, kFinisherPictureTrace, 0, "Finisher: picture %s could not be read", narrow.c_str());
    return false;
}

void FinisherPicture::Lay(IEffectEngine* engine, const MinoPatternData& pattern, bool replaceBoard) {
    if (!engine) return;
    // The engine reads a grid of 10 columns of 40 (colour, group) character pairs. Built byte by
    // byte rather than by reinterpreting the record, whose cells are 16-bit words.
    char grid[MinoPatternData::kCellCount * 2];
    for (int32_t column = 0; column < MinoPatternData::kColumnCount; ++column) {
        for (int32_t row = 0; row < MinoPatternData::kRowCount; ++row) {
            const int32_t at = (column * MinoPatternData::kRowCount + row) * 2;
            const char colour = pattern.GetColor(column, row);
            const char group = pattern.GetGroup(column, row);
            // A zero byte would end the engine's read of the grid early.
            grid[at] = colour ? colour : MinoPatternData::kEmpty;
            grid[at + 1] = group ? group : MinoPatternData::kEmpty;
        }
    }
    engine->LoadMinoPattern(grid, replaceBoard);
}

int32_t FinisherPicture::SlotOfTag(char tag) {
    switch (tag) {
    case 'a': return 0;
    case 'b': return 1;
    case 'c': return 2;
    default: return -1;
    }
}

bool FinisherPicture::PlacePowerUps(IEffectEngine* engine, const MinoPatternData& pattern) {
    if (!engine) return false;
    int32_t powerUpOfSlot[kSlotCount] = {-1, -1, -1};
    bool any = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const FervoHelper* helper = engine->GetPowerUpInSlot(slot);
        // Only a power-up can become a power-up mino; another kind of item in a slot (the
        // narrow field) would otherwise be planted as the power-up sharing its id.
        if (helper && helper->GetPowerUpId() >= 0) {
            powerUpOfSlot[slot] = helper->GetPowerUpId();
            any = true;
        }
    }
    if (!any) return false;
    FervoMatrix* matrix = engine->GetFervoMatrix();
    if (!matrix) return true;
    for (const MinoPatternTag& tag : pattern.mTags) {
        const int32_t slot = SlotOfTag(tag.mTag);
        if (slot < 0 || powerUpOfSlot[slot] < 0) continue;
        // Tagged cells come from data: a picture may reach past a narrow field.
        if (!matrix->IsInside(tag.mColumn, tag.mRow)) continue;
        engine->PlacePowerUpMino(tag.mColumn, tag.mRow, powerUpOfSlot[slot]);
    }
    return true;
}

} // namespace Zazi::VududaDezor
