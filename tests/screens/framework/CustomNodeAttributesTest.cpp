// Custom node attributes from data: each kind on the nodes it acts on, per-cent and absolute
// places and sizes, texts that do not read keeping their defaults, names that leave the asset
// folders, nested entries found depth first and new children of each class.
#include "data/json/JsonUtil.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloCustomNodeAttributes.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <functional>

namespace {

namespace Helpers = Zazi::RivoriApp::PaloSceneHelpers;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Helpers::AttributeTextReader;
using palo2d::Node;
using palo2d::Vec2;

// Entries parsed from JSON text; they live as long as the holder.
class Entries {
public:
    // Every text gets a document of its own, and the returned node points into it. Entries
    // therefore stay usable until the holder goes, even after further calls.
    Zazi::Json::JsonDomNode* Parse(const std::string& text) {
        auto& document = mDocuments.emplace_back(std::make_unique<JsonUtil::JsonDocument>());
        JsonUtil::LoadDocumentFromBuffer(document.get(), text.data(), text.size(), true);
        return reinterpret_cast<Zazi::Json::JsonDomNode*>(JsonUtil::GetRootObject(document.get()));
    }

private:
    // Held by pointer so that a document keeps its address when the vector grows; nodes handed out
    // earlier depend on that.
    std::vector<std::unique_ptr<JsonUtil::JsonDocument>> mDocuments;
};

class CustomNodeAttributesTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    // The retain is paired with the release in the destructor, which keeps the parent alive for
    // the whole test.
    CustomNodeAttributesTest() {
        mParent = Node::create();
        mParent->retain();
        // Per-cent places are measured against this size: 0.5 on the Y axis must land at 50.
        mParent->setContentSize(palo2d::Size(200, 100));
    }
    ~CustomNodeAttributesTest() override { mParent->release(); }

    // Applies {"attributes": <attributes>} to the node, under the test's 200 x 100 parent.
    Node* Apply(Node* node, const std::string& attributes) {
        // The node joins the parent before its attributes are applied, because a per-cent position
        // needs a parent size to work with.
        mParent->addChild(node);
        // The attributes are spliced in as raw JSON. The result need not be the node passed in: a
        // scene file attribute may yield another node, or null.
        return Helpers::ApplyCustomNode(node, mEntries.Parse("{\"attributes\":" + attributes + "}"));
    }

    Node* mParent = nullptr;
    Entries mEntries;
};

// The cases set values through one call and check them through another, so repeated calls for one
// node have to reach the same component.
palo2d::ui::LayoutComponent* LayoutOf(Node* node) { return palo2d::ui::LayoutComponent::bindToNode(node); }

enum class Kind { Plain, Widget, Text, Image };

// The Widget kind is made as a Layout, which lets a case read the background image through a cast
// to that class.
Node* Make(Kind kind) {
    switch (kind) {
    case Kind::Widget: return palo2d::ui::Layout::create();
    case Kind::Text: return palo2d::ui::Text::create();
    case Kind::Image: return palo2d::ui::ImageView::create();
    default: return Node::create();
    }
}

palo2d::ui::Text* AsText(Node* node) { return dynamic_cast<palo2d::ui::Text*>(node); }

// "before" runs while the node has no parent yet, "check" after the attributes were applied under
// it. "before" plants a value unlike the default, so that a component left alone can be told from
// one reset to its default.
struct AttributeCase {
    const char* what;
    Kind kind;
    std::function<void(Node*)> before;
    const char* attributes;
    std::function<void(Node*)> check;
};

// Two rules run through the table. A negative component usually means "leave this one as it is",
// while a text that does not read falls back to the attribute's own default, which may overwrite
// the old value. Opacity shows the second: "80" lacks the 0x prefix, so the planted 3 becomes 255.
// Where hexadecimal does read, only the low byte counts, so 0x1F0 gives 0xF0, or 240.
TEST_F(CustomNodeAttributesTest, EachAttributeKindActsAsItsTextSaysAndBadTextsKeepTheDefaults) {
    const auto none = [](Node*) {};
    const AttributeCase cases[] = {
        {"per-cent position keeps a negative component's fraction", Kind::Plain, [](Node* n) { LayoutOf(n)->setPositionPercentX(0.25f); },
         R"({"Position":"PER -1, 0.5"})",
         [](Node* n) {
             // The -1 leaves the planted 0.25, yet per-cent placing is on for both axes.
             EXPECT_FLOAT_EQ(LayoutOf(n)->getPositionPercentX(), 0.25f);
             EXPECT_FLOAT_EQ(LayoutOf(n)->getPositionPercentY(), 0.5f);
             EXPECT_TRUE(LayoutOf(n)->isPositionPercentXEnabled() && LayoutOf(n)->isPositionPercentYEnabled());
             EXPECT_FLOAT_EQ(n->getPosition().y, 50.0f) << "half the parent's height";
         }},
        {"absolute position moves only the read axis", Kind::Plain, [](Node* n) { n->setPosition(Vec2(7, 9)); },
         R"({"Position":"ABS 100, -1"})",
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getPosition().x, 100.0f);
             EXPECT_FLOAT_EQ(n->getPosition().y, 9.0f);
             EXPECT_FALSE(LayoutOf(n)->isPositionPercentXEnabled());
         }},
        {"an unknown mode word places nothing", Kind::Plain, [](Node* n) { n->setPosition(Vec2(7, 9)); }, R"({"Position":"MID 1, 2"})",
         [](Node* n) { EXPECT_FLOAT_EQ(n->getPosition().x, 7.0f); }},
        {"an unreadable position number keeps the default 0", Kind::Plain, [](Node* n) { n->setPosition(Vec2(7, 9)); },
         R"({"Position":"ABS 5,"})",
         [](Node* n) {
             // The 5 reads, but nothing follows the comma. The missing Y is therefore 0 and
             // replaces the planted 9, unlike a written -1, which would have kept it.
             EXPECT_FLOAT_EQ(n->getPosition().x, 5.0f);
             EXPECT_FLOAT_EQ(n->getPosition().y, 0.0f);
         }},
        {"a scale of 0 keeps that axis", Kind::Plain, [](Node* n) { n->setScaleXY(1.5f, 1.5f); }, R"({"Scale":"0, 2"})",
         [](Node* n) {
             // For scale it is 0 that means "keep", so a node can't be scaled away to nothing on
             // one axis by this text.
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 2.0f);
         }},
        {"an empty scale keeps both", Kind::Plain, [](Node* n) { n->setScaleXY(1.5f, 3.0f); }, R"({"Scale":""})",
         [](Node* n) {
             // Nothing reads here, and the result is the same as for "0, 0": both planted factors
             // stay. An unread scale must not turn into 1.
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 3.0f);
         }},
        {"a number past the float range does not read", Kind::Plain, [](Node* n) { n->setScaleXY(1.5f, 3.0f); },
         R"({"Scale":"1e999, 2"})", [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleY(), 3.0f); }},
        {"rotation in degrees", Kind::Plain, none, R"({"Rotation":30})", [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 30.0f); }},
        {"a rotation of another type is 0", Kind::Plain, [](Node* n) { n->setRotation(10); }, R"({"Rotation":"30"})",
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 0.0f); }},
        {"anchor keeps a negative component", Kind::Plain, [](Node* n) { n->setAnchorPoint(Vec2(0.5f, 0.5f)); },
         R"({"Anchor":"-1, 0.25"})",
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0.5f);
             EXPECT_FLOAT_EQ(n->getAnchorPoint().y, 0.25f);
         }},
        {"visibility", Kind::Plain, none, R"({"Visibility":false})", [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"a visibility of another type hides", Kind::Plain, none, R"({"Visibility":"yes"})", [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"colour keeps a negative component", Kind::Plain, [](Node* n) { n->setColor(palo2d::Color3B(9, 9, 9)); },
         R"({"RealColour":"-1, 200,30"})",
         [](Node* n) {
             EXPECT_EQ(n->getColor().r, 9);
             EXPECT_EQ(n->getColor().g, 200);
             EXPECT_EQ(n->getColor().b, 30);
         }},
        {"colour components that do not read are white", Kind::Plain, none, R"({"RealColour":"10 20"})",
         [](Node* n) {
             // Reading ends after the 10, since a comma has to follow it. Green then takes the
             // default 255, not the 20 that stands in the text.
             EXPECT_EQ(n->getColor().r, 10);
             EXPECT_EQ(n->getColor().g, 255) << "the comma is missing";
         }},
        {"opacity in hexadecimal", Kind::Plain, none, R"({"Opacity":"0x80"})", [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"opacity without the prefix is 255", Kind::Plain, [](Node* n) { n->setOpacity(3); }, R"({"Opacity":"80"})",
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"opacity keeps the low byte", Kind::Plain, none, R"({"Opacity":"0x1F0"})", [](Node* n) { EXPECT_EQ(n->getOpacity(), 0xF0); }},
        {"opacity past 32 bits is 255", Kind::Plain, none, R"({"Opacity":"0x1234567890"})", [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"absolute size of a plain node keeps a negative component", Kind::Plain, [](Node* n) { n->setContentSize(palo2d::Size(3, 4)); },
         R"({"ContentSize":"ABS 50, -1"})",
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getContentSize().width, 50.0f);
             EXPECT_FLOAT_EQ(n->getContentSize().height, 4.0f);
         }},
        {"per-cent size of a plain node", Kind::Plain, none, R"({"ContentSize":"PER 0.5, 0.25"})",
         [](Node* n) {
             // A plain node has no per-cent size of its own, so the layout component bound to it
             // carries the fraction.
             EXPECT_TRUE(LayoutOf(n)->getUsingPercentContentSize());
             EXPECT_FLOAT_EQ(LayoutOf(n)->getPercentContentSize().x, 0.5f);
         }},
        {"per-cent size of a widget", Kind::Widget, none, R"({"ContentSize":"PER 0.5, -1"})",
         [](Node* n) {
             // A widget keeps the size type and the fraction itself, so the check asks the widget
             // and not the layout component.
             auto* widget = static_cast<palo2d::ui::Widget*>(n);
             EXPECT_EQ(widget->getSizeType(), palo2d::ui::Widget::SizeType::PERCENT);
             EXPECT_FLOAT_EQ(widget->getSizePercent().x, 0.5f);
         }},
        {"absolute size of a widget", Kind::Widget, none, R"({"ContentSize":"ABS 60, 30"})",
         [](Node* n) {
             EXPECT_EQ(static_cast<palo2d::ui::Widget*>(n)->getSizeType(), palo2d::ui::Widget::SizeType::ABSOLUTE);
             EXPECT_FLOAT_EQ(n->getContentSize().width, 60.0f);
         }},
        {"a frame name of an image view", Kind::Image, none, R"({"Texture":"Common/Coin.png"})",
         [](Node* n) { EXPECT_EQ(static_cast<palo2d::ui::ImageView*>(n)->getTextureFile(), "Common/Coin.png"); }},
        {"a frame name that leaves the asset folders is not used", Kind::Image, none, R"({"Texture":"../../etc/passwd"})",
         [](Node* n) { EXPECT_EQ(static_cast<palo2d::ui::ImageView*>(n)->getTextureFile(), ""); }},
        {"a layout's background frame", Kind::Widget, none, R"({"Texture":"Common/Panel.png"})",
         [](Node* n) { EXPECT_EQ(static_cast<palo2d::ui::Layout*>(n)->getBackGroundImageFileName(), "Common/Panel.png"); }},
        {"a font file", Kind::Text, none, R"({"FontResource":"Fonts/Body.ttf","FontSize":24})",
         [](Node* n) {
             // Both attributes of the one entry must act, the file name and the size.
             EXPECT_EQ(AsText(n)->getFontName(), "Fonts/Body.ttf");
             EXPECT_EQ(AsText(n)->getFontSize(), 24);
         }},
        {"a font path outside the asset folders is not used", Kind::Text, [](Node* n) { AsText(n)->setFontName("Fonts/Body.ttf"); },
         R"({"FontResource":"/usr/share/fonts/x.ttf"})", [](Node* n) { EXPECT_EQ(AsText(n)->getFontName(), "Fonts/Body.ttf"); }},
        {"a text is a string id", Kind::Text, none, R"({"Text":"STRID_NOT_IN_TABLES"})",
         [](Node* n) { EXPECT_EQ(AsText(n)->getLocalizationKey(), "STRID_NOT_IN_TABLES"); }},
        {"font colour keeps a negative component", Kind::Text, [](Node* n) { AsText(n)->setTextColor(palo2d::Color4B(1, 2, 3, 4)); },
         R"({"FontColour":"-1, 20, 30, 40"})",
         [](Node* n) {
             EXPECT_EQ(AsText(n)->getTextColor().r, 1);
             EXPECT_EQ(AsText(n)->getTextColor().a, 40);
         }},
        {"alignment with an unlisted vertical word centres it", Kind::Text, none, R"({"FontAlign":"HALIGN RIGHT VALIGN MIDDLE"})",
         [](Node* n) {
             // RIGHT is applied as written. MIDDLE is not among the known vertical words, and such
             // a word centres the text instead of keeping the old alignment.
             EXPECT_EQ(AsText(n)->getTextHorizontalAlignment(), palo2d::TextHAlignment::RIGHT);
             EXPECT_EQ(AsText(n)->getTextVerticalAlignment(), palo2d::TextVAlignment::CENTER);
         }},
        {"a single alignment word changes nothing", Kind::Text, [](Node* n) { AsText(n)->setTextVerticalAlignment(palo2d::TextVAlignment::BOTTOM); },
         R"({"FontAlign":"LEFT"})",
         [](Node* n) {
             // The planted BOTTOM is the telling check: treating the absent vertical word like an
             // unlisted one would give CENTER.
             EXPECT_EQ(AsText(n)->getTextHorizontalAlignment(), palo2d::TextHAlignment::LEFT);
             EXPECT_EQ(AsText(n)->getTextVerticalAlignment(), palo2d::TextVAlignment::BOTTOM);
         }},
        {"a text area keeps a negative component", Kind::Text, [](Node* n) { AsText(n)->setTextAreaSize(palo2d::Size(10, 20)); },
         R"({"TextArea":"100, -1"})",
         [](Node* n) {
             EXPECT_FLOAT_EQ(AsText(n)->getTextAreaSize().width, 100.0f);
             EXPECT_FLOAT_EQ(AsText(n)->getTextAreaSize().height, 20.0f);
         }},
        {"font attributes pass over a node that is not a text", Kind::Widget, none, R"({"FontSize":24,"Text":"X","Rotation":5})",
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 5.0f); }},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Make(c.kind);
        c.before(node);
        // None of these entries names a scene file, so the same node must come back.
        EXPECT_EQ(Apply(node, c.attributes), node);
        c.check(node);
        // Holds after every case, including those whose attribute has nothing to do with layout.
        EXPECT_TRUE(LayoutOf(node)->isActiveEnabled());
        // Empties the parent for the next case. The node may be gone after this, so nothing below
        // may use it.
        mParent->removeAllChildren();
    }
}

// "read" is the number of values stored, and "first" is what the first slot holds afterwards.
TEST(AttributeTextReaderTest, ReadsPartsInOrderAndStopsAtTheFirstThatDoesNotFit) {
    struct Row {
        const char* text;
        int read;
        float first;
    };
    // Blanks before a number are skipped, but a blank before the comma is not: "+1.5 ,2" stops
    // after one value, while " -4,\t5" gives two. The words nan and inf count as unreadable
    // although common number parsers accept them.
    for (const Row& row : {Row{"1, 2, 3", 3, 1}, Row{"1,2", 2, 1}, Row{"+1.5 ,2", 1, 1.5f}, Row{" -4,\t5", 2, -4}, Row{"nan, 1", 0, 9},
                           Row{"inf", 0, 9}, Row{"", 0, 9}, Row{"x1", 0, 9}}) {
        // No row contains a 9, so a 9 left in the first slot proves that nothing was written
        // there.
        float values[3] = {9, 9, 9};
        EXPECT_EQ(AttributeTextReader(row.text).Floats(values, 3), row.read) << row.text;
        EXPECT_FLOAT_EQ(values[0], row.first) << row.text;
    }
    int32_t ints[2] = {7, 7};
    // The first number exceeds 2147483647, the largest 32-bit value. Reading stops there, so the
    // valid 1 behind it isn't counted either.
    EXPECT_EQ(AttributeTextReader("99999999999, 1").Ints(ints, 2), 0) << "past 32 bits";
    EXPECT_EQ(ints[0], 7);

    // A word of any length is one word, never cut into the next.
    const std::string longWord = "HALIGN" + std::string(5000, 'R') + " VALIGN TOP";
    // The text is a named string so that it outlives the reader and the views taken from it.
    AttributeTextReader reader(longWord);
    std::string_view word;
    ASSERT_TRUE(reader.Word(word));
    // 6 letters of HALIGN plus 5000 times R make 5006.
    EXPECT_EQ(word.size(), 5006u);
    ASSERT_TRUE(reader.Word(word));
    EXPECT_EQ(word, "VALIGN");
}

// One entry drives the whole tree: its nested entries look for existing descendants by name, and
// its dynamic children add new nodes, which can have dynamic children themselves.
TEST_F(CustomNodeAttributesTest, NestedEntriesFindDescendantsDepthFirstAndDynamicChildrenAreMadeByClass) {
    // root -> a (-> target), b -> target: the first met depth first is a's child.
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* inner = Node::create();
    Node* outer = Node::create();
    a->setName("a");
    b->setName("b");
    inner->setName("target");
    outer->setName("target");
    a->addChild(inner);
    root->addChild(a);
    root->addChild(b);
    // Both targets lie two levels below the root. The root got a before b, and that order makes
    // a's child the first match.
    b->addChild(outer);
    mParent->addChild(root);

    // The list mixes usable entries with ones that must be passed over: a name no node has, an
    // empty name, an unknown class and a missing class. Each of those carries a rotation of its
    // own, so applying it to the wrong node would show.
    Zazi::Json::JsonDomNode* entry = mEntries.Parse(R"({"nodeName":"root",
        "CustomNodeAttributes":[{"nodeName":"target","attributes":{"Rotation":10},
                                 "CustomNodeAttributes":[]},
                                {"nodeName":"nobody","attributes":{"Rotation":20}},
                                {"nodeName":"","attributes":{"Rotation":30}},
                                {"nodeName":"b","attributes":{"Visibility":false}}],
        "DynamicChildren":[{"ClassType":"Text","attributes":{"Text":"STRID_NEW","Position":"ABS 3, 4"}},
                           {"ClassType":"Button","attributes":{"Rotation":5}},
                           {"ClassType":"Layout","DynamicChildren":[{"ClassType":"ImageView"}]},
                           {"attributes":{"Rotation":6}}]})");
    EXPECT_EQ(Helpers::ApplyCustomNode(root, entry), root);
    EXPECT_FLOAT_EQ(inner->getRotation(), 10.0f);
    EXPECT_FLOAT_EQ(outer->getRotation(), 0.0f) << "only the first match";
    EXPECT_FALSE(b->isVisible());
    // A failed lookup must not fall back to the node being searched, or the root would have turned
    // by 20 or 30 degrees.
    EXPECT_FLOAT_EQ(root->getRotation(), 0.0f) << "entries without a usable name are skipped";

    // Two nodes were there and two of the four dynamic entries are usable. New children come after
    // the old ones, which puts the text at index 2 and the layout at index 3; the assertion also
    // guards those indexes.
    ASSERT_EQ(root->getChildrenCount(), 4) << "a, b, the text and the layout; no unknown class, none without a class";
    auto* text = AsText(root->getChildren()[2]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getLocalizationKey(), "STRID_NEW");
    EXPECT_FLOAT_EQ(text->getPosition().x, 3.0f);
    auto* layout = dynamic_cast<palo2d::ui::Layout*>(root->getChildren()[3]);
    ASSERT_NE(layout, nullptr);
    // The image view belongs to the layout and not to the root, so nested dynamic children go
    // under the child that lists them.
    ASSERT_EQ(layout->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<palo2d::ui::ImageView*>(layout->getChildren()[0]), nullptr);

    // A null entry changes nothing and hands the node back.
    EXPECT_EQ(Helpers::ApplyCustomNode(root, nullptr), root);
    // These two calls have no expectation. They pass by returning normally, one with an empty
    // value and the other with a null node.
    Helpers::ApplyAttribute(root, 15, Helpers::NodeAttributeValue{});
    Helpers::ApplyAttribute(nullptr, 2, Helpers::NodeAttributeValue{});
}

// A scene file attribute replaces the node being worked on, so its place in the entry matters:
// what comes after it acts on the built node.
TEST_F(CustomNodeAttributesTest, ASceneFileNamedByDataBuildsTheNodeOnlyInsideTheAssetFolders) {
    WriteScene("Extra.csb", "<ObjectData ctype=\"PanelObjectData\" Name=\"Extra\"><Size X=\"30\" Y=\"20\"/></ObjectData>");
    Node* existing = Node::create();
    existing->setName("existing");
    Node* built = Apply(existing, R"({"FileNodeResource":"Extra.csb","Rotation":12})");
    // An assertion, because the checks below read through the pointer.
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built, existing);
    EXPECT_EQ(built->getName(), "Extra");
    EXPECT_FLOAT_EQ(built->getRotation(), 12.0f) << "the attributes after the file act on the built node";
    EXPECT_FLOAT_EQ(existing->getRotation(), 0.0f);

    // Outside the folders, or of another type: no node, and nothing after it acts.
    const std::string outside = "../" + mFolder.filename().string() + "/Extra.csb";
    // The strings carry their own quotes because Apply splices them in as raw JSON. The bare 7
    // thus becomes a number, the wrong type for a file name.
    for (const std::string& resource : {"\"" + outside + "\"", std::string("\"/tmp/Extra.csb\""), std::string("7")}) {
        Node* other = Node::create();
        EXPECT_EQ(Apply(other, "{\"FileNodeResource\":" + resource + ",\"Rotation\":12}"), nullptr) << resource;
        // The null result ends the entry, so the rotation written after the file doesn't reach the
        // original node either.
        EXPECT_FLOAT_EQ(other->getRotation(), 0.0f);
    }

    // A dynamic child built from a file is the child that is added.
    Node* holder = Node::create();
    mParent->addChild(holder);
    // The second child's path climbs out of the folder. It must add nothing at all, not even the
    // empty sprite its class alone would have given.
    Helpers::ApplyCustomNode(holder, mEntries.Parse(R"({"DynamicChildren":[{"ClassType":"Sprite","attributes":{"FileNodeResource":"Extra.csb","AnimName":"none"}},
                                                                       {"ClassType":"Sprite","attributes":{"FileNodeResource":"../Extra.csb"}}]})"));
    ASSERT_EQ(holder->getChildrenCount(), 1);
    // The name comes from the scene file, which shows that the built node was added in place of
    // the one made for the class.
    EXPECT_EQ(holder->getChildren()[0]->getName(), "Extra");
}

} // namespace
