#pragma once
// The save-game store's own small JSON value model, used only for save file bodies. Text is
// UTF-16. Arrays and objects own what they hold; deleting one deletes everything below it.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::SGSystem {

enum class SGJsonType : uint32_t {
    Null = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Array = 4,
    Object = 5,
};

class SGJsonElement {
public:
    virtual ~SGJsonElement();
    virtual SGJsonType GetType() const = 0;

    SGJsonElement* GetParent() const { return mParent; }
    void SetParent(SGJsonElement* parent) { mParent = parent; }

    SGJsonElement(const SGJsonElement&) = delete;
    SGJsonElement& operator=(const SGJsonElement&) = delete;

protected:
    SGJsonElement() = default;

    SGJsonElement* mParent = nullptr;
};

class SGJsonNull : public SGJsonElement {
public:
    SGJsonType GetType() const override;
};

class SGJsonBoolean : public SGJsonElement {
public:
    explicit SGJsonBoolean(bool value) : mValue(value) {}
    SGJsonType GetType() const override;
    bool GetValue() const { return mValue; }

private:
    bool mValue;
};

class SGJsonNumber : public SGJsonElement {
public:
    explicit SGJsonNumber(double value) : mValue(value) {}
    SGJsonType GetType() const override;
    double GetValue() const { return mValue; }

private:
    double mValue;
};

class SGJsonString : public SGJsonElement {
public:
    explicit SGJsonString(const kelvstl::string16& text) : mText(text) {}
    explicit SGJsonString(kelvstl::string16&& text) : mText(static_cast<kelvstl::string16&&>(text)) {}
    SGJsonType GetType() const override;

    const kelvstl::string16& GetText() const { return mText; }
    uint32_t GetLength() const { return static_cast<uint32_t>(mText.size()); }
    // 0 past the end.
    char16_t GetChar(uint32_t index) const { return index < mText.size() ? mText[index] : u'\0'; }
    void SetText(const kelvstl::string16& text) { mText = text; }

private:
    kelvstl::string16 mText;
};

class SGJsonArray : public SGJsonElement {
public:
    SGJsonArray();
    ~SGJsonArray() override;
    SGJsonType GetType() const override;

    // Takes ownership; a null element is ignored.
    void Append(SGJsonElement* element);
    uint32_t GetCount() const { return static_cast<uint32_t>(mElements.size()); }
    // Null past the end.
    SGJsonElement* GetElement(uint32_t index) const { return index < mElements.size() ? mElements[index] : nullptr; }
    bool IsEmpty() const { return mElements.empty(); }

private:
    std::vector<SGJsonElement*, kelvstl::allocator<SGJsonElement*>> mElements;
};

class SGJsonMember {
public:
    SGJsonMember(const kelvstl::string16& name, SGJsonElement* value) : mName(name), mValue(value) {}
    virtual ~SGJsonMember();

    SGJsonMember(const SGJsonMember&) = delete;
    SGJsonMember& operator=(const SGJsonMember&) = delete;

    const kelvstl::string16& GetName() const { return mName; }
    SGJsonElement* GetValue() const { return mValue; }
    // Deletes the old value.
    void SetValue(SGJsonElement* value);

private:
    kelvstl::string16 mName;
    SGJsonElement* mValue;
};

class SGJsonObject : public SGJsonElement {
public:
    SGJsonObject();
    ~SGJsonObject() override;
    SGJsonType GetType() const override;

    // Takes ownership of value (a null value is ignored). A member of the same name gets the
    // new value in place of its old one, which is deleted; otherwise a member is appended.
    void AddMember(const kelvstl::string16& name, SGJsonElement* value);
    void AddMember(const char16_t* name, SGJsonElement* value);
    // The value of the first member of that name, or null.
    SGJsonElement* FindMember(const kelvstl::string16& name) const;
    SGJsonElement* FindMember(const char16_t* name) const;

    uint32_t GetCount() const { return static_cast<uint32_t>(mMembers.size()); }
    // Empty name and null value past the end.
    const kelvstl::string16& GetName(uint32_t index) const;
    SGJsonElement* GetValue(uint32_t index) const { return index < mMembers.size() ? mMembers[index]->GetValue() : nullptr; }

private:
    std::vector<SGJsonMember*, kelvstl::allocator<SGJsonMember*>> mMembers;
};

} // namespace Zazi::SGSystem
