#pragma once
// Property lists as UI engine values, in the published XML and binary formats. Reading keeps
// the engine's type mapping: strings, dictionaries and arrays as STRING, MAP and VECTOR;
// booleans as INTEGER 0 or 1; integers as INTEGER (their low 32 bits); XML reals and 8-byte
// binary reals as DOUBLE, 4-byte binary reals as FLOAT; dates and data are left out. The
// bytes are untrusted: a file that breaks the format gives nothing, never a partial tree.
#include "palo/runtime/Value.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

// Reads a whole property list (binary when it starts "bplist00", XML otherwise) into root, a
// MAP or VECTOR (or a plain value for a list whose root is one). False, with root NONE, when the
// bytes are not a well-formed property list.
bool ReadPropertyList(const void* bytes, size_t size, Value* root);

// The XML property list of a dictionary, keys sorted so that equal maps give equal files.
// Values of the kinds a property list cannot hold (NONE, BYTE, UNSIGNED, INT_KEY_MAP) are left
// out; FLOAT and DOUBLE are reals, BOOLEAN true or false.
kelvstl::string WritePropertyListXml(const ValueMap& map);

} // namespace palo2d
