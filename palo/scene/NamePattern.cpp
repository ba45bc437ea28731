/*
 * Compiles the expression once, at construction, and turns a std::regex_error into a null
 * mCompiled, so a bad pattern does not throw at the caller.
 */
#include "palo/scene/NamePattern.h"

#include <regex>

namespace palo2d {

struct NamePattern::Compiled {
    std::regex expression;
};

NamePattern::NamePattern(const kelvstl::string& expression) {
    try {
        auto compiled = std::make_unique<Compiled>();
        compiled->expression.assign(expression.c_str(), expression.size(), std::regex::ECMAScript);
        mCompiled = std::move(compiled);
    } catch (const std::regex_error&) {
        mCompiled.reset();
    }
}

// Defined here because unique_ptr needs the complete Compiled to delete it.
NamePattern::~NamePattern() = default;

bool NamePattern::matches(const kelvstl::string& name) const {
    return mCompiled && std::regex_match(name.begin(), name.end(), mCompiled->expression);
}

} // namespace palo2d
