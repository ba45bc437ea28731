#pragma once
// The readers' tests: widgets built the four ways a scene gives them (a design element converted
// into a binary table and built from it, a binary table written here, a legacy JSON object and
// the same object in binary JSON from the asset generator's encoder), on the widgets' drawing
// fixture so that images and titles load for real. Sprite frames are cut from pictures written
// into the fixture's folder.
#include "BinaryJsonWriter.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/WidgetReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"
#include "tests/palo/widgets/WidgetGlFixture.h"

#include <tinyxml2.h>

#include <string>

namespace PaloReaderTests {

// Sizes and rectangles as text, so that a mismatch shows both.
inline std::string Show(const palo2d::Size& size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }
inline std::string Show(const palo2d::Rect& rect) {
    return std::to_string(rect.origin.x) + ", " + std::to_string(rect.origin.y) + ", " + Show(rect.size);
}

// One design element written by a reader into a buffer of its own, read back in place.
class DesignTable {
public:
    DesignTable(palostudio::NodeReaderProtocol* reader, const std::string& element) {
        EXPECT_EQ(mXml.Parse(element.c_str()), tinyxml2::XML_SUCCESS) << element;
        palostudio::setConverterSheetList(&mSheets);
        const uint32_t offset = reader->buildOptionsFromXml(mXml.RootElement(), &mBuilder);
        palostudio::setConverterSheetList(nullptr);
        mBuilder.Finish(flatbuffers::Offset<flatbuffers::Table>(offset));
        flatbuffers::Verifier verifier(mBuilder.GetBufferPointer(), mBuilder.GetSize());
        EXPECT_TRUE(reader->verifyOptions(verifier, Table())) << element;
    }
    const flatbuffers::Table* Table() const { return flatbuffers::GetRoot<flatbuffers::Table>(mBuilder.GetBufferPointer()); }
    template <typename T>
    const T* As() const {
        return flatbuffers::GetRoot<T>(mBuilder.GetBufferPointer());
    }
    const kelvstl::vector<kelvstl::string>& Sheets() const { return mSheets; }

private:
    tinyxml2::XMLDocument mXml;
    flatbuffers::FlatBufferBuilder mBuilder;
    kelvstl::vector<kelvstl::string> mSheets;
};

struct JsonObject {
    explicit JsonObject(const std::string& text) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, text.data(), text.size(), true);
    }
    const Zazi::Json::JsonDomNode& Root() const { return *mDocument.mElements.at(0); }
    Zazi::Json::JsonDomDocument mDocument;
};

class ReaderTest : public PaloWidgetTests::WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        if (IsSkipped()) return;
        palostudio::registerSceneReaders();
        WriteFlat("sheet.png", 128, 64, AssetGen::Paint::Palette::kGreen);
    }
    void TearDown() override {
        if (mDirector) mDirector->setSceneScale(1.0f);
        palo2d::SpriteFrameCache::destroyInstance();
        palostudio::WidgetReader::setJsonFileDirectory("");
        WidgetGlTest::TearDown();
    }

    // A frame of the given name in the cache, cut from the sheet picture (cap insets are held to
    // the size of the image they slice).
    static void AddFrame(const std::string& name, float width = 128, float height = 64) {
        palo2d::SpriteFrame* frame = palo2d::SpriteFrame::createWithTextureFilename(
            "sheet.png", palo2d::Rect(0, 0, width, height), false, palo2d::Vec2::ZERO, palo2d::Size(width, height));
        ASSERT_NE(frame, nullptr);
        palo2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name.c_str());
    }

    // The widget a design element becomes through its binary table.
    template <typename W>
    static W* FromDesign(palostudio::NodeReaderProtocol* reader, const std::string& element) {
        DesignTable table(reader, element);
        return dynamic_cast<W*>(reader->createNodeFromOptions(table.Table()));
    }
    // A built table (finished in the builder) made into a widget.
    template <typename W>
    static W* FromBuilt(palostudio::NodeReaderProtocol* reader, flatbuffers::FlatBufferBuilder& builder, uint32_t offset) {
        builder.Finish(flatbuffers::Offset<flatbuffers::Table>(offset));
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
        EXPECT_TRUE(reader->verifyOptions(verifier, table));
        return dynamic_cast<W*>(reader->createNodeFromOptions(table));
    }
    static void FromJson(palostudio::WidgetReaderProtocol* reader, palo2d::ui::Widget* widget, const std::string& json) {
        JsonObject object(json);
        reader->applyJsonProperties(widget, object.Root());
    }
    static void FromBinaryJson(palostudio::WidgetReaderProtocol* reader, palo2d::ui::Widget* widget, const std::string& json) {
        JsonObject object(json);
        const std::string bytes = AssetGen::BinaryJsonBytes(object.Root(), false);
        palostudio::BinaryJsonLoader loader;
        ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size()));
        reader->applyBinaryJsonProperties(widget, &loader, loader.getRootNode());
    }
    // The common options of a binary table: a widget's, from an empty design element.
    static uint32_t CommonOptions(flatbuffers::FlatBufferBuilder* builder, const std::string& element = "<W/>") {
        tinyxml2::XMLDocument xml;
        xml.Parse(element.c_str());
        return palostudio::WidgetReader::getInstance()->buildOptionsFromXml(xml.RootElement(), builder);
    }
    static uint32_t Resource(flatbuffers::FlatBufferBuilder* builder, const char* path, int type = 0) {
        return palostudio::scenefile::CreateResourceDataTableDirect(*builder, path, "", type).o;
    }
};

} // namespace PaloReaderTests
