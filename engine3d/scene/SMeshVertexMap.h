#pragma once
// Per mesh buffer of a geometry: corner number (index tuple of the primitive, in file order)
// to the vertex it became inside the buffer. Lets the .x3g side file address vertices.
#include <IReferenceCounted.h>

#include <cstdint>
#include <vector>

namespace Zazi::Engine3D {

class SMeshVertexMap : public irr::IReferenceCounted {
public:
    std::vector<std::vector<uint32_t>> Tables;
};

} // namespace Zazi::Engine3D
