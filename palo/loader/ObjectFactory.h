#pragma once
// The process-wide registry that turns a class name read from a scene file into an object:
// readers, widget classes and components register a creation function under their class name
// at start-up, and the loaders ask for them by name. Nothing is ever removed from it.
// No lock: registration runs at start-up, before the first scene file is opened.
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace palo2d {

class Ref;

class ObjectFactory {
public:
    // Creates (or, for a shared instance such as a reader, returns) the object of one class.
    using Instance = Ref* (*)();

    // A registration record. Constructing one with a name registers a copy of it; the copy stays
    // in the registry when the record goes.
    struct TypeEntry {
        TypeEntry(const kelvstl::string& name, Instance function);
        TypeEntry(const TypeEntry&) = default;
        TypeEntry& operator=(const TypeEntry&) = default;
        ~TypeEntry() = default;

        kelvstl::string className;
        // May be null: the name is then known and creates nothing.
        Instance createFunction = nullptr;
    };

    // Made at the first call, registration or lookup alike, and never destroyed.
    static ObjectFactory* getInstance();

    virtual ~ObjectFactory() = default;
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // The first registration of a name wins; a later one under the same name changes nothing.
    void registerType(const TypeEntry& entry);
    // What the name's creation function answers; null for a name nobody registered (or
    // registered without a function). Letter case counts. A lookup adds nothing, so a name
    // registered after an unsuccessful lookup is found by the next one.
    Ref* createObject(const kelvstl::string& name) const;

private:
    struct NameHasher {
        size_t operator()(const kelvstl::string& name) const;
    };

    ObjectFactory();

    kelvstl::hash_map<kelvstl::string, TypeEntry, NameHasher> mTypes;
};

} // namespace palo2d
