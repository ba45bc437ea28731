#pragma once
// Triangles made of quads (top left, bottom left, top right, bottom right; two triangles each),
// indexed through one index table that every quad command shares.
#include "palo/renderer/TrianglesCommand.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

struct V3F_C4B_T2F_Quad;

class QuadCommand : public TrianglesCommand {
public:
    // The shared table never grows past this many indices.
    static constexpr int32_t kMaxSharedIndices = 65536;
    // Quads whose vertices 16-bit indices can reach: one command never draws more.
    static constexpr int32_t kMaxQuads = 65536 / 4;

    QuadCommand();
    ~QuadCommand() override;

    // A command of more quads than the shared table can index gets a table of its own; one of
    // more than kMaxQuads draws the first kMaxQuads (logged).
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, int32_t quadCount, const Mat4& modelView, uint32_t flags);

    // How many shared indices this command needs at most, as of its last re-index; -1 before.
    int32_t getIndexSize() const { return mIndexSize; }
    // The shared table's size; -1 until a quad command has indexed.
    static int32_t getSharedIndexCapacity();

protected:
    void reIndex(int32_t indexCount);
    // A table of this command's own, for more quads than the shared table holds.
    unsigned short* ownIndicesFor(int32_t indexCount);

    int32_t mIndexSize = -1;
    // Shared tables this command replaced, freed with it: commands drawn earlier in the frame
    // may still point into them.
    kelvstl::vector<unsigned short*> mOwnedIndices;
    // The table of this command alone, and its size in indices.
    unsigned short* mLargeIndices = nullptr;
    int32_t mLargeIndexCount = 0;
};

} // namespace palo2d
