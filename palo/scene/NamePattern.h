#pragma once
// One segment of a node enumeration pattern: a regular expression (ECMAScript grammar) that a
// node's whole name must match.
#include "runtime/kelvstl/containers.h"

#include <memory>

namespace palo2d {

class NamePattern {
public:
    explicit NamePattern(const kelvstl::string& expression);
    ~NamePattern();
    NamePattern(const NamePattern&) = delete;
    NamePattern& operator=(const NamePattern&) = delete;

    // False when the expression does not compile; such a pattern matches nothing.
    bool isValid() const { return mCompiled != nullptr; }
    bool matches(const kelvstl::string& name) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> mCompiled;
};

} // namespace palo2d
