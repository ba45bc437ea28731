#include "data/savegame/SGJsonElement.h"

#include <new>
#include <string_view>

namespace Zazi::SGSystem {
namespace {

constexpr uint32_t kArrayReserve = 16;
constexpr uint32_t kObjectReserve = 32;

std::u16string_view ViewOf(const kelvstl::string16& text) { return std::u16string_view(text.data(), text.size()); }

} // namespace

SGJsonElement::~SGJsonElement() = default;

SGJsonType SGJsonNull::GetType() const { return SGJsonType::Null; }
SGJsonType SGJsonBoolean::GetType() const { return SGJsonType::Boolean; }
SGJsonType SGJsonNumber::GetType() const { return SGJsonType::Number; }
SGJsonType SGJsonString::GetType() const { return SGJsonType::String; }

// --- SGJsonArray ----------------------------------------------------------------------------

SGJsonArray::SGJsonArray() : mElements(kelvstl::allocator<SGJsonElement*>("SGSystem/SGJsonArray")) {
    mElements.reserve(kArrayReserve);
}

SGJsonArray::~SGJsonArray() {
    for (SGJsonElement* element : mElements) delete element;
}

SGJsonType SGJsonArray::GetType() const { return SGJsonType::Array; }

void SGJsonArray::Append(SGJsonElement* element) {
    if (!element) return;
    element->SetParent(this);
    mElements.push_back(element);
}

// --- SGJsonMember ---------------------------------------------------------------------------

SGJsonMember::~SGJsonMember() { delete mValue; }

void SGJsonMember::SetValue(SGJsonElement* value) {
    if (value == mValue) return;
    delete mValue;
    mValue = value;
}

// --- SGJsonObject ---------------------------------------------------------------------------

SGJsonObject::SGJsonObject() : mMembers(kelvstl::allocator<SGJsonMember*>("SGSystem/SGJsonObject")) {
    mMembers.reserve(kObjectReserve);
}

SGJsonObject::~SGJsonObject() {
    for (SGJsonMember* member : mMembers) delete member;
}

SGJsonType SGJsonObject::GetType() const { return SGJsonType::Object; }

void SGJsonObject::AddMember(const char16_t* name, SGJsonElement* value) {
    AddMember(kelvstl::string16(name ? name : u""), value);
}

void SGJsonObject::AddMember(const kelvstl::string16& name, SGJsonElement* value) {
    if (!value) return;
    value->SetParent(this);
    for (SGJsonMember* member : mMembers) {
        if (ViewOf(member->GetName()) == ViewOf(name)) {
            member->SetValue(value);
            return;
        }
    }
    auto* member = new (std::nothrow) SGJsonMember(name, value);
    if (!member) {
        delete value;
        return;
    }
    mMembers.push_back(member);
}

SGJsonElement* SGJsonObject::FindMember(const char16_t* name) const {
    const std::u16string_view wanted = name ? std::u16string_view(name) : std::u16string_view();
    for (SGJsonMember* member : mMembers) {
        if (ViewOf(member->GetName()) == wanted) return member->GetValue();
    }
    return nullptr;
}

SGJsonElement* SGJsonObject::FindMember(const kelvstl::string16& name) const {
    for (SGJsonMember* member : mMembers) {
        if (ViewOf(member->GetName()) == ViewOf(name)) return member->GetValue();
    }
    return nullptr;
}

const kelvstl::string16& SGJsonObject::GetName(uint32_t index) const {
    static const kelvstl::string16 empty;
    return index < mMembers.size() ? mMembers[index]->GetName() : empty;
}

} // namespace Zazi::SGSystem
