/*
 * Turns a record of text lines into a string table whose positions are the indexes of the string
 * ids. CreateResource makes an empty table and passes it to ReadResource, which closes the record
 * whatever the outcome and leaves the work to ReadTable. ReadTable copies the record into a
 * RecordText, splits it into lines and runs PostProcess over each one. PostProcess applies the
 * replacements Init has set up, so Init has to run before a table is read.
 */
#include "data/strings/StringFactory.h"

#include "data/io/IStream.h"
#include "data/resources/Record.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::StringPackager {

namespace {

constexpr const char* kTextTag = "StringPackager/RecordText";

} // namespace

// ---------------------------------------------------------------------------------------------

RecordText::~RecordText() {
    // The block is one byte longer than mSize because of the zero byte at its end, and Free is
    // told the full length.
    if (mData) Allocator::GetDefaultAllocator()->Free(mData, mSize + 1);
}

// The new content is built in a local block and taken over at the very end, so a failed read
// leaves the text of an earlier successful one in place.
bool RecordText::Read(ResourceMan::Record* record, const char* what) {
    IO::IStream* stream = record ? record->GetStream() : nullptr;
    if (!stream) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "%s: the record has no stream", what);
        return false;
    }
    const uint32_t size = stream->GetSize();
    // The error value would also wrap the terminator's byte to an empty block.
    if (size == IO::StreamErrorValue) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "%s: the record's size is unknown", what);
        return false;
    }
    char* data = static_cast<char*>(Allocator::GetDefaultAllocator()->Alloc(size + 1, kTextTag, 0));
    if (!data) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "%s: no memory for %u bytes", what, size);
        return false;
    }
    // An empty record skips the stream: count and size are both 0, the read counts as complete and
    // the text is a lone zero byte.
    const uint32_t count = size ? stream->Read(data, size) : 0;
    if (count != size) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "%s: read %u of %u bytes", what, count, size);
        Allocator::GetDefaultAllocator()->Free(data, size + 1);
        return false;
    }
    data[size] = '\0';
    if (mData) Allocator::GetDefaultAllocator()->Free(mData, mSize + 1);
    mData = data;
    mSize = size;
    return true;
}

// ---------------------------------------------------------------------------------------------

StringTableResource::~StringTableResource() = default;

// ---------------------------------------------------------------------------------------------

StringFactory::~StringFactory() = default;

bool StringFactory::Init() {
    mReplacements.clear();
    mReplacements.emplace("\\n", "\n");
    return true;
}

bool StringFactory::Shutdown() { return true; }

uint32_t StringFactory::GetFactoryType() const { return kFactoryType; }

bool StringFactory::CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource, intptr_t parameter,
                                   uint32_t type) {
    if (!resource) {
        // ReadResource closes the record on the paths that reach it; the exits before that have to
        // close it themselves.
        if (record) record->RecordClose();
        return false;
    }
    *resource = nullptr;
    auto* table = new (std::nothrow) StringTableResource();
    if (!table) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0, "StringFactory: no memory for a string table");
        if (record) record->RecordClose();
        return false;
    }
    // This reference is the one the caller receives. When reading fails, Release gives it up again
    // and *resource stays null.
    table->AddRef();
    if (record && !ReadResource(record, table, parameter, type)) {
        table->Release();
        return false;
    }
    *resource = table;
    return true;
}

bool StringFactory::ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t,
                                 uint32_t) {
    auto* table = dynamic_cast<StringTableResource*>(resource);
    const bool result = record && table && ReadTable(record, table);
    if (record) record->RecordClose();
    return result;
}

bool StringFactory::ReadTable(ResourceMan::Record* record, StringTableResource* table) {
    RecordText text;
    if (!text.Read(record, "StringFactory")) return false;
    // Key and old texts are touched once the whole record has been read, so an unreadable record
    // leaves the table as it was.
    table->SetKey(record->GetKey());
    table->mStrings.clear();
    try {
        // Runs of CR and LF separate lines, so blank lines take no index. A zero byte inside
        // the text ends it, like the terminator after it.
        char* position = nullptr;
        for (char* line = StdC::Strtok(text.GetData(), "\r\n", &position); line;
             line = StdC::Strtok(nullptr, "\r\n", &position)) {
            // Replacing comes after splitting, because a line feed put in earlier would cut the
            // line in two and shift the index of the lines after it. The lines "A", a blank one
            // and "B\nC" (with a backslash) give index 0 "A" and index 1 "B", line feed, "C".
            kelvstl::string entry(line);
            PostProcess(entry);
            table->mStrings.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "StringPackager", 0,
                   "StringFactory: no memory for the lines of a table of %u bytes", text.GetSize());
        table->mStrings.clear();
        return false;
    }
    return true;
}

void StringFactory::PostProcess(kelvstl::string& line) const {
    for (const auto& [key, value] : mReplacements) {
        // An empty key would be found at every position without moving the search forward.
        if (key.empty() || line.find(key) == kelvstl::string::npos) continue;
        // One left-to-right pass. For the replacement made here (the value neither holds its key
        // nor forms it with the text around it) this gives what replacing the first occurrence
        // over and over would, but it cannot loop and stays linear on long lines.
        kelvstl::string result;
        result.reserve(line.size());
        size_t from = 0;
        // For the four characters a, \, n, b the key is found at 1: "a" and the line feed are
        // appended and from becomes 3, so the tail "b" follows below and the result has three
        // characters.
        for (size_t found = line.find(key); found != kelvstl::string::npos; found = line.find(key, from)) {
            result.append(line, from, found - from);
            result.append(value);
            from = found + key.size();
        }
        result.append(line, from, kelvstl::string::npos);
        line.swap(result);
    }
}

bool StringFactory::WriteResource(ResourceMan::Resource*, ResourceMan::Record* record, intptr_t, uint32_t) {
    if (record) record->RecordClose();
    return false;
}

uint32_t StringFactory::GetTypeList(uint32_t* types, uint32_t capacity) {
    if (!types) return 1;
    if (capacity == 0) return 0;
    types[0] = kHandledType;
    return 1;
}

} // namespace Zazi::StringPackager
