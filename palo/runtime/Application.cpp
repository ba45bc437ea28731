/*
 * Holds the process-wide application pointer, answers platform queries with fixed values and
 * registers the resource root with the file lookup. The constructor publishes the instance that
 * getInstance returns, which is null before that.
 */
#include "palo/runtime/Application.h"

#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/FileUtils.h"

namespace palo2d {

namespace {

Application* gApplication = nullptr;

} // namespace

ApplicationProtocol::~ApplicationProtocol() { PoolManager::destroyInstance(); }

Application::Application() { gApplication = this; }

Application::~Application() {
    // A later instance may have replaced this one; its pointer must survive.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

void Application::setAnimationInterval(float /*interval*/) {}

int32_t Application::getCurrentLanguage() { return 0; }

const char* Application::getCurrentLanguageCode() { return "en"; }

int32_t Application::getTargetPlatform() { return 0; }

bool Application::openURL(const kelvstl::string& /*url*/) { return true; }

void Application::setResourceRootPath(const kelvstl::string& rootResDir) {
    mResourceRootPath = rootResDir;
    for (char& c : mResourceRootPath) {
        if (c == '\\') c = '/';
    }
    if (mResourceRootPath.empty() || mResourceRootPath.back() != '/') mResourceRootPath += '/';
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    kelvstl::vector<kelvstl::string> searchPaths = files->getSearchPaths();
    // Inserted at the front, ahead of the paths already set.
    searchPaths.insert(searchPaths.begin(), mResourceRootPath);
    files->setSearchPaths(searchPaths);
}

} // namespace palo2d
