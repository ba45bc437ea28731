#pragma once
// Helpers that many suites need alike: ASCII text widened to the 16-bit strings the file and
// text interfaces take, whole-file reads, captured standard output (where trace lines go) and
// generated payloads for the compressors. Kept in one place so that test sources built together
// in one unit do not define them twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace TestSupport {

// Test names and paths are ASCII except where a test builds UTF-16 itself.
inline std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard output from construction until Take; writers flush after every message.
class StdoutCapture {
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    std::string Take() {
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

// Standard error from construction until Take.
class StderrCapture {
public:
    StderrCapture() { testing::internal::CaptureStderr(); }
    std::string Take() {
        std::fflush(stderr);
        return testing::internal::GetCapturedStderr();
    }
};

// Random bytes that no compressor can shrink, the same for a given seed.
inline std::string Incompressible(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Repetitive text that compresses well.
inline std::string Compressible(size_t size) {
    std::string text;
    while (text.size() < size) text += "line " + std::to_string(text.size() % 89) + " cleared; ";
    text.resize(size);
    return text;
}

} // namespace TestSupport
