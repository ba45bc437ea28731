#pragma once
// The tracking half of the SDK's bridge: the accessor through which the game's wrapper logs its
// custom events, switches tracking and sets custom session values. Every operation finds the
// tracking front ("com.zazi.vanta.tracking") anew; without one it logs so and does nothing.
#include <map>
#include <string>

namespace Zazi::Vanta::Tracking {

class Tracking {
public:
    static Tracking getComponent() { return {}; }

    void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) const;
    // False without a tracking front.
    bool isEnabled() const;
    void setEnable(bool enable) const;
    void addCustomSessionValue(const std::string& key, const std::string& value) const;
    void removeCustomSessionValue(const std::string& key) const;
};

} // namespace Zazi::Vanta::Tracking
