#pragma once
// A set of objects ordered by address, each member retained once however often it is added.
// The host keeps the touches that are down in one.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class __Set : public Ref {
public:
    __Set() = default;
    // Releases every member.
    ~__Set() override;

    // Retains the object unless it is a member already.
    void addObject(Ref* object);
    // Releases the object when it is a member; nothing otherwise.
    void removeObject(Ref* object);

private:
    kelvstl::set<Ref*> mSet;
};

} // namespace palo2d
