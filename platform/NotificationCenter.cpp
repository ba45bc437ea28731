#include "platform/NotificationCenter.h"

#include <mutex>
#include <string>
#include <vector>

namespace Zazi::Brasq::NotificationCenter {

namespace {

struct Registration {
    std::string mName;
    Observer mObserver;
    void* mContext;
};

std::vector<Registration>& Registrations() {
    static std::vector<Registration> registrations;
    return registrations;
}

// Components of the platform SDK come and go on its worker threads too.
std::mutex& RegistrationsLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

void AddObserver(const char* name, Observer observer, void* context) {
    if (!name || !observer) return;
    std::lock_guard<std::mutex> guard(RegistrationsLock());
    for (const Registration& entry : Registrations()) {
        if (entry.mName == name && entry.mObserver == observer && entry.mContext == context) return;
    }
    Registrations().push_back(Registration{name, observer, context});
}

void RemoveObserver(void* context) {
    std::lock_guard<std::mutex> guard(RegistrationsLock());
    auto& all = Registrations();
    std::erase_if(all, [context](const Registration& entry) { return entry.mContext == context; });
}

uint32_t Post(const char* name) {
    if (!name) return 0;
    // A copy, the observers called without the lock: an observer may add or remove observers.
    std::vector<Registration> observers;
    {
        std::lock_guard<std::mutex> guard(RegistrationsLock());
        observers = Registrations();
    }
    uint32_t called = 0;
    for (const Registration& entry : observers) {
        if (entry.mName != name) continue;
        entry.mObserver(entry.mContext);
        ++called;
    }
    return called;
}

} // namespace Zazi::Brasq::NotificationCenter
