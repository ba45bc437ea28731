#pragma once
// What the components of the legacy UI read alike from their scene record, JSON or binary: class
// and component names, the file data (path, plist, resource type) and a few positional extras.
// Records come from outside: every position is checked against the node array it names, and a
// name that becomes a file path must stay inside the asset roots.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palostudio {

struct SerializeSource;

// An empty class or component name counts as none: the binary form writes an absent name as
// the empty text.
struct ComponentRecord {
    bool hasClassName = false;
    kelvstl::string className;
    bool hasName = false;
    kelvstl::string name;
    bool hasFileData = false;
    bool hasPath = false;
    kelvstl::string path;
    bool hasPlist = false;
    kelvstl::string plist;
    int32_t resourceType = -1;
    // True when the record came in its binary form.
    bool binary = false;
};

// Reads the shared part. The binary form takes the file data from the node at fileDataIndex (the
// attribute component keeps it at 3, the others at 4). False without a JSON object or node array.
bool readComponentRecord(const SerializeSource* source, int fileDataIndex, ComponentRecord* record);
// The text of the binary record's node at the index, or of the JSON object's key; null when absent.
const char* componentRecordText(const SerializeSource* source, int binaryIndex, const char* jsonKey);
// A file name from a record resolved through the file utilities' search paths; empty for an empty
// name and, with a log line, for a name that would leave the asset roots.
kelvstl::string resolveRecordPath(const kelvstl::string& name);

} // namespace palostudio
