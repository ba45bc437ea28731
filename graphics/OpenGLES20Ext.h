#pragma once
// The extension table of a plain context: one entry-point pointer per slot, set once when the
// context is made and never changed.
#include "graphics/IOpenGLES20Ext.h"

namespace Zazi::Graphics {

class OpenGLES20Ext : public IOpenGLES20Ext {
public:
    using EntryPoint = void (*)();

    OpenGLES20Ext();
    virtual ~OpenGLES20Ext();

    // Sets every entry whose extension the current GL context advertises to the platform's
    // function; all others stay empty. Without a current context every entry stays empty.
    void InitExtensionTable();

    // The entry of a slot, or null for an empty entry or a slot outside the table.
    EntryPoint GetEntry(int slot) const;

#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) ret name params override;
#define ZAZI_GLES2_EXT_RESERVED(slot) void Reserved##slot() override;
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

private:
    EntryPoint mEntries[kSlotCount];
};

} // namespace Zazi::Graphics
