#pragma once
// The base of every queued server command. The command manager decides by these answers
// whether a command is kept across a restart, merged into a queued one, and kept until the
// backend confirms it.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
class JsonWriter;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::NARC {

class CommandBase {
public:
    explicit CommandBase(int32_t typeId) : mTypeId(typeId) {}
    virtual ~CommandBase() = default;
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    virtual bool IsSameCommand(const CommandBase& other) const;
    // True when the other command was taken into this one.
    virtual bool Merge(CommandBase& other);
    virtual kelvstl::string16 DebugText() const;
    // The name of the type id, as the registered sweepers name it.
    virtual kelvstl::string GetName() const;
    virtual void ReadFromStore(Json::JsonDomNode* node);
    // The command's body, into an object the caller has opened.
    virtual void WriteJson(Json::JsonWriter& writer) = 0;
    virtual bool KeepUntilDelivered() const { return true; }
    virtual bool IsPersistent() const { return true; }
    virtual bool IsMergeable() const { return true; }
    // The backend's answer: a result code and the response object, or null.
    virtual void HandleResponse(int32_t resultCode, Json::JsonDomNode* response);

    int32_t GetTypeId() const { return mTypeId; }
    bool IsSent() const { return mSent; }
    void SetSent(bool sent) { mSent = sent; }
    bool IsFinished() const { return mFinished; }
    void SetFinished(bool finished) { mFinished = finished; }

private:
    int32_t mTypeId;
    bool mSent = false;
    bool mFinished = false;
};

} // namespace Zazi::RivoriApp::NARC
