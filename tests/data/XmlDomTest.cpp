/*
 * Checks the XML document tree: how ReadDom builds it from an XmlReader, and how its nodes are
 * looked up, walked, cloned and cleared. Most tests go through Load, which feeds a string to a
 * local reader, so the tree is examined after that reader is gone and must hold its own copies of
 * names and text. The tests then compare child types, names and inner text against the source.
 * Those with a CountingAllocator also check that nothing stays allocated once the tree is
 * destroyed, and two of them make allocations fail at chosen points.
 */
#include "data/xml/XmlDom.h"
#include "data/xml/XmlDomContentHandler.h"
#include "data/xml/XmlReader.h"

#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::XML;

namespace {

// With options at 0, comments are left out of the tree and an unknown entity is an error. A false
// result does not mean an empty target: nodes built before the error stay in it.
bool Load(DomNode& target, const std::string& text, uint32_t options = 0,
          Zazi::Allocator::ICoreAllocator* allocator = nullptr) {
    XmlReader reader(allocator);
    reader.SetOptions(options);
    reader.PushInput(text.data(), text.size());
    return ReadDom(&reader, &target);
}

std::vector<int32_t> ChildTypes(const DomNode& node) {
    std::vector<int32_t> types;
    for (const DomNode* child : node.GetChildren()) types.push_back(child->GetType());
    return types;
}

DomElement* ChildElement(DomNode* node, const char* name) {
    auto it = node->FindChild(name);
    // FindChild stops at the first child of that name, whatever its type. If that is a text node,
    // the result is null even when an element of the same name follows.
    if (it == node->GetChildren().end() || (*it)->GetType() != kXmlElement) return nullptr;
    return (*it)->AsDomElement();
}

std::string InnerText(DomNode& node) {
    kelvstl::string text;
    node.GetInnerText(text);
    return std::string(text.data(), text.size());
}

TEST(XmlDomLookup, WalksAStringEnumFile) {
    // The case of tags and attribute names varies on purpose between the file and the lookups
    // below: "project" is found as "Project" and "Enum" as "ENUM". The last entry has both "name"
    // and "Name", and the lookup must return the first.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<project name=\"ids\">\n"
        "  <!-- generated -->\n"
        "  <Enum Name=\"StringIds\">\n"
        "    <Entry name=\"STRID_A\" value=\"0\"/>\n"
        "    <entry NAME=\"STRID_B\" Value=\" 7\"/>\n"
        "    <Other name=\"STRID_C\" value=\"2\" Name=\"shadowed\"></Other>\n"
        "  </Enum>\n"
        "</project>\n";
    DomDocument document;
    ASSERT_TRUE(Load(document, text));

    DomElement* project = ChildElement(&document, "Project");
    ASSERT_NE(project, nullptr);
    DomElement* enumeration = ChildElement(project, "ENUM");
    ASSERT_NE(enumeration, nullptr);
    std::vector<std::pair<std::string, std::string>> entries;
    for (DomNode* child : enumeration->GetChildren()) {
        // The line breaks and indentation between entries are character data nodes of their own,
        // so a loop over children has to skip them.
        if (child->GetType() != kXmlElement) continue;
        DomElement* entry = child->AsDomElement();
        // GetAttribute returns null for a missing attribute, and std::string must not be built
        // from null. This works because each entry here has both attributes. Values are kept as
        // written, so " 7" keeps its space.
        entries.emplace_back(entry->GetAttribute("name"), entry->GetAttribute("value"));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"STRID_A", "0"}, {"STRID_B", " 7"}, {"STRID_C", "2"}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(ChildElement(project, "missing"), nullptr);
    // A null name is allowed and finds nothing.
    EXPECT_EQ(project->FindChild(nullptr), project->GetChildren().end());
}

TEST(XmlDomLookup, FindChildLooksAtEveryNodeType) {
    DomDocument document;
    ASSERT_TRUE(Load(document, "<r>Item<item/></r>"));
    DomNode* root = *document.GetChildren().begin();
    // A text node holds its text as its name, so the text "Item" matches before the element "item"
    // that follows it.
    auto it = root->FindChild("ITEM");
    ASSERT_NE(it, root->GetChildren().end());
    EXPECT_EQ((*it)->GetType(), kXmlCharacterData);
    // Same letters, different length: no match.
    EXPECT_EQ(root->FindChild("ite"), root->GetChildren().end());
}

TEST(XmlDomLookup, AttributeLookupOnBareElement) {
    DomDocument document;
    ASSERT_TRUE(Load(document, "<r/>"));
    DomElement* root = ChildElement(&document, "r");
    ASSERT_NE(root, nullptr);
    // The order of these checks matters. Looking up an attribute creates an empty list on an
    // element that has none, so HasAttributeList is false before the two lookups and true after
    // them, although nothing was found.
    EXPECT_FALSE(root->HasAttributeList());
    EXPECT_EQ(root->GetAttribute("name"), nullptr);
    EXPECT_EQ(root->GetAttribute(nullptr), nullptr);
    EXPECT_TRUE(root->HasAttributeList());
    EXPECT_TRUE(root->GetAttributes().empty());
}

TEST(XmlDomBuild, ShapesTheTreeLikeTheDocument) {
    DomDocument document;
    // The root gets five children: the whitespace before "a", "a" itself, the whitespace before
    // "b", "b", and the final line break. The CDATA section is not merged with the "t" before it.
    // A second top-level element is accepted.
    ASSERT_TRUE(Load(document, "<r>\n  <a/>\n  <b>t<![CDATA[<c>]]></b>\n</r><s/>"));
    EXPECT_EQ(ChildTypes(document), (std::vector<int32_t>{kXmlElement, kXmlElement}));
    DomNode* root = *document.GetChildren().begin();
    EXPECT_EQ(root->GetParent(), &document);
    EXPECT_EQ(ChildTypes(*root), (std::vector<int32_t>{kXmlCharacterData, kXmlElement, kXmlCharacterData,
                                                       kXmlElement, kXmlCharacterData}));
    DomElement* a = ChildElement(root, "a");
    DomElement* b = ChildElement(root, "b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(ChildTypes(*b), (std::vector<int32_t>{kXmlCharacterData, kXmlCharacterData}));
    EXPECT_EQ(b->GetChildren().back()->GetName(), "<c>");
    EXPECT_EQ(b->GetChildren().back()->GetParent(), b);
}

TEST(XmlDomBuild, EveryNodeKindAndItsValue) {
    const std::string text =
        "<?xml version='1.1' encoding='UTF-16' standalone='no'?><!DOCTYPE r><!ELEMENT r ANY>"
        "<!ATTLIST r a CDATA #IMPLIED><!ENTITY e 'x'><!NOTATION n SYSTEM 'n'><?pi some data?><!--c-->"
        "<r a='1'>t&unknown;</r>";
    DomDocument document;
    // The option bits in 0xFF bring in the declarations, comments and processing instructions.
    // They also turn the unknown entity into a node, where the default options make it an error.
    ASSERT_TRUE(Load(document, text, 0xFF));

    struct Expected {
        int32_t mType;
        const char* mName;
        const char* mValue;
    };
    const Expected expected[] = {
        {kXmlComment, "xml", "xml"},
        {kXmlDoctype, "DOCTYPE", ""},
        {kXmlElementDecl, "ELEMENT", "ELEMENT"},
        {kXmlAttlistDecl, "ATTLIST", "ATTLIST"},
        {kXmlEntityDecl, "ENTITY", ""},
        {kXmlNotationDecl, "NOTATION", ""},
        {kXmlProcessingInstruction, "pi", "pi"},
        {kXmlComment, "c", "c"},
        {kXmlElement, "r", ""},
    };
    ASSERT_EQ(document.GetChildren().size(), std::size(expected));
    size_t i = 0;
    for (DomNode* child : document.GetChildren()) {
        EXPECT_EQ(child->GetType(), expected[i].mType) << i;
        EXPECT_EQ(child->GetName(), expected[i].mName) << i;
        EXPECT_EQ(child->GetValue(), expected[i].mValue) << i;
        ++i;
    }

    // The prologue holds fixed texts: the tree is UTF-8 whatever the source declared.
    auto* prologue = dynamic_cast<DomPrologue*>(document.GetChildren().front());
    ASSERT_NE(prologue, nullptr);
    EXPECT_EQ(prologue->GetVersion(), "\"1.0\"");
    EXPECT_EQ(prologue->GetEncoding(), "\"UTF-8\"");
    EXPECT_EQ(prologue->GetStandalone(), "\"yes\"");

    // Position 6 is the processing instruction in the table above. Its name and value are both the
    // target "pi", and the rest of the text is available only through GetData.
    auto* instruction = dynamic_cast<DomProcessingInstruction*>(*std::next(document.GetChildren().begin(), 6));
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->GetData(), "some data");

    DomNode* root = document.GetChildren().back();
    EXPECT_EQ(ChildTypes(*root), (std::vector<int32_t>{kXmlCharacterData, kXmlEntityRef}));
    EXPECT_EQ(root->GetChildren().back()->GetName(), "unknown");
    EXPECT_EQ(root->GetChildren().back()->GetValue(), "");
}

TEST(XmlDomBuild, InnerTextFollowsDocumentOrder) {
    DomDocument document;
    ASSERT_TRUE(Load(document, "<a>t1<!--c--><b>t2</b></a>", kXmlReportComments));
    // Inner text includes comments when the tree holds them: "t1", then "c", then "t2" from the
    // nested element.
    EXPECT_EQ(InnerText(*document.GetChildren().front()), "t1ct2");
    // GetInnerText must replace what the string held, not append to it.
    kelvstl::string text = "stale";
    document.GetInnerText(text);
    EXPECT_EQ(text, "t1ct2");
}

TEST(XmlDomBuild, ReaderErrorKeepsWhatWasBuilt) {
    DomDocument document;
    // The entity fails while "b" is open, so the tree ends with a complete "a" and an empty "b".
    // Inner text is then only the "x" from "a".
    EXPECT_FALSE(Load(document, "<r><a>x</a><b>&bad;</b></r>"));
    DomElement* root = ChildElement(&document, "r");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildTypes(*root), (std::vector<int32_t>{kXmlElement, kXmlElement}));
    EXPECT_EQ(InnerText(*root), "x");
}

TEST(XmlDomBuild, EndTagsNeverClimbAboveTheTarget) {
    // The reader already has <outer> open when the build starts: its end tag must not move
    // the build out of the target.
    DomDocument document;
    DomElement* holder = DomNode::Create<DomElement>(nullptr, "holder", -1, &document, nullptr);
    ASSERT_TRUE(document.AppendChild(holder));
    XmlReader reader;
    const std::string text = "<outer><in/></outer><after/>";
    reader.PushInput(text.data(), text.size());
    ASSERT_EQ(reader.Read(), 1);
    // The target may be an element inside a larger tree. New nodes go below it, and the document
    // keeps its single child.
    ASSERT_TRUE(ReadDom(&reader, holder));
    EXPECT_EQ(document.GetChildren().size(), 1u);
    EXPECT_EQ(ChildTypes(*holder), (std::vector<int32_t>{kXmlElement, kXmlElement}));
}

TEST(XmlDomBuild, TargetTakesTheReadersAllocator) {
    // Declared outside the inner block so that it outlives the document, whose nodes give their
    // memory back to it on destruction. The live count means something only after that block ends.
    TestSupport::CountingAllocator allocator;
    {
        DomDocument document;
        EXPECT_EQ(document.GetAllocator(), nullptr);
        ASSERT_TRUE(Load(document, "<r a='1'><!--c-->text that is long enough to leave the string</r>",
                         kXmlReportComments, &allocator));
        // A document made without an allocator takes over the one of the reader that fills it, and
        // the nodes get the same one.
        EXPECT_EQ(document.GetAllocator(), &allocator);
        EXPECT_EQ(document.GetChildren().front()->GetAllocator(), &allocator);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
    std::vector<std::string> tags;
    for (const auto& request : allocator.GetRequests()) tags.push_back(request.mName);
    for (const char* tag : {"KorXml/DomElement", "KorXml/DomComment", "KorXml/DomCharacterData",
                            "KorXml/DomAttributeList"}) {
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    }
}

TEST(XmlDomBuild, AllocationFailuresEndTheBuildCleanly) {
    const std::string text = "<r a='1' b='2'><x>some text long enough for the heap</x><!--c--><?p d?><y/></r>";
    const uint32_t options = kXmlReportComments | kXmlReportProcessingInstructions;
    // Built with the default allocator, so it cannot be affected by the failures below and gives
    // the text that a complete build must have.
    DomDocument reference;
    ASSERT_TRUE(Load(reference, text, options));
    const std::string full = InnerText(reference);
    int32_t failed = 0;
    // Each round lets one more allocation succeed than the round before. With 0 the first request
    // inside ReadDom fails, with 1 the second, and so on, so the failure point moves through the
    // whole build.
    for (int64_t successes = 0; successes < 60; ++successes) {
        TestSupport::CountingAllocator allocator;
        {
            DomDocument document(&allocator);
            XmlReader reader(&allocator, 32);
            reader.SetOptions(options);
            reader.PushInput(text.data(), text.size());
            // Set after the reader has been constructed and given its input, so only allocations
            // made during ReadDom can fail. Passing -1 afterwards turns the failures off again.
            allocator.FailAfter(successes);
            const bool built = ReadDom(&reader, &document);
            allocator.FailAfter(-1);
            if (built) {
                // A build that reports success must be complete. Text lost to a failed allocation
                // without an error would show up here.
                EXPECT_EQ(InnerText(document), full);
            } else {
                ++failed;
            }
        }
        EXPECT_EQ(allocator.GetLiveCount(), 0) << successes;
    }
    // Without at least one failed round, the loop would have tested nothing.
    EXPECT_GT(failed, 0);
}

// ---------------------------------------------------------------------------------------------
// Walking and copying

class RecordingHandler : public IDomContentHandler {
public:
    explicit RecordingHandler(std::string stopAt) : mStopAt(std::move(stopAt)) {}

    int32_t BeginDocument(DomDocument*) override { return Record("BD", ""); }
    int32_t EndDocument(DomDocument*) override { return Record("ED", ""); }
    int32_t BeginElement(DomElement* element) override { return Record("BE:", element->GetName()); }
    int32_t EndElement(DomElement* element) override { return Record("EE:", element->GetName()); }
    int32_t CharacterData(DomNode* node) override { return Record("T:", node->GetName()); }
    int32_t Comment(DomNode* node) override { return Record("C:", node->GetName()); }
    int32_t ProcessingInstruction(DomNode* node) override { return Record("P:", node->GetName()); }
    int32_t EntityRef(DomNode* node) override { return Record("R:", node->GetName()); }
    int32_t Prologue(DomNode* node) override { return Record("X:", node->GetName()); }
    int32_t Declaration(DomNode* node) override { return Record("D:", node->GetName()); }

    std::string mEvents;

private:
    // Logs one event, such as "BE:r" for the start of element "r", separated by spaces so that a
    // whole walk compares as one string. Returning 0 asks the walk to stop. An empty mStopAt never
    // matches, because each event begins with its kind.
    int32_t Record(const char* kind, const kelvstl::string& name) {
        const std::string event = kind + std::string(name.data(), name.size());
        mEvents += (mEvents.empty() ? "" : " ") + event;
        return event == mStopAt ? 0 : 1;
    }

    std::string mStopAt;
};

TEST(XmlDomIterate, VisitsInOrderAndStopsWhereAsked) {
    DomDocument document;
    ASSERT_TRUE(Load(document, "<r><a>x</a><b>stop<i/></b><c/></r>"));
    struct Case {
        const char* mStopAt;
        const char* mEvents;
    };
    // Stopping at "BE:a" skips only the content of "a": its "T:x" is missing, but its end event
    // returns 1 and the walk goes on to "b". Stopping at "EE:b" skips the sibling "c", while "r"
    // still closes. Stopping at "BD" skips all content, yet "ED" still follows.
    const Case cases[] = {
        {"", "BD BE:r BE:a T:x EE:a BE:b T:stop BE:i EE:i EE:b BE:c EE:c EE:r ED"},
        // A stop ends the walk of the siblings; the element still closes and answers for itself.
        {"T:stop", "BD BE:r BE:a T:x EE:a BE:b T:stop EE:b BE:c EE:c EE:r ED"},
        {"BE:a", "BD BE:r BE:a EE:a BE:b T:stop BE:i EE:i EE:b BE:c EE:c EE:r ED"},
        {"EE:b", "BD BE:r BE:a T:x EE:a BE:b T:stop BE:i EE:i EE:b EE:r ED"},
        {"BD", "BD ED"},
    };
    for (const Case& c : cases) {
        RecordingHandler handler(c.mStopAt);
        document.Iterate(&handler);
        EXPECT_EQ(handler.mEvents, c.mEvents) << c.mStopAt;
    }
}

TEST(XmlDomClone, CopiesTheWholeSubtree) {
    DomDocument document;
    // The attributes "a" and "A" are equal to a lookup that ignores case, yet both are stored. The
    // copy must keep both, in order.
    ASSERT_TRUE(Load(document, "<r a='1' A='2'><x>t</x><!--c--><y/></r>", kXmlReportComments));
    DomNode* root = document.GetChildren().front();
    DomNode* copy = root->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), kXmlElement);
    EXPECT_EQ(copy->GetName(), "r");
    // The copy points to the same parent as its source, but the parent does not list it as a
    // child. It therefore survives ClearChildren and has to be deleted by the caller.
    EXPECT_EQ(copy->GetParent(), &document);
    EXPECT_EQ(ChildTypes(*copy), ChildTypes(*root));
    // Below the top node, parents must point into the copy. A pointer to the old root would dangle
    // once the source is cleared.
    for (DomNode* child : copy->GetChildren()) EXPECT_EQ(child->GetParent(), copy);
    std::vector<std::string> attributes;
    for (const DomAttribute& attribute : copy->AsDomElement()->GetAttributes()) {
        attributes.push_back(std::string(attribute.mName.c_str()) + "=" + attribute.mValue.c_str());
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{"a=1", "A=2"}));

    DomNode* documentCopy = document.Clone();
    ASSERT_NE(documentCopy, nullptr);
    EXPECT_EQ(documentCopy->GetType(), kXmlBeginDocument);
    document.ClearChildren();
    // The copies own their nodes: they outlive the source.
    EXPECT_EQ(InnerText(*copy), "tc");
    EXPECT_EQ(InnerText(*documentCopy), "tc");
    delete copy;
    delete documentCopy;
}

TEST(XmlDomClone, FailedChildEndsTheCopyOfChildren) {
    TestSupport::CountingAllocator allocator;
    {
        DomDocument document(&allocator);
        ASSERT_TRUE(Load(document, "<r><a/><b/><c/></r>", 0, &allocator));
        DomNode* root = document.GetChildren().front();
        // Fail the third node allocation onwards: the copy of r, of a and its list entry succeed.
        allocator.FailAfter(3);
        DomNode* copy = root->Clone();
        allocator.FailAfter(-1);
        // The fourth allocation, for the copy of "b", is the one that fails. Clone then returns
        // "r" with only "a" below it, so a non-null result does not prove that the copy is
        // complete.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetChildren().size(), 1u);
        delete copy;
        allocator.FailAfter(0);
        // Null is returned only when the top node itself cannot be allocated, as here with no
        // successes allowed.
        EXPECT_EQ(root->Clone(), nullptr);
        allocator.FailAfter(-1);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(XmlDomClear, ElementDropsChildrenAndAttributes) {
    DomDocument document;
    ASSERT_TRUE(Load(document, "<r a='1'><x/>t</r>"));
    DomElement* root = ChildElement(&document, "r");
    ASSERT_NE(root, nullptr);
    root->ClearChildren();
    EXPECT_TRUE(root->GetChildren().empty());
    // Clearing an element drops its attributes as well as its children. This must be checked
    // before the lookup below, since a lookup creates an empty list.
    EXPECT_FALSE(root->HasAttributeList());
    EXPECT_EQ(root->GetAttribute("a"), nullptr);
}

} // namespace
