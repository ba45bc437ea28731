// The XML reader building a document model, as the string-enum files are read.
#include "data/xml/XmlDom.h"
#include "data/xml/XmlReader.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::XML;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DomDocument document;
    {
        // The parity of the size picks the second argument without using up an input byte: 7 bytes
        // give 16, 8 bytes give 0. The reader is destroyed before the document is walked, so the
        // tree must stand without it.
        XmlReader reader(nullptr, size % 2 ? 16 : 0);
        reader.SetOptions(0xFFu);
        if (!reader.PushInput(data, size)) return 0;
        ReadDom(&reader, &document);
    }
    kelvstl::string text;
    document.GetInnerText(text);
    auto project = document.FindChild("Project");
    if (project != document.GetChildren().end() && (*project)->GetType() == kXmlElement) {
        (*project)->AsDomElement()->GetAttribute("name");
    }
    delete document.Clone();
    return 0;
}
