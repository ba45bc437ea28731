#pragma once
// The subscriber side of a message server.

namespace Zazi::Messaging {

class IHandler {
public:
    virtual ~IHandler() = default;
    // The result is ignored by the server: every subscriber of a message sees it, none can
    // swallow it for the others.
    virtual bool HandleMessage(unsigned int id, void* data) = 0;
};

} // namespace Zazi::Messaging
