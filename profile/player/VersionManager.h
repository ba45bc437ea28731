#pragma once
// Compares the application's own version with the latest and the minimum versions the server
// publishes (data-store container "Version") and offers the update popup: forced when the
// minimum is newer than the application, optional once per new latest version. It also opens
// the store's update link when the popup's button asks for it.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class VersionManager : public Zazi::GameFoundation::Singleton<VersionManager>, public Messaging::IHandler {
public:
    // Game messages.
    static constexpr uint32_t kMessageOpenUpdateLink = 212;

    // The application's own version and build number, the project's (set in the build).
    static const int32_t kOwnVersion[3];
    static const int32_t kBuildNumber;
    // The version and the build number, "3.6.1.224560".
    static kelvstl::string GetBuildVersionString();

    // Which build is which, and the store page used when the data holds no link; settings.
    // No store page is built in: with none set and none published, no link opens.
    struct Settings {
        kelvstl::string mNorthAmericaBundleId = "com.zazi.vududa";
        kelvstl::string mRestOfWorldBundleId = "com.zazi.vududa.row";
        kelvstl::string mDefaultStoreLink;
    };
    // The environment variable the application reads the default store page from.
    static constexpr const char kStoreLinkVariable[] = "VUDUDA_STORE_LINK";

    ~VersionManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    void ReadVersions();
    // The minimum version is newer than the application.
    bool IsUpdateRequired() const;
    // True when the update popup is open or was opened.
    bool CheckVersions();
    kelvstl::string GetUpdateLink() const;
    // Hands the update link to the application's opener; false when it is no https link or
    // could not be opened.
    bool OpenUpdateLink();

    // Newer than the application's own version.
    static bool IsNewerThanOwn(const int32_t version[3]);

    Settings& GetSettings() { return mSettings; }
    void SetBundleIdentifier(const kelvstl::string& identifier) { mBundleIdentifier = identifier; }
    const kelvstl::string& GetBundleIdentifier() const { return mBundleIdentifier; }

    const kelvstl::string16& GetCurrentVersionKey() const { return mCurrentVersionKey; }
    const kelvstl::string16& GetRequiredVersionKey() const { return mRequiredVersionKey; }
    const int32_t* GetCurrentVersion() const { return mCurrentVersion; }
    const int32_t* GetRequiredVersion() const { return mRequiredVersion; }
    bool IsCheckPending() const { return mCheckPending; }

private:
    friend class Zazi::GameFoundation::Singleton<VersionManager>;
    VersionManager();

    kelvstl::string16 mCurrentVersionKey;
    kelvstl::string16 mRequiredVersionKey;
    int32_t mCurrentVersion[3] = {1, 0, 0};
    int32_t mRequiredVersion[3] = {1, 0, 0};
    bool mCheckPending = false;
    bool mRegistered = false;
    Settings mSettings;
    kelvstl::string mBundleIdentifier;
};

} // namespace Zazi::RivoriApp
