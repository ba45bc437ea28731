/*
 * Builds a StringEnumResource, a map from names to integer indices, out of an XML record.
 * CreateResource makes the object and passes it through ReadResource to ReadEnums, which loads the
 * text, parses it into a DOM and copies the entries found under Project and Enum. Creating,
 * reading and writing close a given record on success and failure alike.
 */
#include "data/strings/StringEnumFactory.h"

#include "data/resources/Record.h"
#include "data/strings/StringFactory.h"
#include "data/xml/XmlDom.h"
#include "data/xml/XmlReader.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <cstdint>
#include <new>

namespace Zazi::StringPackager {

namespace {

// The first child element with that name, ASCII case ignored; null when there is none.
XML::DomElement* FindChildElement(XML::DomNode* parent, const char* name) {
    // Looks at direct children only. The node type is checked first, so nodes that are not
    // elements are passed over before names are compared.
    for (XML::DomNode* child : parent->GetChildren()) {
        if (child->GetType() == XML::kXmlElement && StdC::Stricmp(child->GetName().c_str(), name) == 0) {
            return child->AsDomElement();
        }
    }
    return nullptr;
}

} // namespace

StringEnumResource::~StringEnumResource() = default;

StringEnumFactory::~StringEnumFactory() = default;

bool StringEnumFactory::Init() { return true; }

bool StringEnumFactory::Shutdown() { return true; }

uint32_t StringEnumFactory::GetFactoryType() const { return kFactoryType; }

bool StringEnumFactory::CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource,
                                       intptr_t parameter, uint32_t type) {
    if (!resource) {
        if (record) record->RecordClose();
        return false;
    }
    *resource = nullptr;
    auto* enums = new (std::nothrow) StringEnumResource();
    if (!enums) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "StringEnumFactory: no memory for the enum map");
        if (record) record->RecordClose();
        return false;
    }
    // This reference goes to the caller on success and is released if reading fails. A null record
    // skips the reading and still succeeds, with no entries loaded.
    enums->AddRef();
    if (record && !ReadResource(record, enums, parameter, type)) {
        enums->Release();
        return false;
    }
    *resource = enums;
    return true;
}

bool StringEnumFactory::ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t,
                                     uint32_t) {
    // A resource of another class turns into null here and the read fails, but the record is still
    // closed below.
    auto* enums = dynamic_cast<StringEnumResource*>(resource);
    const bool result = record && enums && ReadEnums(record, enums);
    if (record) record->RecordClose();
    return result;
}

bool StringEnumFactory::ReadEnums(ResourceMan::Record* record, StringEnumResource* enums) {
    RecordText text;
    if (!text.Read(record, "StringEnumFactory")) return false;
    // The key is set and old entries are dropped before parsing, so a failed reread leaves an
    // empty map under the new key.
    enums->SetKey(record->GetKey());
    enums->mEnums.clear();

    XML::DomDocument document;
    {
        // The reader lives in this block only, while the document is used after it. The trace has
        // to stay inside because it asks the reader for the error and line.
        XML::XmlReader reader;
        if (!reader.PushInput(text.GetData(), text.GetSize()) || !XML::ReadDom(&reader, &document)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0,
                       "StringEnumFactory: the enum file is not well-formed XML (error 0x%08x, line %d)",
                       reader.GetError(), reader.GetLine());
            return false;
        }
    }

    XML::DomElement* project = FindChildElement(&document, "Project");
    XML::DomElement* list = project ? FindChildElement(project, "Enum") : nullptr;
    // Well-formed XML without these elements counts as success with an empty map.
    if (!list) return true;

    uint32_t skipped = 0;
    try {
        for (XML::DomNode* child : list->GetChildren()) {
            if (child->GetType() != XML::kXmlElement) continue;
            XML::DomElement* entry = child->AsDomElement();
            const char* name = entry->GetAttribute("name");
            const char* value = entry->GetAttribute("value");
            // An entry without both would only map an id to a made-up index.
            if (!name || !value) {
                ++skipped;
                continue;
            }
            // A repeated name keeps its last value.
            enums->mEnums.insert_or_assign(kelvstl::string(name), ParseIndex(value));
        }
    } catch (const std::bad_alloc&) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "StringEnumFactory: no memory for the enum map");
        // Drops the entries added so far, so a failed read leaves no partial map.
        enums->mEnums.clear();
        return false;
    }
    if (skipped) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0,
                   "StringEnumFactory: %u enum entries lack a name or a value and were skipped", skipped);
    }
    return true;
}

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character: " -12x" gives -12, and "abc" gives 0.
int32_t StringEnumFactory::ParseIndex(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Kept beyond the int32 range only as far as needed to clamp: later digits change nothing.
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The largest result is INT32_MAX * 10 + 9, which fits int64_t. "99999999999" stops
        // growing at 9999999999 and is clamped to INT32_MAX below.
        if (value <= INT32_MAX) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool StringEnumFactory::WriteResource(ResourceMan::Resource*, ResourceMan::Record* record, intptr_t, uint32_t) {
    // Nothing is written: the record is closed and the call reports failure.
    if (record) record->RecordClose();
    return false;
}

uint32_t StringEnumFactory::GetTypeList(uint32_t* types, uint32_t capacity) {
    // A null array asks for the number of types. Otherwise the result is the number written, 0
    // when there is no room.
    if (!types) return 1;
    if (capacity == 0) return 0;
    types[0] = kHandledType;
    return 1;
}

} // namespace Zazi::StringPackager
