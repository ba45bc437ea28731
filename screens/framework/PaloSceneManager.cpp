#include "screens/framework/PaloSceneManager.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PaloSceneManager::PaloSceneManager() { StatsLinks::Get().mScenes = this; }

PaloSceneManager::~PaloSceneManager() {
    if (StatsLinks::Get().mScenes == this) StatsLinks::Get().mScenes = nullptr;
}

bool PaloSceneManager::IsViewOpen(const char* name) {
    for (const auto& view : mOpenViews) {
        if (name && view.first == name) return true;
    }
    return false;
}

void PaloSceneManager::ShowViewByName(const char* name, int32_t argument) {
    if (name) mOpenViews.emplace_back(kelvstl::string(name), argument);
}

void PaloSceneManager::CloseView(const char* name) {
    for (auto it = mOpenViews.begin(); it != mOpenViews.end(); ++it) {
        if (name && it->first == name) {
            mOpenViews.erase(it);
            return;
        }
    }
}

void PaloSceneManager::SetCurrentScene(const char* name) {
    mCurrentScene = name ? name : "";
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMessageSceneChanged);
}

void PaloSceneManager::OnApplicationPause() {
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->pause();
}

void PaloSceneManager::OnApplicationResume() {
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->resume();
}

} // namespace Zazi::RivoriApp
