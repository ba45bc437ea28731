// The start-up registration makes the extension-data component by name, as the loaders ask for
// it, under its one name.
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace {

TEST(LegacyUiTypesTest, TheExtensionDataComponentIsMadeByItsName) {
    palostudio::registerLegacyUiTypes();
    palo2d::ObjectFactory* factory = palo2d::ObjectFactory::getInstance();
    auto* component = dynamic_cast<palostudio::ComExtensionData*>(factory->createObject("ComExtensionData"));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getActionTag(), 0);
    EXPECT_NE(factory->createObject("ComExtensionData"), component) << "a new one each time";
    EXPECT_EQ(factory->createObject("PLComExtensionData"), nullptr) << "no second name";
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
