#pragma once
// The application's information dictionary as the SDK reads it ("VantaConfiguration",
// "BundleIdentifier", "BundleDisplayName", "BundleVersion", "VantaKeychainAccessGroup"). The SDK
// sits below the application, so the application hands it the dictionary's reader at start-up;
// without one every key is missing.
namespace Zazi::Vanta {

class VantaInfoDictionary {
public:
    // Answers the value of a key, or null for a key the dictionary does not hold.
    using Reader = const char* (*)(const char* key);

    static void setReader(Reader reader);
    // Null when the key is missing or no reader is set.
    static const char* getString(const char* key);
};

} // namespace Zazi::Vanta
