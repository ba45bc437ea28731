#pragma once
// Reads a configuration file in INI syntax into a property bag, taking only the sections that
// apply here: [default] always, [platform: a, b] when one of the names is this platform's,
// [device: a, b] when one is this device's. Later kinds win: device over platform over default.
#include "platform/Properties.h"
#include "runtime/kelvstl/containers.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::IO {
class IStream;
}

namespace Zazi::Brasq {

class IniFileConfigParser {
public:
    explicit IniFileConfigParser(Allocator::ICoreAllocator* allocator);
    virtual ~IniFileConfigParser();
    IniFileConfigParser(const IniFileConfigParser&) = delete;
    IniFileConfigParser& operator=(const IniFileConfigParser&) = delete;

    // The stream must be open for reading; it is left open. Applying entries overwrite what the
    // output bag held under the same keys; nothing else in it changes. Null names match only
    // qualifiers that are empty, like empty names do.
    void ParseFile(IO::IStream* stream, Properties* output, const char* platformName = "",
                   const char* deviceName = "");

private:
    using NameSet = kelvstl::set<kelvstl::string>;
    // Prepared name -> the name as the file spells it, which is what the reader looks up.
    using SpellingMap = kelvstl::map<kelvstl::string, kelvstl::string16>;

    Allocator::ICoreAllocator* mAllocator;
    NameSet mSectionNames;
    Properties mDefaults;
    Properties mPlatform;
    Properties mDevice;
    SpellingMap mSpellings;
};

} // namespace Zazi::Brasq
