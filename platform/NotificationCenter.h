#pragma once
// The process's default notification centre: named notifications posted on the main thread
// and delivered at once to the observers of that name, in order of registration.
#include <cstdint>

namespace Zazi::Brasq::NotificationCenter {

using Observer = void (*)(void* context);

// The application's life-cycle notifications, posted by the desktop host.
constexpr const char* kApplicationDidFinishLaunching = "ApplicationDidFinishLaunching";
constexpr const char* kApplicationDidEnterBackground = "ApplicationDidEnterBackground";
constexpr const char* kApplicationWillEnterForeground = "ApplicationWillEnterForeground";
constexpr const char* kApplicationWillResignActive = "ApplicationWillResignActive";
constexpr const char* kApplicationDidBecomeActive = "ApplicationDidBecomeActive";
constexpr const char* kApplicationWillTerminate = "ApplicationWillTerminate";

// The same observer, context and name are registered once.
void AddObserver(const char* name, Observer observer, void* context);
// Removes every registration of that context.
void RemoveObserver(void* context);
// Answers how many observers were called.
uint32_t Post(const char* name);

} // namespace Zazi::Brasq::NotificationCenter
