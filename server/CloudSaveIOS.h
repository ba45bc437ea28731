#pragma once
// The platform side of the cloud save: reads and writes the player's identity in the cloud
// key-value store under "FervoUserData", reports other writers' changes (362) and whether the
// store can be used (363), and keeps the data files out of backups.
//
// The session token never lies in the store in the clear: it is sealed with the platform SDK's
// encryptor, whose key lives in the user-only secret store, and a value that does not unseal
// reads as absent (so it is not adopted).
#include "runtime/kelvstl/string.h"
#include "server/CloudKeyValueStore.h"

#include <memory>

namespace Zazi::Vanta {
class VantaEncryptor;
}

namespace Zazi::RivoriApp::CloudSave {

// An empty text means the value is absent.
struct CloudData {
    kelvstl::string RivoriId;
    kelvstl::string StutsRub;
};

class CloudSaveIOS {
public:
    static constexpr const char* kRecordKey = "FervoUserData";

    CloudSaveIOS();
    ~CloudSaveIOS();

    // Starts watching for changes, asks for the availability (363), writes the store's marker pair and
    // reads the stored identity.
    CloudData initialize();
    void finalize();
    // Polled by the owner on game time: the availability asked for since the last poll (363),
    // then other writers' changes: at the first changed record that is present, 362 with its
    // identity; a changed record that is gone, 362 with an empty one.
    void iCloudValueChanged();
    // Stores the identity (its token sealed); 364 once it is written. False, with nothing
    // announced, when the store could not be written.
    bool requestUpload(const CloudData& data);
    bool iCloudIsAvailable() const;
    void cleariCloudData();
    void onResume();
    // Marks a file as one for no backup (the desktop's "user.xdg.robots.backup" attribute).
    bool excludeFileFromIcloud(const char* path);

    CloudKeyValueStore& GetStore() { return mStore; }

private:
    CloudData ReadRecord() const;
    void ReportAvailability();

    CloudKeyValueStore mStore;
    std::unique_ptr<Vanta::VantaEncryptor> mSeal;
    bool mAvailabilityAsked = false;
};

} // namespace Zazi::RivoriApp::CloudSave
