#include <gtest/gtest.h>

// Keeps the suite non-empty until the first profile tests land.
TEST(ProfileLibrary, Links) { SUCCEED(); }
