/*
 * Turns XML text into start, end and text events for a delegator. tinyxml2 first builds the whole
 * document as a tree; a visitor then walks it in document order and passes each event through the
 * parser's static handlers to the delegator. The events all arrive before parse returns.
 */
#include "palo/runtime/SAXParser.h"

#include "palo/runtime/FileUtils.h"

#include <tinyxml2.h>

#include <cstring>

namespace palo2d {

// Walks a parsed document and hands elements and texts to the parser's delegator, reading
// the delegator at each event.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : mParser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
        kelvstl::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
            attributes.push_back(attribute->Name());
            attributes.push_back(attribute->Value());
        }
        // A null ends the name and value pairs: a="1" b="2" gives five entries, and no attributes
        // gives just the null. The array lasts only for this call and the strings only as long as
        // the document, so a delegator must copy what it keeps.
        attributes.push_back(nullptr);
        SAXParser::startElement(mParser, element.Value(), attributes.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        SAXParser::endElement(mParser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        SAXParser::textHandler(mParser, value, value ? std::strlen(value) : 0);
        return true;
    }

    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SAXParser* mParser;
};

bool SAXParser::init(const char* /*encoding*/) { return true; }

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    // Entities are decoded, so &amp; reaches the delegator as a single &, and blanks and line
    // breaks inside a text stay as written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(xmlData, dataLength);
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const kelvstl::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    // This local owns the bytes until the parse is over; their size goes along, so no terminating
    // zero is needed.
    const Data data = files->getDataFromFile(filename);
    if (data.isNull()) return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// ctx is the SAXParser itself, passed on unchanged; without a delegator the event is dropped.
void SAXParser::startElement(void* ctx, const char* name, const char** atts) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser->mDelegator) parser->mDelegator->startElement(ctx, name, atts);
}

void SAXParser::endElement(void* ctx, const char* name) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser->mDelegator) parser->mDelegator->endElement(ctx, name);
}

void SAXParser::textHandler(void* ctx, const char* s, size_t len) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser->mDelegator) parser->mDelegator->textHandler(ctx, s, len);
}

} // namespace palo2d
