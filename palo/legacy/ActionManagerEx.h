#pragma once
// The legacy UI animations of every loaded JSON UI file: each file's "animation" section becomes
// a list of animations kept under the file's name (without its folder), until a file of the same
// name is loaded again.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palostudio {

class ActionObject;
class BinaryJsonLoader;
struct BinaryJsonNode;

class ActionManagerEx : public palo2d::Ref {
public:
    // Made on first use; lives until the program ends.
    static ActionManagerEx* getInstance();
    ~ActionManagerEx() override;

    void loadActionsFromJson(const kelvstl::string& fileName, const Zazi::Json::JsonDomNode& animation, palo2d::Ref* root,
                             int32_t studioVersion);
    void loadActionsFromBinary(const kelvstl::string& fileName, palo2d::Ref* root, const BinaryJsonLoader* loader,
                               const BinaryJsonNode* animation);
    // The editor version of the last JSON load; the tracks read it while they load.
    int32_t getStudioVersion() const { return mStudioVersion; }
    // The animations kept under a file's name (its folder is ignored); null when none are.
    const kelvstl::vector<ActionObject*>* getActionList(const kelvstl::string& fileName) const;
    // Drops every list (the tests' fresh start).
    void releaseActions();

private:
    // FNV-1 over the name's bytes.
    struct NameHasher {
        size_t operator()(const kelvstl::string& name) const;
    };

    ActionManagerEx() = default;
    // Stores the list under the key, letting go of any list kept there before.
    void keepList(const kelvstl::string& fileName, kelvstl::vector<ActionObject*>&& list);

    // Each object retained.
    kelvstl::hash_map<kelvstl::string, kelvstl::vector<ActionObject*>, NameHasher> mActionLists;
    int32_t mStudioVersion = 0;
};

} // namespace palostudio
