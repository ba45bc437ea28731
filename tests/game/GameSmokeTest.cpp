#include <gtest/gtest.h>

// Keeps the suite non-empty until the first game-core tests land.
TEST(GameCoreLibrary, Links) { SUCCEED(); }
