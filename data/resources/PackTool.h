#pragma once
// The work of the vududa-pack tool: building a packed resource file from the files of a folder,
// listing one, and extracting one into a folder.
//
// Keys come from the file names as the resource manager parses them (group!instance.extension),
// with the default type and group given; names of types registered beforehand turn extensions
// into types. The package also carries a name table record, so that extraction gives the files
// their names again; those names are data and are checked before they become paths.
#include "data/resources/ResourceKey.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::ResourceMan::PackTool {

// The record that lists "0xGGGGGGGG!0xIIIIIIII.0xTTTTTTTT<TAB>file name" lines.
constexpr ResourceKey kNameTableKey{0x00000000u, 0x4E4D5442u, 0x00000000u};

struct TypeName {
    uint32_t mType;
    kelvstl::string16 mName;
};

struct BuildOptions {
    uint32_t mDefaultType = 0;
    uint32_t mDefaultGroup = 0;
    int32_t mCompression = 2;
    std::vector<TypeName, kelvstl::allocator<TypeName>> mTypeNames;
};

// Each appends what went wrong, one line per problem, to messages (when given) and logs it.

// Writes every regular file directly in the folder as one record, into a new file that then
// replaces the package. False when a file cannot be read, two names give the same key, or the
// package cannot be written; the package is then left as it was.
bool BuildPackage(const char* folder, const char* package, const BuildOptions& options, kelvstl::string* messages);

// One line per record, sorted by key: key, size, stored size, compression identifier and the
// file name from the name table ("-" when it has none), separated by tabs.
bool ListPackage(const char* package, kelvstl::string* listing, kelvstl::string* messages);

// Writes each record, decoded, into the folder (created when missing) under its file name from
// the name table, or under its key when it has none. Names that are not plain file names, or
// that repeat, are refused and their records skipped; the answer is then false.
bool ExtractPackage(const char* package, const char* folder, kelvstl::string* messages);

} // namespace Zazi::ResourceMan::PackTool
