#pragma once
// The last known player id and session token of this device. They identify the player to the
// backend, so they live apart from the settings containers (which are saved, backed up and
// sent around): in one file readable only by the user, inside a folder only the user may enter.
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::IdentityFile {

// Documents/Identity (mode 0700) and the file "LastKnownIdentity" in it (mode 0600).
bool GetPath(kelvstl::string& out);
// False when the file is missing or unreadable; both outputs are then empty.
bool Read(kelvstl::string& rivoriId, kelvstl::string& token);
// Writes both values; the folder and the file get their modes before any byte is written.
bool Write(const kelvstl::string& rivoriId, const kelvstl::string& token);

// The session token the backend issued with the player id ("SessionToken" beside the identity
// file, same modes): one line, empty when missing.
kelvstl::string ReadSessionToken();
bool WriteSessionToken(const kelvstl::string& token);

} // namespace Zazi::RivoriApp::IdentityFile
