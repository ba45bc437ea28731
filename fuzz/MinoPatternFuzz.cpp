// A mino pattern (the colour, group and tag rows of a picture) loaded from its container.
#include "fuzz/FuzzSupport.h"
#include "profile/player/MinoPatternData.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>

// Writes the input to a scratch file, loads that into the settings store and, if a pattern loads
// from it, reads the cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHome();
    const std::string path = FuzzSupport::WriteScratchFile("Pattern.json", data, size);
    const std::u16string widePath = FuzzSupport::Wide(path);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (store->LoadContainer(widePath.c_str(), u"", true)) {
        MinoPatternData pattern;
        if (pattern.Load(u"Pattern")) {
            uint32_t sum = 0;
            // Both loops start at -1 and include the count itself, so GetCell is also asked for
            // cells one step outside each edge.
            for (int32_t row = -1; row <= MinoPatternData::kRowCount; ++row) {
                for (int32_t column = -1; column <= MinoPatternData::kColumnCount; ++column) {
                    sum += pattern.GetCell(column, row);
                }
            }
            (void)sum;
        }
    }
    // Runs after a refused load too, so the next input does not meet this one's container.
    JsonSettingsStore::DestroyInstance();
    return 0;
}
