#pragma once
// The answer to a sweeper's post as its transport hands it over, kept in a buffer of a fixed size
// until the sweeper's update takes it on the main thread and reads it as a JSON object.
#include "data/json/JsonUtil.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp::NARC {

class SweeperAnswer {
public:
    explicit SweeperAnswer(size_t capacity);

    // Replaces what was kept. An answer as long as the buffer or longer is remembered as too
    // long, never copied.
    void Keep(const char* body, size_t length, int32_t status);
    void Clear();
    // True, once per answer, when one waits; gives its status.
    bool Take(int32_t& status);
    // 0 with the document's root object when the answer is a JSON object; else the error code:
    // 204 for an empty answer, 206 for one too long or not an object.
    int32_t ReadObject(GameFoundation::JsonUtil::JsonDocument& document, Json::JsonDomObject*& root) const;
    // The answer kept was as long as the buffer or longer (and was not kept).
    bool IsTooLong() const { return mTooLong; }

private:
    std::unique_ptr<char[]> mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
    bool mTooLong = false;
    int32_t mStatus = 0;
    bool mReady = false;
};

} // namespace Zazi::RivoriApp::NARC
