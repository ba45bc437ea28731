#pragma once
// The GL ES type names and enums the interfaces are declared with. The ES 3.0 header holds
// the ES 2.0 names as well and adds the sync and 64-bit types of the upper slots.
#include <GLES3/gl3.h>
