/*
 * Checks which events the XML parser sends to its delegator, and in what order. A recording
 * delegator turns each event into a line of text, so a whole parse is compared as one list of
 * strings. Documents come from memory or from a file in a test folder. The last checks cover
 * broken documents and a parser without a delegator.
 */
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/SAXParser.h"
#include "support/EngineFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes every event as one line: the parse's shape, in order.
class RecordingDelegator : public palo2d::SAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override {
        std::string line = std::string("start ") + name + " [";
        // Names and values alternate up to a null entry. An element without attributes gives an
        // array with just the null, so the line ends in "[]".
        for (const char** at = atts; *at; ++at) line += std::string(*at) + (at[1] ? "," : "");
        mEvents.push_back(line + "]");
        mContexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override {
        mEvents.push_back(std::string("end ") + name);
        mContexts.push_back(ctx);
    }
    void textHandler(void* ctx, const char* s, size_t len) override {
        // The text is taken by its length and not up to a zero byte.
        mEvents.push_back("text " + std::string(s, len) + " (" + std::to_string(len) + ")");
        mContexts.push_back(ctx);
    }

    // Grows across parses, so tests clear it before reusing the delegator.
    std::vector<std::string> mEvents;
    std::vector<void*> mContexts;
};

TEST(PaloSaxParser, EventsInDocumentOrder) {
    palo2d::SAXParser parser;
    RecordingDelegator events;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&events);
    const std::string xml =
        "<?xml version=\"1.0\"?><!-- a comment --><a x=\"1\" y=\"2\">hi<b/></a>";
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
    // The declaration and the comment cause no events, and <b/> gives a start and an end like a
    // full pair of tags.
    EXPECT_EQ(events.mEvents, (std::vector<std::string>{"start a [x,1,y,2]", "text hi (2)", "start b []", "end b", "end a"}));
    for (void* ctx : events.mContexts) EXPECT_EQ(ctx, &parser);

    events.mEvents.clear();
    const std::string entities = "<map name=\"a&amp;b\">&lt;&#233;&gt;</map>";
    EXPECT_TRUE(parser.parse(entities.data(), entities.size()));
    // Entities are decoded before the delegator sees them and the text comes in one piece. The
    // length counts bytes: 1 + 2 + 1 = 4.
    EXPECT_EQ(events.mEvents, (std::vector<std::string>{"start map [name,a&b]", "text <\xC3\xA9> (4)", "end map"}));
}

TEST(PaloSaxParser, FilesAndBrokenDocuments) {
    TestSupport::EngineFolders folders;
    palo2d::SAXParser parser;
    RecordingDelegator events;
    parser.setDelegator(&events);
    // A string argument is a file name, while a pointer with a size is the document itself. A
    // missing file gives false and no events.
    EXPECT_FALSE(parser.parse(kelvstl::string("missing.tmx")));
    EXPECT_TRUE(events.mEvents.empty());

    TestSupport::EngineFolders::Write(folders.Package() + "/maps/level.tmx", "<map><layer/></map>");
    EXPECT_TRUE(parser.parse(kelvstl::string("maps/level.tmx")));
    EXPECT_EQ(events.mEvents, (std::vector<std::string>{"start map []", "start layer []", "end layer", "end map"}));

    // Whatever the library makes of a broken document, the walk finishes without a fault.
    const char* broken[] = {"<a><b></a>", "<a", "", "<a x=1/>", "\xFF\xFE<"};
    for (const char* document : broken) {
        events.mEvents.clear();
        // The result isn't checked, since these documents may be accepted or refused.
        parser.parse(document, std::strlen(document));
    }
    parser.setDelegator(nullptr);
    EXPECT_TRUE(parser.parse("<a/>", 4)) << "no delegator, no events";
    palo2d::FileUtils::destroyInstance();
}

} // namespace
