/*
 * Runs the decoder over a table of texts and checks the returned length, the bytes written through
 * the out pointer and what went to standard error. The rows cover padding, skipped characters and
 * input that ends early.
 */
#include "palo/runtime/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(PaloBase64, DecodeTable) {
    struct Row {
        const char* text;
        int length;
        const char* bytes;
        const char* stderrText;
    };
    const Row rows[] = {
        {"QUJD", 3, "ABC", ""},
        {"QUI=", 2, "AB", ""},
        {"QQ==", 1, "A", ""},
        {"QUJDQQ", 3, "ABC", ""},
        {"QU JD", 3, "ABC", ""},
        {"QUJD\nQUJD", 6, "ABCABC", ""},
        {"QUJD=QUJD", 3, "ABC", ""},
        {"Q===", 0, nullptr, "base64Decode: encoding incomplete: at least 2 bits missing"},
        {"", 0, nullptr, ""},
        {"?!", 0, nullptr, ""},
    };
    for (const Row& row : rows) {
        // Starts non-null, so a null afterwards can only have been written by the decoder.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        const int length = palo2d::base64Decode(reinterpret_cast<const unsigned char*>(row.text),
                                                static_cast<unsigned>(std::strlen(row.text)), &out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.stderrText) << row.text;
        EXPECT_EQ(length, row.length) << row.text;
        if (row.bytes) {
            ASSERT_NE(out, nullptr) << row.text;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), row.bytes) << row.text;
        } else {
            EXPECT_EQ(out, nullptr) << row.text;
        }
        std::free(out);
    }
}

} // namespace
