#pragma once
// The fuzz targets linked into the replay program, each by the name of its corpus folder
// (fuzz/corpus/<name>); the table is written by fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// The target of that name, or nullptr.
const ReplayTarget* FindReplayTarget(const char* name);
