#include "server/SweeperAnswer.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

SweeperAnswer::SweeperAnswer(size_t capacity) : mBuffer(new char[capacity + 1]), mCapacity(capacity) { mBuffer[0] = '\0'; }

void SweeperAnswer::Keep(const char* body, size_t length, int32_t status) {
    Clear();
    if (body && length >= mCapacity) {
        mTooLong = true;
    } else if (body) {
        std::memcpy(mBuffer.get(), body, length);
        mBuffer[length] = '\0';
        mLength = length;
    }
    mStatus = status;
    mReady = true;
}

void SweeperAnswer::Clear() {
    mBuffer[0] = '\0';
    mLength = 0;
    mTooLong = false;
    mReady = false;
}

bool SweeperAnswer::Take(int32_t& status) {
    if (!mReady) return false;
    mReady = false;
    status = mStatus;
    return true;
}

int32_t SweeperAnswer::ReadObject(GameFoundation::JsonUtil::JsonDocument& document, Json::JsonDomObject*& root) const {
    namespace JsonUtil = GameFoundation::JsonUtil;
    root = nullptr;
    const char* body = mBuffer.get();
    if (mTooLong) return 206;
    if (mLength == 0) return 204;
    if (body[0] != '{' || body[mLength - 1] != '}') return 206;
    JsonUtil::LoadDocumentFromBuffer(&document, body, mLength, true);
    root = JsonUtil::GetRootObject(&document);
    return root ? 0 : 206;
}

} // namespace Zazi::RivoriApp::NARC
