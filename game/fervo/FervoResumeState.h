#pragma once
// The block "FervoState" the game's engine keeps in the saved game's "Engine" group: what only
// this engine holds beyond the base engine's saved fields (its own counters, the parts of the
// base engine the saved-game fields leave out, its components and both checkpoint boards).
// Written whole; read twice, once to check every value and once to apply them, so a damaged
// block changes nothing.
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {

class FervoEngine;

class FervoResumeState {
public:
    explicit FervoResumeState(FervoEngine& engine) : mEngine(engine) {}
    FervoResumeState(const FervoResumeState&) = delete;
    FervoResumeState& operator=(const FervoResumeState&) = delete;

    void Write(::Zazi::RivoriCore::IOutputStream& stream) const;
    // False, with the engine untouched, when any value fails its check.
    bool Read(const uint8_t* bytes, int32_t length);
    // The block of the group, read after the base engine took its own fields.
    void ReadFrom(SGSystem::SGFieldGroup* group);
    // Writes the block into the group's field; true when the field's bytes changed.
    bool WriteInto(SGSystem::SGFieldGroup* group) const;

private:
    void ReadFields(::Zazi::RivoriCore::ResumeReader& reader);

    FervoEngine& mEngine;
};

} // namespace Zazi::VududaDezor
