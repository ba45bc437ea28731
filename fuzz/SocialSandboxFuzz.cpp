// The local sandbox's profile file, as the social layer reads it at start-up. Whatever the file,
// the reader ends, and what it keeps is within its bounds: a profile and friends whose ids pass
// the friend-id check (so each may become a file name and an address segment) and whose names
// are short and free of control characters.
#include "services/social/FacebookManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Sandbox = Zazi::RivoriApp::LocalSandboxSocialNetworkProvider;

void CheckSandboxName(const std::string& name) {
    if (name.empty() || name.size() > Sandbox::kMaxNameBytes) std::abort();
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sandbox::Contents contents;
    if (!Sandbox::Parse(text, contents)) {
        if (!contents.mFriends.empty() || !contents.mProfile.mUserId.empty()) std::abort();
        return 0;
    }
    if (!Zazi::RivoriApp::FacebookManager::IsValidFriendId(contents.mProfile.mUserId.c_str())) std::abort();
    CheckSandboxName(contents.mProfile.mName);
    CheckSandboxName(contents.mProfile.mFirstName);
    if (contents.mFriends.size() > Sandbox::kMaxFriends) std::abort();
    for (const Sandbox::Friend& person : contents.mFriends) {
        if (!Zazi::RivoriApp::FacebookManager::IsValidFriendId(person.mId.c_str())) std::abort();
        CheckSandboxName(person.mName);
    }
    return 0;
}
