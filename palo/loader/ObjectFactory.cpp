#include "palo/loader/ObjectFactory.h"

#include "palo/scene/Node.h"

namespace palo2d {

ObjectFactory::TypeEntry::TypeEntry(const kelvstl::string& name, Instance function)
    : className(name), createFunction(function) {
    ObjectFactory::getInstance()->registerType(*this);
}

size_t ObjectFactory::NameHasher::operator()(const kelvstl::string& name) const { return NameHash(name); }

ObjectFactory* ObjectFactory::getInstance() {
    // Never destroyed: records made by static objects may still register or be looked up while
    // other static objects go at exit.
    static ObjectFactory* const instance = new ObjectFactory();
    return instance;
}

// One bucket to start with; the table doubles (to the next prime) whenever an insertion would
// take it past one entry per bucket.
ObjectFactory::ObjectFactory() : mTypes(1) { mTypes.max_load_factor(1.0f); }

void ObjectFactory::registerType(const TypeEntry& entry) { mTypes.emplace(entry.className, entry); }

Ref* ObjectFactory::createObject(const kelvstl::string& name) const {
    const auto found = mTypes.find(name);
    if (found == mTypes.end() || !found->second.createFunction) return nullptr;
    return found->second.createFunction();
}

} // namespace palo2d
