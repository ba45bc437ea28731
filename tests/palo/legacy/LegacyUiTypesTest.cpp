// The start-up registration makes the extension-data component by name, as the loaders ask for
// it, under its one name, and the audio component that the scene files' audio entries carry.
#include "palo/legacy/ComAudio.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/ComAudioReader.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/AutoreleasePool.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// Runs the start-up registration and then checks two ways of getting a component: through the
// object factory by name, and through the audio reader, which goes from an XML entry to an options
// table to a component. Both tests register again, so repeating the registration in one process
// has to leave the results unchanged. Both end by clearing the autorelease pool, and component
// pointers are not to be used after that.
TEST(LegacyUiTypesTest, TheExtensionDataComponentIsMadeByItsName) {
    palostudio::registerLegacyUiTypes();
    palo2d::ObjectFactory* factory = palo2d::ObjectFactory::getInstance();
    auto* component = dynamic_cast<palostudio::ComExtensionData*>(factory->createObject("ComExtensionData"));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getActionTag(), 0);
    // The first component is still alive here, so its address cannot be reused and two equal
    // pointers would mean one shared object.
    EXPECT_NE(factory->createObject("ComExtensionData"), component) << "a new one each time";
    EXPECT_EQ(factory->createObject("PLComExtensionData"), nullptr) << "no second name";
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(LegacyUiTypesTest, AudioEntriesOfSceneFilesCarryTheAudioComponent) {
    palostudio::registerLegacyUiTypes();
    for (const bool loop : {true, false}) {
        tinyxml2::XMLDocument xml;
        // The second pass leaves Loop out altogether and so checks the default, false.
        xml.Parse(loop ? R"(<A Name="rain" Loop="True"/>)" : R"(<A Name="rain"/>)");
        flatbuffers::FlatBufferBuilder builder;
        palostudio::ComAudioReader* reader = palostudio::ComAudioReader::getInstance();
        // The options are finished as the root of the buffer because the reader takes them back as
        // a bare table. The builder owns those bytes, for one pass of the loop.
        builder.Finish(flatbuffers::Offset<flatbuffers::Table>(reader->buildOptionsFromXml(xml.RootElement(), &builder)));
        auto* audio = dynamic_cast<palostudio::ComAudio*>(
            reader->createComAudio(flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer())));
        ASSERT_NE(audio, nullptr) << loop;
        EXPECT_EQ(audio->isLoop(), loop);
        EXPECT_EQ(audio->getName(), "rain");
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
