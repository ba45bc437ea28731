#include "palo/runtime/AutoreleasePool.h"

#include "palo/runtime/Ref.h"

#include <algorithm>
#include <utility>

namespace palo2d {

namespace {

PoolManager* gPoolManager = nullptr;

} // namespace

AutoreleasePool::AutoreleasePool(const kelvstl::string& name) : mName(name) {
    mManagedObjects.reserve(kReservedEntries);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { mManagedObjects.push_back(object); }

void AutoreleasePool::clear() {
    // The pool's array starts over empty, without the reserved room: what a release adds to the
    // pool lands in the fresh array and is not touched by this clear.
    kelvstl::vector<Ref*> releasing;
    std::swap(releasing, mManagedObjects);
    for (Ref* object : releasing) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(mManagedObjects.begin(), mManagedObjects.end(), object) != mManagedObjects.end();
}

PoolManager::PoolManager() { mReleasePoolStack.reserve(kReservedPools); }

PoolManager* PoolManager::getInstance() {
    if (!gPoolManager) {
        // Stored before the first pool is built: the pool's constructor pushes itself here.
        gPoolManager = new PoolManager();
        new AutoreleasePool("palo2d autorelease pool");
    }
    return gPoolManager;
}

void PoolManager::destroyInstance() {
    if (!gPoolManager) return;
    while (!gPoolManager->mReleasePoolStack.empty()) delete gPoolManager->mReleasePoolStack.back();
    delete gPoolManager;
    gPoolManager = nullptr;
}

} // namespace palo2d
