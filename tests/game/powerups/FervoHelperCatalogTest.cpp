// The player record's view of the helper definitions: found by uId, counted in the manager's
// order, and following a reload of the definitions.
#include "game/powerups/FervoHelperCatalog.h"

#include "support/HelperStore.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::HelperStoreScope;
using TestSupport::PowerUpEntry;

TEST(FervoHelperCatalogTest, DefinitionsAreSeenByUId) {
    HelperStoreScope scope;
    HelperStoreScope::SetHelpers(PowerUpEntry(101, 1, 1, 1, 1, "\"price\": 250, \"xp\": 7, \"numFreeUses\": 2, ") + "," +
                                 "{\"uId\": 203, \"active\": 1, \"type\": 2, \"typeId\": 3, \"promotion\": true}," +
                                 PowerUpEntry(104, 4, 1, 1, 0));
    Zazi::RivoriApp::FervoHelperCatalog catalog;
    ASSERT_EQ(catalog.GetCount(), 2);  // the inactive one is left out
    const Zazi::RivoriApp::HelperInfo* powerUp = catalog.FindById(101);
    ASSERT_NE(powerUp, nullptr);
    EXPECT_EQ(powerUp->mPrice, 250);
    EXPECT_EQ(powerUp->mXp, 7);
    EXPECT_EQ(powerUp->mNumFreeUses, 2);
    EXPECT_TRUE(powerUp->mPowerUp);
    const Zazi::RivoriApp::HelperInfo* finisher = catalog.GetAt(1);
    ASSERT_NE(finisher, nullptr);
    EXPECT_EQ(finisher->mId, 203);
    EXPECT_TRUE(finisher->mFinisher);
    EXPECT_TRUE(finisher->mPromotion);
    EXPECT_EQ(catalog.FindById(1), nullptr);  // a typeId is no definition id
    EXPECT_EQ(catalog.FindById(104), nullptr);
    EXPECT_EQ(catalog.GetAt(2), nullptr);

    HelperStoreScope::SetHelpers(PowerUpEntry(101, 1, 1, 1, 1, "\"price\": 300, "));
    ASSERT_EQ(catalog.GetCount(), 1);
    EXPECT_EQ(catalog.FindById(101)->mPrice, 300);

    Zazi::RivoriApp::FervoHelperCatalog::Register(&catalog);
    EXPECT_EQ(Zazi::RivoriApp::PlayerRecordLinks::Get().mHelpers, &catalog);
    Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
}

} // namespace
