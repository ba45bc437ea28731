#include "palo/runtime/Set.h"

namespace palo2d {

__Set::~__Set() {
    // A member's destructor may reach this set; it finds it empty.
    kelvstl::set<Ref*> members;
    members.swap(mSet);
    for (Ref* object : members) object->release();
}

void __Set::addObject(Ref* object) {
    if (mSet.insert(object).second) object->retain();
}

void __Set::removeObject(Ref* object) {
    if (mSet.erase(object) != 0) object->release();
}

} // namespace palo2d
