/*
 * Runs HTTP requests over one ProtoTls connection in small steps. Get and Post have FormatRequest
 * write the request into the client's buffer and SendRequest start it; repeated calls of Update
 * then move mState through connecting, sending, status line, header and body to done or failed.
 * The answer reuses the request's buffer, where mReadPosition and mFill bound the bytes still to
 * be sent or read. Recv and RecvAll hand out the body and undo chunked framing. A redirect starts
 * its new request from inside Update.
 */
#include "net/http/ProtoHttp.h"

#include "net/MurkMem.h"
#include "net/NetCore.h"
#include "net/NetLock.h"
#include "net/NetText.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/tls/ProtoTls.h"
#include "runtime/StringFunctions.h"

#include <cstring>

namespace Zazi::Net::ProtoHttp {

namespace {

constexpr int32_t kMinimumBuffer = 4096;
constexpr int32_t kHostSize = 256;
constexpr int32_t kCopySize = 1024;
// Must stay below kCopySize: the status line is gathered in mHeaderCopy with a zero behind its
// last byte.
constexpr int32_t kStatusLineMax = 64;
constexpr int32_t kDefaultRequestTimeoutMs = 60000;
// Indexed by the request kind, so the order must match the values of kHead, kGet, kPost and kPut.
constexpr const char* kMethodNames[] = {"HEAD", "GET", "POST", "PUT"};

} // namespace

// What Control and SetCallback set here outlives a request, while FormatRequest resets fields such
// as mCode, mOverflow and mHeaderLength for each new one.
struct Client {
    ProtoTls::Connection* mSsl = nullptr;
    CustomHeaderCallback mCustomHeader = nullptr;
    ReceiveHeaderCallback mReceiveHeader = nullptr;
    void* mUserData = nullptr;
    NetMemGroup mGroup;
    // A redirect reaches SendRequest, and through it Update, while the outer Update holds this
    // lock, so it must admit the same thread twice.
    NetLock mLock;

    int32_t mKind = kGet;
    // Host, port and security of the connection itself: with a proxy set they are the proxy's.
    // FormatRequest compares them to see whether the connection can serve the next request.
    char mHost[kHostSize] = {};
    int32_t mPort = 0;
    bool mSecure = false;

    int32_t mState = kStateIdle;
    // Fail fills both from ProtoTls. A failure found in the HTTP text leaves them as they were.
    int32_t mSslFailure = 0;
    int32_t mResultCode = 0;
    int32_t mCode = -1;
    int64_t mLastModified = 0;
    int32_t mHeaderLength = 0;
    // -1 marks a request body sent with chunked encoding.
    int64_t mPostLength = 0;
    // -1 while unknown. A chunked body gets its length once the last chunk was read, and a body
    // ended by the close of the connection once that close is seen.
    int64_t mBodyLength = -1;
    // This counts the bytes Recv handed to the caller and mBodyTaken those that arrived. For a
    // chunked body the latter includes size lines and line breaks, so the two differ even at the
    // end.
    int64_t mBodyHandedOut = 0;
    int64_t mBodyTaken = 0;

    // The block is one byte longer than mBufferSize, so a zero can be written at mFill even when
    // the buffer is full.
    char* mBuffer = nullptr;
    int32_t mBufferSize = 0;
    int32_t mReadPosition = 0;
    int32_t mFill = 0;
    // Nonzero when text did not fit: the size a request needed, or mBufferSize + 1 for an answer's
    // header. Recv reports kRecvOverflow as long as it is set.
    int32_t mOverflow = 0;

    // Bytes of the current chunk not yet handed out. At 0 the read position stands at a size line.
    int64_t mChunkLeft = 0;
    int32_t mRequestLength = 0;
    int32_t mStatusLinePosition = 0;
    int32_t mRedirects = 0;
    int32_t mRedirectLimit = 3;
    int32_t mTimeout = 30000;
    // The idle deadline: Touch moves it forward whenever bytes pass in either direction.
    uint32_t mDeadline = 0;
    // The whole request (its redirects and interim answers included) ends by this time however
    // the peer spaces its bytes: the idle time restarts on every byte, so a peer dripping one
    // byte at a time would otherwise hold the request for ever.
    int32_t mRequestTimeout = kDefaultRequestTimeoutMs;
    uint32_t mRequestDeadline = 0;
    int32_t mKeepAlive = 0;
    // The value last set with "keep", put back into mKeepAlive when the connection goes to another
    // host, port or scheme.
    int32_t mKeepAliveReset = 0;
    char* mExtraHeader = nullptr;
    int32_t mExtraHeaderSize = 0;
    char mHeaderCopy[kCopySize] = {};
    char mRequestCopy[kCopySize] = {};
    char mProxy[kHostSize] = {};
    int32_t mRecvAllCount = 0;

    bool mTimedOut = false;
    bool mChunked = false;
    bool mHeadRequest = false;
    bool mCloseAfter = false;
    // False from the call of ProtoTls::Connect on, while mConnected turns true only when the
    // connection is up. In between both are false.
    bool mDisconnected = true;
    bool mConnected = false;
    bool mCheckHttp = true;
    int32_t mVerbosity = 1;
    bool mHttp10 = false;
    // Asks the next Recv to move the unread bytes to the start of the buffer and read more behind
    // them.
    bool mCompact = false;
    bool mInfoWaiting = false;
    bool mReconnect = false;
    bool mPipelining = false;
    bool mPipeNext = false;
    // Counts the requests behind the first one: three pipelined calls of Get leave 2 here.
    int32_t mPipeQueued = 0;
    bool mPipeLost = false;
    bool mReusePost = false;
    // Set on a redirect to another host: the caller's own header lines stay off that request.
    bool mForeignHost = false;
    // The request went out on a connection opened for it: a failure there is not resent.
    bool mFreshConnection = false;
};

namespace {

// Leaves the buffer and mState alone, so Recv can still hand out a body after the connection is
// gone. It clears mCloseAfter, so code that wants the flag for the next request must set it
// afterwards.
void Disconnect(Client* client) {
    if (!client->mDisconnected) {
        ProtoTls::Disconnect(client->mSsl);
        client->mDisconnected = true;
    }
    client->mConnected = false;
    client->mCloseAfter = false;
}

// Used when the connection itself failed. The error values are read here because Update
// disconnects as soon as it sees the failed state.
void Fail(Client* client) {
    client->mState = kStateFailed;
    client->mSslFailure = ProtoTls::Stat(client->mSsl, FourCc("fail"), nullptr, 0);
    client->mResultCode = ProtoTls::Stat(client->mSsl, FourCc("hres"), nullptr, 0);
}

void Touch(Client* client) { client->mDeadline = NetCore::TickMs() + static_cast<uint32_t>(client->mTimeout); }

void StartRequestClock(Client* client) {
    client->mRequestDeadline = NetCore::TickMs() + static_cast<uint32_t>(client->mRequestTimeout);
}

void CopyText(void* buffer, int32_t size, const char* text) {
    if (buffer != nullptr && size > 0) NetText::CopyRangeZ(static_cast<char*>(buffer), size, text, size - 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value after "\n<name>:", or null.
const char* FindHeader(const char* header, const char* name) {
    char pattern[72];
    // The line break in front keeps a name from matching the tail of a longer one: "length" does
    // not find "Content-Length:". A name too long for the pattern counts as absent.
    if (NetText::Format(pattern, sizeof(pattern), "\n%s:", name) >= static_cast<int32_t>(sizeof(pattern))) return nullptr;
    const char* found = Zazi::StdC::Stristr(header, pattern);
    if (found == nullptr) return nullptr;
    found += std::strlen(pattern);
    while (*found != '\0' && static_cast<unsigned char>(*found) < '!' && *found != '\r') ++found;
    return found;
}

// Reads a decimal 64-bit length that fills the whole value (blanks after it aside); false for
// none, a sign, an overflow or anything behind the digits ("5x", "5, 10"): a length read from
// part of a value would frame the body differently from the server on a kept-alive connection.
bool ReadLength(const char* text, int64_t* length) {
    int64_t value = 0;
    int32_t digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
        // Tested before the multiplication, so value * 10 + 9 cannot overflow. The largest length
        // that passes is 9223372036854775799.
        if (value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (*text - '0');
    }
    while (IsBlank(*text)) ++text;
    if (digits == 0 || *text != '\0') return false;
    *length = value;
    return true;
}

// The Content-Length of the header: 1 with the length, 0 when there is none, -1 when a value
// is malformed or two values differ.
int32_t ReadContentLength(const char* header, int64_t* length) {
    char value[64];
    const char* end = nullptr;
    if (GetHeaderValue(nullptr, header, "content-length", value, sizeof(value), &end) != 0) {
        // GetHeaderValue also fails for a value of 64 characters or more. FindHeader separates
        // that case, which is refused, from a header that lacks the name.
        return FindHeader(header, "content-length") != nullptr ? -1 : 0;
    }
    if (!ReadLength(value, length)) return -1;
    // Every further line of the name must say the same.
    while (end != nullptr && FindHeader(end, "content-length") != nullptr) {
        // The end pointer stands at the line break behind the last value, so the search continues
        // with the next line. Two lines saying 5 are accepted; 5 and then 6 give -1.
        int64_t again = 0;
        if (GetHeaderValue(nullptr, end, "content-length", value, sizeof(value), &end) != 0 || !ReadLength(value, &again) ||
            again != *length) {
            return -1;
        }
    }
    return 1;
}

void MoveUnreadToStart(Client* client) {
    const int32_t unread = client->mFill - client->mReadPosition;
    // With mReadPosition 3000 and mFill 5000 the 2000 unread bytes move to offset 0 and mFill
    // becomes 2000. The two ranges may overlap, hence memmove.
    if (client->mReadPosition > 0 && unread > 0) std::memmove(client->mBuffer, client->mBuffer + client->mReadPosition, unread);
    client->mFill = unread > 0 ? unread : 0;
    client->mReadPosition = 0;
    client->mCompact = false;
}

int32_t FormatRequest(Client* client, const char* url, const char* body, int64_t length, int32_t kind);
int32_t SendRequest(Client* client);
bool ReadBody(Client* client);

// A plain return leaves the 3xx answer to the caller like any other; the failed state is for
// redirects that cannot be carried out. The request clock is not restarted, so a whole chain
// shares one deadline.
void Redirect(Client* client) {
    // A 304 sends the caller to its own cached copy and a 300 offers a choice, so neither is
    // followed.
    if (client->mCode == 300 || client->mCode == 304) return;
    int32_t kind = client->mKind;
    if (kind == kPost || kind == kPut) {
        // A request body is not sent a second time: 302 and 303 turn a POST or PUT into a GET,
        // while a 307 answer to a POST stays with the caller. GET and HEAD keep their kind.
        if (client->mCode != 302 && client->mCode != 303) return;
        kind = kGet;
    }
    // Kept apart from the buffer, which the new request overwrites.
    char location[kHostSize * 4];
    // Passing the client lets a location without a scheme be completed from the current
    // connection. A missing header, or a value too long for the array, fails the request.
    if (GetHeaderValue(client, client->mBuffer, "location", location, sizeof(location), nullptr) < 0) {
        client->mState = kStateFailed;
        return;
    }
    char scheme[32];
    char host[kHostSize];
    int32_t port = 0;
    bool secure = false;
    bool portGiven = false;
    ParseUrl(location, scheme, sizeof(scheme), host, sizeof(host), &port, &secure, &portGiven);
    if (Zazi::StdC::Stricmp(scheme, "https") != 0 && Zazi::StdC::Stricmp(scheme, "http") != 0) return;
    // Never from a secured connection to a plain one: the response stays as it came.
    if (client->mSecure && !secure) return;
    // A limit of 0 turns following off without making the redirect an error.
    if (client->mRedirectLimit == 0) return;
    const int32_t before = client->mRedirects++;
    // With a limit of 3 the counts 0, 1 and 2 are followed, and the fourth redirect fails the
    // request.
    if (before >= client->mRedirectLimit) {
        client->mState = kStateFailed;
        return;
    }
    // Sets mDisconnected, from which FormatRequest learns that it needs a new connection.
    if (client->mCloseAfter) Disconnect(client);
    client->mPipeQueued = 0;
    client->mPipeLost = false;
    // The caller's lines stay within the origin they were meant for (scheme, host and port),
    // and off the rest of the chain once it has left it, even when it comes back.
    client->mForeignHost = client->mForeignHost || Zazi::StdC::Stricmp(host, client->mHost) != 0 || port != client->mPort ||
                           secure != client->mSecure;
    client->mFill = 0;
    client->mReadPosition = 0;
    if (FormatRequest(client, location, nullptr, 0, kind) < 0) {
        client->mState = kStateFailed;
        return;
    }
    SendRequest(client);
}

// Needs the zero-terminated header at the start of the buffer and mHeaderLength already set. It
// works out how the body is framed, then leaves the client done, reading the body, on its way to a
// redirect's target, or waiting for another header after an interim answer.
void ParseHeader(Client* client) {
    char* header = client->mBuffer;
    if (client->mCheckHttp && std::strncmp(header, "HTTP", 4) != 0) {
        client->mState = kStateFailed;
        return;
    }
    client->mHttp10 = std::strncmp(header, "HTTP/1.0", 8) == 0;
    client->mCode = ParseStatusCode(header);
    // A status line without a three-digit code is no answer the client can act on.
    if (client->mCheckHttp && client->mCode < 0) {
        client->mState = kStateFailed;
        return;
    }
    char value[64];
    client->mBodyLength = -1;
    int64_t length = 0;
    const int32_t lengthFound = ReadContentLength(header, &length);
    // A length the client cannot read is refused rather than guessed.
    if (lengthFound < 0) {
        client->mState = kStateFailed;
        return;
    }
    if (lengthFound > 0) {
        client->mBodyLength = length;
        client->mChunked = false;
    }
    client->mLastModified = GetHeaderValue(nullptr, header, "last-modified", value, sizeof(value), nullptr) == 0
                                ? NetText::ParseHttpDate(value)
                                : 0;
    // Read after the length because chunked framing wins over it: mBodyLength goes back to -1 and
    // the chunk sizes alone mark the end.
    if (GetHeaderValue(nullptr, header, "transfer-encoding", value, sizeof(value), nullptr) == 0) {
        client->mChunked = Zazi::StdC::Stricmp(value, "chunked") == 0;
        if (client->mChunked) client->mBodyLength = -1;
    }
    if (!client->mCloseAfter && GetHeaderValue(nullptr, header, "connection", value, sizeof(value), nullptr) == 0 &&
        Zazi::StdC::Stricmp(value, "close") == 0) {
        client->mCloseAfter = true;
        // The server closes behind this answer, so the pipelined ones after it will not come. The
        // caller learns of it through "plst".
        if (client->mPipeQueued > 0) {
            client->mPipeQueued = 0;
            client->mPipeLost = true;
        }
    }
    client->mInfoWaiting = client->mCode >= 100 && client->mCode <= 199;
    // Body bytes or a new request soon overwrite the buffer, so "htxt" and "info" are answered
    // from this copy.
    NetText::CopyRangeZ(client->mHeaderCopy, sizeof(client->mHeaderCopy), header, client->mHeaderLength);
    if (client->mReceiveHeader != nullptr) {
        // Runs before a redirect is followed, and for interim answers too, so one request can
        // bring several calls.
        client->mReceiveHeader(client, header, static_cast<uint32_t>(std::strlen(header)), client->mUserData);
    }
    client->mReadPosition = client->mHeaderLength;
    // The read that completed the header may have brought body bytes along: 500 bytes received
    // with a header of 300 make 200 already taken.
    client->mBodyTaken = client->mFill - client->mHeaderLength;
    client->mBodyHandedOut = 0;
    client->mChunkLeft = 0;
    // An HTTP/1.0 answer that states length 0 but has bytes behind its header is read until the
    // connection closes.
    if (client->mHttp10 && client->mBodyLength == 0 && client->mBodyTaken > 0) client->mBodyLength = -1;
    // Answers to HEAD and those with 204 or 304 carry no body, whatever length they state. A body
    // that arrived whole with its header needs no further reading either.
    if (client->mHeadRequest || client->mCode == 304 || client->mCode == 204 ||
        (client->mBodyLength >= 0 && client->mBodyTaken >= client->mBodyLength && !client->mInfoWaiting)) {
        client->mState = kStateDone;
    } else {
        client->mState = kStateBody;
    }
    if (client->mCode >= 300 && client->mCode <= 399) {
        Redirect(client);
    } else if (client->mInfoWaiting) {
        // The final answer follows the interim one and may already lie in the buffer, so its bytes
        // move to the front and are parsed as a header of their own.
        MoveUnreadToStart(client);
        client->mHeaderLength = 0;
        client->mState = kStateHeader;
    }
}

// Takes single bytes into mHeaderCopy and leaves the buffer alone until the line is complete. The
// request therefore stays intact there for as long as it may have to be sent again.
void ReceiveStatusLine(Client* client) {
    while (client->mState == kStateStatusLine) {
        char byte = 0;
        const int32_t result = ProtoTls::Recv(client->mSsl, &byte, 1);
        if (result == 0) return;
        if (result < 0) {
            if (!client->mFreshConnection && client->mKind != kPost && client->mStatusLinePosition == 0) {
                // A reused connection the server had closed: send the request once more on a
                // fresh one. Never for a POST, which the server may already have acted on.
                Disconnect(client);
                // Sending moved only the positions, so the request's bytes are still in place and
                // setting mFill back is enough to send them again. mFreshConnection, set below,
                // prevents a second retry.
                client->mFill = client->mRequestLength;
                client->mReadPosition = 0;
                client->mKeepAlive = 1;
                client->mFreshConnection = true;
                ProtoTls::Connect(client->mSsl, client->mSecure, client->mHost, 0, client->mPort);
                client->mDisconnected = false;
                client->mState = kStateConnecting;
                return;
            }
            Fail(client);
            client->mFill = 0;
            return;
        }
        Touch(client);
        client->mHeaderCopy[client->mStatusLinePosition++] = byte;
        client->mHeaderCopy[client->mStatusLinePosition] = '\0';
        const bool complete = client->mStatusLinePosition >= 2 &&
                              std::strcmp(client->mHeaderCopy + client->mStatusLinePosition - 2, "\r\n") == 0;
        // After 64 bytes without a line break the header state takes over and reads on in larger
        // pieces. ParseHeader then judges whether this is HTTP at all.
        if (complete || client->mStatusLinePosition >= kStatusLineMax) {
            if (client->mPostLength == -1 && ParseStatusCode(client->mHeaderCopy) != 100) client->mPostLength = 0;
            std::memcpy(client->mBuffer, client->mHeaderCopy, client->mStatusLinePosition);
            client->mFill = client->mStatusLinePosition;
            client->mBuffer[client->mFill] = '\0';
            client->mReadPosition = 0;
            client->mState = kStateHeader;
        }
    }
}

// Reads what has come (when read is set) and parses the header once it is whole. True when a
// header was parsed.
bool ReceiveHeader(Client* client, bool read) {
    const int32_t space = client->mBufferSize - 1 - client->mFill;
    int32_t result = 0;
    if (space > 0 && read) {
        // A result of -1 with more than 4 bytes held is not yet a failure: the connection has
        // ended, but a header already complete in the buffer is still parsed below.
        result = ProtoTls::Recv(client->mSsl, client->mBuffer + client->mFill, space);
        if (result > 0) {
            client->mFill += result;
            Touch(client);
        } else if (result < 0 && !(result == -1 && client->mFill > 4)) {
            Fail(client);
            return false;
        }
    }
    client->mBuffer[client->mFill] = '\0';
    const char* end = std::strstr(client->mBuffer, "\r\n\r\n");
    // A header holds no zero byte: one before the end of what arrived is a malformed answer.
    if (end == nullptr && std::strlen(client->mBuffer) < static_cast<size_t>(client->mFill)) {
        client->mState = kStateFailed;
        return false;
    }
    if (end == nullptr) {
        if (result < 0) {
            client->mState = kStateFailed;
        } else if (client->mFill >= client->mBufferSize - 1) {
            // The buffer is full and the empty line has not come, so the header can never fit. The
            // overflow value makes Recv report that instead of a plain failure.
            client->mOverflow = client->mBufferSize + 1;
            client->mState = kStateFailed;
        }
        return false;
    }
    const int32_t at = static_cast<int32_t>(end - client->mBuffer);
    // For "HTTP/1.1 200 OK" followed by the empty line, at is 15: the header length becomes 19 and
    // the zero goes to offset 17.
    client->mHeaderLength = at + 4;
    // The header text ends after its last line break (the cut falls inside the empty line).
    client->mBuffer[at + 2] = '\0';
    ParseHeader(client);
    return true;
}

// Starts the request that FormatRequest left in the buffer. The request clock must already be
// running, since the call of Update at the end checks it.
int32_t SendRequest(Client* client) {
    if (!client->mReconnect && !client->mDisconnected) {
        char probe = 0;
        // An idle connection has nothing to read. An error means that it is gone, and a stray byte
        // would be taken for the start of the new answer, so either one leads to a new connection.
        if (ProtoTls::Recv(client->mSsl, &probe, 1) != 0) client->mReconnect = true;
    }
    Touch(client);
    // Kept for ReceiveStatusLine, as mReconnect itself is cleared below.
    client->mFreshConnection = client->mReconnect;
    if (client->mReconnect) {
        Disconnect(client);
        ProtoTls::Connect(client->mSsl, client->mSecure, client->mHost, 0, client->mPort);
        client->mState = kStateConnecting;
        client->mDisconnected = false;
    } else {
        client->mState = kStateSending;
    }
    client->mReconnect = false;
    // Comes after the Disconnect above, which would clear the flag again.
    if (client->mKeepAlive == 0) client->mCloseAfter = true;
    ++client->mKeepAlive;
    Update(client);
    return 0;
}

// Writes the request at the end of the buffer's contents.
int32_t FormatRequest(Client* client, const char* url, const char* body, int64_t length, int32_t kind) {
    if (client->mState != kStateIdle && client->mPipeQueued == 0) {
        const int32_t previous = client->mState;
        client->mState = kStateIdle;
        // The last answer was not read to its end, and its remaining bytes would come in front of
        // the new one on the same connection.
        if (previous != kStateDone) client->mReconnect = true;
        client->mFill = 0;
        client->mReadPosition = 0;
    }
    // With pipelining on, a request is appended to those not yet sent; otherwise the buffer starts
    // afresh.
    const bool queued = client->mPipelining && client->mFill > 0 && client->mState == kStateIdle;
    if (!queued) {
        client->mFill = 0;
        client->mReadPosition = 0;
    }
    client->mOverflow = 0;
    client->mCode = -1;
    client->mTimedOut = false;
    client->mHeaderLength = 0;
    client->mInfoWaiting = false;
    client->mChunked = false;
    client->mStatusLinePosition = 0;
    client->mRecvAllCount = 0;

    char scheme[32];
    char host[kHostSize];
    int32_t port = 0;
    bool secure = false;
    bool portGiven = false;
    // A URL can come from a peer (a redirect, a router's description): a control character in
    // it would end the request line early and let the peer write header lines of its own.
    for (const char* at = url; *at != '\0'; ++at) {
        if (static_cast<unsigned char>(*at) < 0x20 || *at == 0x7f) return -1;
    }
    const char* target = ParseUrl(url, scheme, sizeof(scheme), host, sizeof(host), &port, &secure, &portGiven);
    if (host[0] == '\0') return -1;
    char connectHost[kHostSize];
    int32_t connectPort = port;
    bool connectSecure = secure;
    NetText::CopyZ(connectHost, host, sizeof(connectHost));
    if (client->mProxy[0] != '\0') {
        ParseUrl(client->mProxy, scheme, sizeof(scheme), connectHost, sizeof(connectHost), &connectPort, &connectSecure,
                 &portGiven);
        // A proxy is given the whole URL in the request line, while the connection goes to the
        // proxy's own host and port.
        target = url;
        while (IsBlank(*target)) ++target;
    }
    const bool sameKey = Zazi::StdC::Stricmp(connectHost, client->mHost) == 0 && connectPort == client->mPort &&
                         connectSecure == client->mSecure;
    if (!sameKey) {
        // A different peer starts with the keep-alive setting the caller chose, not with the count
        // reached on the old connection.
        client->mKeepAlive = client->mKeepAliveReset;
        NetText::CopyZ(client->mHost, connectHost, sizeof(client->mHost));
        client->mPort = connectPort;
        client->mSecure = connectSecure;
        client->mReconnect = true;
    } else if (ProtoTls::Stat(client->mSsl, FourCc("stat"), nullptr, 0) < 0 || client->mDisconnected ||
               ((kind == kPost || kind == kPut) && !client->mReusePost)) {
        // Even with the same peer a new connection is opened when the old one is down, or for a
        // POST or PUT unless "rput" allowed reuse. On a new connection a failed request is not
        // repeated.
        client->mReconnect = true;
    }
    if (queued) ++client->mPipeQueued;

    char* start = client->mBuffer + client->mFill;
    const int32_t space = client->mBufferSize - client->mFill;
    const bool proxied = client->mProxy[0] != '\0';
    // From here on used counts the text needed, even past the end of the space, where the later
    // calls get a size of 0. That total is what mOverflow reports.
    int32_t used = NetText::Format(start, space, "%s %s%s HTTP/1.1\r\n", kMethodNames[kind],
                                   (*target == '/' || proxied) ? "" : "/", target);
    // The usual ports are left out of the line: port 8080 on host h gives "Host: h:8080", port 80
    // just "Host: h".
    if (port == 80 || (port == 443 && secure)) {
        used += NetText::Format(start + used, used < space ? space - used : 0, "Host: %s\r\n", host);
    } else {
        used += NetText::Format(start + used, used < space ? space - used : 0, "Host: %s:%d\r\n", host, port);
    }
    if (length == -1) {
        used += NetText::Format(start + used, used < space ? space - used : 0, "Transfer-Encoding: chunked\r\n");
    } else if (length > 0 || kind == kPost || kind == kPut) {
        // A POST or PUT with an empty body still states a length of 0, so the server knows that
        // nothing follows.
        used += NetText::Format(start + used, used < space ? space - used : 0, "Content-Length: %qd\r\n", length);
    }
    if (client->mKeepAlive == 0) used += NetText::Format(start + used, used < space ? space - used : 0, "Connection: Close\r\n");
    // The caller's own lines never follow a redirect to another host.
    const char* extra = client->mForeignHost ? nullptr : client->mExtraHeader;
    // The default line is left out when the caller's lines bring their own User-Agent, so that it
    // is not sent twice.
    if (extra == nullptr || Zazi::StdC::Stristr(extra, "User-Agent:") == nullptr) {
        used += NetText::Format(start + used, used < space ? space - used : 0,
                                "User-Agent: ProtoHttp %d.%d/QN %d.%d.%d.%d.%d (Linux)\r\n", 1, 3, 15, 1, 2, 3, 0);
    }
    if (extra != nullptr && extra[0] != '\0') {
        used += NetText::Format(start + used, used < space ? space - used : 0, "%s", extra);
    } else {
        used += NetText::Format(start + used, used < space ? space - used : 0, "Accept: */*\r\n");
    }
    if (client->mCustomHeader != nullptr && !client->mForeignHost && used < space) {
        // The callback gets the request text written so far and may change or extend it. It
        // returns the new total length, 0 to have the text measured, or a negative value to give
        // the request up.
        const int32_t result = client->mCustomHeader(client, start, space, body, static_cast<uint32_t>(length),
                                                     static_cast<int32_t>(length >> 32), client->mUserData);
        if (result < 0) return result;
        // The callback's length is trusted only within the space it was given.
        const int32_t measured = result > 0 ? result : static_cast<int32_t>(strnlen(start, static_cast<size_t>(space)));
        used = measured < space ? measured : space;
    }
    used += NetText::Format(start + used, used < space ? space - used : 0, "\r\n");
    // An exact fit counts as overflow too, because the closing zero needs a byte. Requests queued
    // earlier stay in the buffer.
    if (used >= space) {
        client->mOverflow = used;
        if (!queued) client->mFill = 0;
        return kRecvOverflow;
    }
    NetText::CopyRangeZ(client->mRequestCopy, sizeof(client->mRequestCopy), start, used);
    client->mFill += used;
    client->mRequestLength = client->mFill;
    client->mKind = kind;
    client->mHeadRequest = kind == kHead;
    client->mPostLength = length;
    if (body != nullptr && length > 0) {
        const int32_t free = client->mBufferSize - client->mFill;
        const int32_t count = length < free ? static_cast<int32_t>(length) : free;
        std::memcpy(client->mBuffer + client->mFill, body, static_cast<size_t>(count));
        client->mFill += count;
        client->mRequestLength = client->mFill;
        return count;
    }
    return length > 0 ? static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length) : 0;
}

// True tells the loop in Update that something changed and it may try again; false means that
// nothing can be read now, either because no bytes have come or because the buffer is full.
bool ReadBody(Client* client) {
    // Everything was handed out, so the whole buffer can be used again without moving a byte.
    if (client->mReadPosition == client->mFill && client->mFill != 0) {
        client->mReadPosition = 0;
        client->mFill = 0;
    }
    int32_t space = client->mBufferSize - client->mFill;
    // With a known length and pipelined answers behind it, never read into the next answer's
    // bytes beyond the buffer: the rest stays in the socket.
    if (space <= 0) return false;
    const int32_t result = ProtoTls::Recv(client->mSsl, client->mBuffer + client->mFill, space);
    if (result > 0) {
        client->mFill += result;
        client->mBodyTaken += result;
        Touch(client);
        // Only a known length can end the body here. A chunked one ends in Recv, when the last
        // chunk's line is read.
        if (client->mBodyLength >= 0 && client->mBodyTaken >= client->mBodyLength) client->mState = kStateDone;
        return true;
    }
    if (result == 0) return false;
    // -1 is taken as the end of the connection, which is fine for a body without a stated length.
    // With 100 bytes announced and 60 received the request fails instead.
    if (result == -1 && (client->mBodyLength < 0 || client->mBodyTaken >= client->mBodyLength)) {
        // With neither a length nor chunks, the close marks the end, and what has arrived is the
        // length.
        if (client->mBodyLength < 0 && !client->mChunked) client->mBodyLength = client->mBodyTaken;
        // A chunked body cut off before its last chunk is not complete.
        if (client->mChunked) {
            client->mCloseAfter = true;
            // Bytes already in the buffer can still be handed out. Recv returns kRecvFailed if it
            // runs out of them before it meets the last chunk.
            client->mState = kStateDone;
            return true;
        }
        client->mCloseAfter = true;
        client->mState = kStateDone;
        return true;
    }
    Fail(client);
    return true;
}

// The next chunk's size line at the read position: true when read (size in chunkSize, the
// read position moved past the line), false while the line is incomplete. A malformed line
// fails the request.
bool ReadChunkSize(Client* client, int64_t* chunkSize) {
    const char* begin = client->mBuffer + client->mReadPosition;
    const char* end = nullptr;
    for (int32_t at = client->mReadPosition; at + 1 < client->mFill; ++at) {
        if (client->mBuffer[at] == '\r' && client->mBuffer[at + 1] == '\n') {
            end = client->mBuffer + at;
            break;
        }
    }
    if (end == nullptr) {
        // The rest of the line may need room that only moving the unread bytes to the front can
        // give.
        if (client->mReadPosition > 0 || client->mFill >= client->mBufferSize) client->mCompact = true;
        // A full buffer read from its very start cannot take the rest of the line, so waiting
        // would never end.
        if (client->mFill >= client->mBufferSize && client->mReadPosition == 0) client->mState = kStateFailed;
        return false;
    }
    int64_t size = 0;
    int32_t digits = 0;
    for (const char* at = begin; at < end; ++at, ++digits) {
        int32_t digit = -1;
        if (*at >= '0' && *at <= '9') digit = *at - '0';
        else if (*at >= 'a' && *at <= 'f') digit = *at - 'a' + 10;
        else if (*at >= 'A' && *at <= 'F') digit = *at - 'A' + 10;
        if (digit < 0) break;
        // Tested before the shift by one hex digit, so the largest size accepted is
        // 7FFFFFFFFFFFFFFF. The line "1A;x=y" gives 1 * 16 + 10 = 26, as the loop stops at the
        // semicolon.
        if (size > (INT64_MAX >> 4)) {
            client->mState = kStateFailed;
            return false;
        }
        size = size * 16 + digit;
    }
    // After the digits only blanks and a chunk extension (";name=value") may follow: any other
    // byte means the two sides disagree about where the chunk ends.
    const char* rest = begin + digits;
    while (rest < end && IsBlank(*rest)) ++rest;
    if (digits == 0 || (rest < end && *rest != ';')) {
        client->mState = kStateFailed;
        return false;
    }
    *chunkSize = size;
    // Skips the line break as well, so the read position stands on the chunk's first byte.
    client->mReadPosition = static_cast<int32_t>(end - client->mBuffer) + 2;
    return true;
}

} // namespace

// Returns null when any of its three allocations fails, with the others released. The memory group
// current at this call is remembered, and later allocations and frees for the client use it.
Client* Create(int32_t bufferSize) {
    const NetMemGroup group = NetCore::CurrentMemGroup();
    Client* client = MurkNew<Client>(kMemTagHttp, group);
    if (client == nullptr) return nullptr;
    client->mGroup = group;
    if (bufferSize < kMinimumBuffer) bufferSize = kMinimumBuffer;
    // The extra byte is for the zero that the header code writes at mFill.
    client->mBuffer = static_cast<char*>(MurkMemAlloc(static_cast<size_t>(bufferSize) + 1, kMemTagHttp, group.mId, group.mUserData));
    client->mSsl = ProtoTls::Create();
    if (client->mBuffer == nullptr || client->mSsl == nullptr) {
        if (client->mSsl != nullptr) ProtoTls::Destroy(client->mSsl);
        if (client->mBuffer != nullptr) MurkMemFree(client->mBuffer, kMemTagHttp, group.mId, group.mUserData);
        MurkDelete(client, kMemTagHttp, group);
        return nullptr;
    }
    client->mBufferSize = bufferSize;
    client->mBuffer[0] = '\0';
    client->mLock.Init("ProtoHttp");
    return client;
}

void Destroy(Client* client) {
    if (client == nullptr) return;
    ProtoTls::Destroy(client->mSsl);
    // Copied out because the client that holds the group is freed with it below.
    const NetMemGroup group = client->mGroup;
    MurkMemFree(client->mBuffer, kMemTagHttp, group.mId, group.mUserData);
    if (client->mExtraHeader != nullptr) MurkMemFree(client->mExtraHeader, kMemTagHttp, group.mId, group.mUserData);
    client->mLock.Destroy();
    MurkDelete(client, kMemTagHttp, group);
}

// The custom callback runs while a request is formatted, the receive callback inside Update with
// the client's lock held.
void SetCallback(Client* client, CustomHeaderCallback custom, ReceiveHeaderCallback receive, void* userData) {
    client->mCustomHeader = custom;
    client->mReceiveHeader = receive;
    client->mUserData = userData;
}

// With pipelining on, a call with a URL only adds the request to the buffer; a call with a null
// URL then sends all that were gathered, or does nothing if there are none. Otherwise the request
// starts at once.
int32_t Get(Client* client, const char* url, bool headOnly) {
    client->mRedirects = 0;
    client->mForeignHost = false;
    if (url != nullptr) {
        const int32_t result = FormatRequest(client, url, nullptr, 0, headOnly ? kHead : kGet);
        if (result < 0) return result;
        if (client->mPipelining) return 0;
    } else if (client->mFill == 0) {
        return 0;
    }
    // Must come before SendRequest: its Update would otherwise measure the new request against the
    // previous one's deadline and could fail it at once.
    StartRequestClock(client);
    SendRequest(client);
    return 0;
}

int32_t Post(Client* client, const char* url, const char* body, uint32_t lengthLow, int32_t lengthHigh, bool put) {
    // The low half is unsigned and the high half passes through uint32_t, so no sign bits spread:
    // high 1 and low 0 give 4294967296. Both halves all ones give -1, the mark for a chunked body.
    int64_t length = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(lengthHigh)) << 32) | lengthLow);
    // With a body but no positive length, the body must be zero-terminated text.
    if (body != nullptr && length <= 0) length = static_cast<int64_t>(std::strlen(body));
    client->mForeignHost = false;
    // Without queued requests FormatRequest starts the buffer afresh, so a POST never joins a row
    // of pipelined requests that was already started.
    client->mPipeQueued = 0;
    const int32_t result = FormatRequest(client, url, body, length, put ? kPut : kPost);
    if (result < 0) return result;
    StartRequestClock(client);
    SendRequest(client);
    return result;
}

// Has to be called repeatedly, as nothing else moves a request on. The states are tested one after
// another rather than as alternatives, so a single call can carry a request as far as the bytes at
// hand allow.
void Update(Client* client) {
    ProtoTls::Update(client->mSsl);
    NetLockScope scope(client->mLock);
    const uint32_t now = NetCore::TickMs();
    // Relies on the states being numbered in the order they are passed through; Recv and Status
    // compare them in the same way.
    if (client->mState >= kStateConnecting && client->mState <= kStateBody &&
        (TickDiff(now, client->mDeadline) >= 0 || TickDiff(now, client->mRequestDeadline) >= 0)) {
        client->mState = kStateFailed;
        client->mTimedOut = true;
    }
    if (client->mState == kStateConnecting) {
        const int32_t stat = ProtoTls::Stat(client->mSsl, FourCc("stat"), nullptr, 0);
        if (stat > 0) {
            client->mState = kStateSending;
            // From now on the check at the end of this method notices when the peer closes.
            client->mConnected = true;
            Touch(client);
        } else if (stat < 0) {
            Fail(client);
        }
    }
    if (client->mState == kStateSending) {
        while (client->mReadPosition < client->mFill) {
            const int32_t sent =
                ProtoTls::Send(client->mSsl, client->mBuffer + client->mReadPosition, client->mFill - client->mReadPosition);
            if (sent < 0) {
                Fail(client);
                client->mFill = 0;
                break;
            }
            // The connection takes nothing more for now; mReadPosition remembers where the next
            // call goes on.
            if (sent == 0) break;
            client->mReadPosition += sent;
            Touch(client);
        }
        if (client->mState == kStateSending && client->mReadPosition >= client->mFill) {
            // The buffer now belongs to the answer. The request's bytes stay in it until the
            // status line is complete, which a resend depends on.
            client->mReadPosition = 0;
            client->mFill = 0;
            client->mStatusLinePosition = 0;
            client->mState = kStateStatusLine;
        }
    }
    if (client->mState == kStateStatusLine) ReceiveStatusLine(client);
    if (client->mState == kStateHeader) {
        // Every interim answer that has arrived is dealt with now, not one per update: each
        // pass after the first parses only what is in the buffer, so the loop ends.
        for (bool read = true; ReceiveHeader(client, read) && client->mState == kStateHeader; read = false) {
        }
        // A redirect followed while the header was parsed has already sent its request and can
        // leave the client waiting for a new status line.
        if (client->mState == kStateStatusLine) ReceiveStatusLine(client);
    }
    if (client->mState == kStateBody) {
        while (client->mState == kStateBody && ReadBody(client)) {
        }
    }
    if (client->mState == kStateFailed) {
        Disconnect(client);
    } else if (client->mState == kStateDone) {
        if (client->mPipelining && client->mPipeQueued > 0) {
            // The next answer may start only when the caller asked for it with "pnxt" and has
            // taken the whole current body. Otherwise its unread bytes would be lost.
            const bool consumed = client->mBodyLength >= 0 && client->mBodyHandedOut >= client->mBodyLength;
            if (client->mPipeNext && consumed) {
                // The next answer may have arrived behind this body; its bytes become the start of
                // the buffer, and the next Update parses them.
                MoveUnreadToStart(client);
                client->mBuffer[client->mFill] = '\0';
                client->mState = kStateHeader;
                client->mHeaderLength = 0;
                client->mBodyHandedOut = 0;
                client->mBodyTaken = 0;
                client->mChunkLeft = 0;
                client->mCode = -1;
                --client->mPipeQueued;
                client->mPipeNext = false;
                Touch(client);
                // Each pipelined answer gets the full request time, counted from the moment it is
                // begun.
                StartRequestClock(client);
            }
        } else if (client->mCloseAfter) {
            Disconnect(client);
        }
        // The peer may close an idle connection after a complete answer. Marking it here makes the
        // next request open a new one.
        if (client->mConnected && ProtoTls::Stat(client->mSsl, FourCc("stat"), nullptr, 0) < 1) Disconnect(client);
    }
}

// Returns the number of bytes copied, 0 when the caller should try again after an Update, or one
// of the kRecv codes. A null buffer skips the bytes.
int32_t Recv(Client* client, char* buffer, int32_t minimum, int32_t maximum) {
    NetLockScope scope(client->mLock);
    if (client->mOverflow != 0) return kRecvOverflow;
    if (client->mState == kStateFailed) return kRecvFailed;
    if (client->mState < kStateBody) return kRecvNoBodyYet;
    if (client->mHeadRequest) return kRecvHeadRequest;
    if (maximum < 0) return 0;
    // Asks only whether the body is finished and takes nothing; RecvAll uses this when its buffer
    // is full.
    if (maximum == 0) {
        const bool complete = client->mState == kStateDone && client->mReadPosition >= client->mFill &&
                              (client->mBodyLength < 0 || client->mBodyHandedOut >= client->mBodyLength);
        return complete ? kRecvComplete : 0;
    }
    if (minimum < 1) minimum = 1;
    if (minimum > client->mBufferSize) minimum = client->mBufferSize;
    if (maximum < minimum) maximum = minimum;
    if (maximum > client->mBufferSize) maximum = client->mBufferSize;

    // With a buffer of 4096 and the read position at 4000, only 96 bytes can ever lie behind it,
    // so a minimum of 200 needs the unread bytes moved first.
    if (client->mBufferSize - client->mReadPosition < minimum || client->mCompact) {
        MoveUnreadToStart(client);
        if (client->mState == kStateBody) ReadBody(client);
    }
    if (client->mState == kStateFailed) return kRecvFailed;
    // A known length bounds what is handed out, whatever else the peer sent behind it.
    if (client->mBodyLength >= 0 && client->mBodyHandedOut >= client->mBodyLength &&
        (client->mState == kStateDone || client->mPipeQueued > 0)) {
        return kRecvComplete;
    }
    int64_t available = client->mFill - client->mReadPosition;
    if (client->mChunked) {
        if (client->mChunkLeft == 0) {
            int64_t size = 0;
            const int32_t lineStart = client->mReadPosition;
            if (!ReadChunkSize(client, &size)) {
                if (client->mState == kStateFailed) return kRecvFailed;
                // A chunked body is done at this point only because the connection ended, so a
                // missing size line will not come any more.
                if (client->mState == kStateDone && client->mReadPosition >= client->mFill) return kRecvFailed;
                return 0;
            }
            if (size == 0) {
                // Trailer lines up to the empty one end the body.
                for (;;) {
                    const char* line = client->mBuffer + client->mReadPosition;
                    const char* end = static_cast<const char*>(
                        memmem(line, static_cast<size_t>(client->mFill - client->mReadPosition), "\r\n", 2));
                    if (end == nullptr) {
                        // Back to the zero line, read again once the rest has come.
                        client->mReadPosition = lineStart;
                        // Trailer lines may need the room that the chunks already handed out still
                        // occupy.
                        client->mCompact = true;
                        if (client->mState == kStateDone) return kRecvFailed;
                        return 0;
                    }
                    client->mReadPosition = static_cast<int32_t>(end - client->mBuffer) + 2;
                    if (end == line) break;
                }
                // Fixing the length makes later calls return kRecvComplete and tells Update that a
                // pipelined successor may begin.
                client->mBodyLength = client->mBodyHandedOut;
                client->mState = kStateDone;
                return kRecvComplete;
            }
            client->mChunkLeft = size;
        }
        available = client->mFill - client->mReadPosition;
        if (available > client->mChunkLeft) available = client->mChunkLeft;
        // The chunk's last byte waits for its closing line break.
        if (available == client->mChunkLeft) {
            const int32_t after = client->mReadPosition + static_cast<int32_t>(available);
            // Of the chunk "hello" without its line break only 4 bytes are handed out. mChunkLeft
            // stays at 1, so the late line break is not mistaken for the next size line.
            if (after + 2 > client->mFill) {
                --available;
            } else if (client->mBuffer[after] != '\r' || client->mBuffer[after + 1] != '\n') {
                client->mState = kStateFailed;
                return kRecvFailed;
            }
        }
        if (available <= 0 && client->mReadPosition > 0) client->mCompact = true;
    }
    if (client->mBodyLength >= 0) {
        const int64_t left = client->mBodyLength - client->mBodyHandedOut;
        if (available > left) available = left;
    }
    if (available > maximum) available = maximum;
    const bool allTaken = client->mState == kStateDone;
    // Less than the minimum waits for more, except at the end of the body: with a minimum of 100
    // and 40 bytes left in a finished answer, those 40 are returned.
    if (available < minimum && !allTaken) return 0;
    if (available <= 0) {
        if (allTaken && !client->mChunked) return kRecvComplete;
        if (allTaken && client->mChunked) return kRecvFailed;  // cut off before the last chunk
        return 0;
    }
    const int32_t count = static_cast<int32_t>(available);
    if (buffer != nullptr) std::memcpy(buffer, client->mBuffer + client->mReadPosition, static_cast<size_t>(count));
    client->mReadPosition += count;
    client->mBodyHandedOut += count;
    if (client->mChunked) {
        client->mChunkLeft -= count;
        // A chunk can only be used up once its line break was seen above, so skipping two bytes
        // stays within the data.
        if (client->mChunkLeft == 0) client->mReadPosition += 2;
    }
    return count;
}

// Collects the body over several calls. mRecvAllCount remembers how far it got, so the caller must
// pass the same buffer until the length or an error comes back; formatting a new request starts
// the count again.
int32_t RecvAll(Client* client, char* buffer, int32_t size) {
    if (size < 1) return kRecvBufferFull;
    for (;;) {
        // One byte is kept for the closing zero: a size of 10 holds at most 9 body bytes.
        const int32_t space = size - 1 - client->mRecvAllCount;
        if (space <= 0) {
            // Full: the body is complete only when nothing more follows.
            const int32_t probe = Recv(client, nullptr, 1, 0);
            if (probe == kRecvComplete) break;
            return kRecvBufferFull;
        }
        const int32_t result = Recv(client, buffer + client->mRecvAllCount, 1, space);
        if (result > 0) {
            client->mRecvAllCount += result;
            continue;
        }
        if (result == kRecvComplete) break;
        // What has come so far stays in the buffer, and the caller repeats the call after the next
        // Update.
        if (result == 0) return kRecvNoBodyYet;
        return result;
    }
    buffer[client->mRecvAllCount] = '\0';
    return client->mRecvAllCount;
}

// Drops the connection even if it could have been kept, since an answer may still be under way on
// it. The callbacks, the proxy and the other settings stay.
void Abort(Client* client) {
    NetLockScope scope(client->mLock);
    if (client->mConnected || !client->mDisconnected) Disconnect(client);
    client->mState = kStateIdle;
    client->mHeaderCopy[0] = '\0';
    client->mRequestCopy[0] = '\0';
    client->mFill = 0;
    client->mReadPosition = 0;
    client->mHeaderLength = 0;
    client->mBodyHandedOut = 0;
    client->mBodyTaken = 0;
    client->mChunkLeft = 0;
    client->mPipeQueued = 0;
    client->mPipeLost = false;
    client->mInfoWaiting = false;
    client->mTimedOut = false;
    client->mOverflow = 0;
    client->mCode = -1;
}

// Answers by four-character selector, partly from the client and partly from ProtoTls. An unknown
// selector gives -1, which several known ones also return for a failed request.
int32_t Status(Client* client, uint32_t selector, void* buffer, int32_t size) {
    switch (selector) {
    case FourCc("addr"):
    case FourCc("alrt"):
    case FourCc("cert"):
    case FourCc("serr"): return ProtoTls::Stat(client->mSsl, selector, buffer, size);
    case FourCc("cfip"): return ProtoTls::Stat(client->mSsl, selector, nullptr, 0);
    case FourCc("code"): return client->mCode;
    case FourCc("data"):
        if (client->mState == kStateFailed) return -1;
        return client->mState >= kStateBody ? client->mFill : 0;
    case FourCc("done"):
        if (client->mState == kStateFailed) return -1;
        return client->mState == kStateDone ? 1 : 0;
    case FourCc("essl"): return client->mSslFailure;
    case FourCc("host"): CopyText(buffer, size, client->mHost); return 0;
    case FourCc("hres"):
        // Once a status code is known the result is built from it, with codes from 400 on marked
        // as failures: 404 is one, 200 is not. Before that the value saved by Fail is returned.
        if (client->mCode > 0) {
            return static_cast<int32_t>(MakeResultCode(129, static_cast<uint32_t>(client->mCode), client->mCode >= 400));
        }
        return client->mResultCode;
    case FourCc("imax"): return client->mBufferSize;
    case FourCc("info"):
        if (!client->mInfoWaiting) return 0;
        CopyText(buffer, size, client->mHeaderCopy);
        // An interim answer is reported once; asking again gives 0 until another one arrives.
        client->mInfoWaiting = false;
        return client->mCode;
    case FourCc("iovr"): return client->mOverflow;
    case FourCc("plst"): return client->mPipeLost ? 1 : 0;
    case FourCc("port"): return client->mPort;
    case FourCc("rmax"): return client->mRedirectLimit;
    case FourCc("rtxt"): CopyText(buffer, size, client->mRequestCopy); return 0;
    case FourCc("time"): return client->mTimedOut ? 1 : 0;
    case FourCc("tmax"): {
        // What is left of the open request's whole deadline; 0 with none open or once it passed.
        if (client->mState == kStateIdle) return 0;
        const int32_t left = TickDiff(client->mRequestDeadline, NetCore::TickMs());
        return left > 0 ? left : 0;
    }
    case FourCc("body"):
    case FourCc("date"):
    case FourCc("head"):
    case FourCc("htxt"):
        if (client->mState == kStateFailed) return -1;
        // -2 means that the header is not there yet, as opposed to -1 for a failed request.
        if (client->mState != kStateBody && client->mState != kStateDone) return -2;
        if (selector == FourCc("body")) {
            // The return value has only 32 bits, so a caller expecting bodies of 2 GB or more
            // passes an 8-byte buffer for the full length.
            if (buffer != nullptr && size == 8) std::memcpy(buffer, &client->mBodyLength, 8);
            return static_cast<int32_t>(client->mBodyLength);
        }
        if (selector == FourCc("date")) return static_cast<int32_t>(client->mLastModified);
        if (selector == FourCc("head")) return client->mHeaderLength;
        CopyText(buffer, size, client->mHeaderCopy);
        return 0;
    default: return -1;
    }
}

// Changes a setting or performs a small action by selector. A selector not known here goes on to
// ProtoTls, and "hver" and "spam" act on both.
int32_t Control(Client* client, uint32_t selector, int32_t value, int32_t value2, void* data) {
    switch (selector) {
    case FourCc("apnd"): {
        const char* text = static_cast<const char*>(data);
        const NetMemGroup& group = client->mGroup;
        if (text == nullptr || text[0] == '\0') {
            if (client->mExtraHeader != nullptr) MurkMemFree(client->mExtraHeader, kMemTagHttp, group.mId, group.mUserData);
            client->mExtraHeader = nullptr;
            client->mExtraHeaderSize = 0;
            return 0;
        }
        if (client->mExtraHeader != nullptr && std::strcmp(client->mExtraHeader, text) == 0) return 0;
        const size_t length = std::strlen(text);
        if (length > static_cast<size_t>(client->mBufferSize)) return -1;
        // Room for a line break and the closing zero: "X-A: 1" has 6 characters and needs 9 bytes.
        const int32_t needed = static_cast<int32_t>(length) + 3;
        // The block only grows; a shorter text reuses it. The new block is obtained before the old
        // one is freed, so a failed allocation leaves the old lines in force.
        if (needed > client->mExtraHeaderSize) {
            char* block = static_cast<char*>(MurkMemAlloc(static_cast<size_t>(needed), kMemTagHttp, group.mId, group.mUserData));
            if (block == nullptr) return -1;
            if (client->mExtraHeader != nullptr) MurkMemFree(client->mExtraHeader, kMemTagHttp, group.mId, group.mUserData);
            client->mExtraHeader = block;
            client->mExtraHeaderSize = needed;
        }
        std::memcpy(client->mExtraHeader, text, length + 1);
        // The lines are pasted into the request as they are, so without a closing line break the
        // next header text would run on in the same line.
        if (length < 2 || std::strcmp(text + length - 2, "\r\n") != 0) std::memcpy(client->mExtraHeader + length, "\r\n", 3);
        return 0;
    }
    case FourCc("disc"):
        if (client->mConnected || !client->mDisconnected) Disconnect(client);
        return 0;
    case FourCc("hver"):
        client->mCheckHttp = value != 0;
        return ProtoTls::Control(client->mSsl, selector, value, value2, data);
    case FourCc("ires"): {
        if (value < 1) return -1;
        const NetMemGroup& group = client->mGroup;
        char* block = static_cast<char*>(MurkMemAlloc(static_cast<size_t>(value) + 1, kMemTagHttp, group.mId, group.mUserData));
        // Nothing has been changed yet, so the client goes on with its old buffer when the
        // allocation fails.
        if (block == nullptr) return -1;
        int32_t unread = client->mFill - client->mReadPosition;
        if (unread < 0) unread = 0;
        if (unread > value) unread = value;
        std::memcpy(block, client->mBuffer + client->mReadPosition, static_cast<size_t>(unread));
        MurkMemFree(client->mBuffer, kMemTagHttp, group.mId, group.mUserData);
        client->mBuffer = block;
        client->mBufferSize = value;
        client->mFill = unread;
        // The unread bytes were copied to the start of the new block, so both positions have to
        // follow.
        client->mReadPosition = 0;
        client->mOverflow = 0;
        return 0;
    }
    case FourCc("keep"):
        client->mKeepAlive = value;
        // Kept in two places because mKeepAlive is counted up with each request sent.
        client->mKeepAliveReset = value;
        return 0;
    case FourCc("pipe"): client->mPipelining = value != 0; return 0;
    case FourCc("pnxt"): client->mPipeNext = true; return 0;
    case FourCc("prxy"):
        NetText::CopyZ(client->mProxy, data != nullptr ? static_cast<const char*>(data) : "", sizeof(client->mProxy));
        return 0;
    case FourCc("rmax"): client->mRedirectLimit = value; return 0;
    case FourCc("rput"): client->mReusePost = value != 0; return 0;
    case FourCc("spam"):
        client->mVerbosity = value;
        return ProtoTls::Control(client->mSsl, selector, value, value2, data);
    case FourCc("time"): client->mTimeout = value; return 0;
    // Zero or a negative value brings back the default of 60000, so the overall deadline cannot be
    // switched off.
    case FourCc("tmax"): client->mRequestTimeout = value > 0 ? value : kDefaultRequestTimeoutMs; return 0;
    default: return ProtoTls::Control(client->mSsl, selector, value, value2, data);
    }
}

// Copies the value of the first header line with this name and returns 0, or -1 when it is absent
// or does not fit. With a null buffer it returns the size needed, closing zero included. The end
// pointer is set to the line break behind the value, where a search for another such line can
// start.
int32_t GetHeaderValue(Client* client, const char* header, const char* name, char* buffer, int32_t size, const char** end) {
    if (header == nullptr || name == nullptr) return -1;
    const char* value = FindHeader(header, name);
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (value == nullptr) return -1;
    // Gather the value, its continuation lines folded in.
    int32_t length = 0;
    int32_t prefix = 0;
    const bool location = client != nullptr && Zazi::StdC::Stricmp(name, "location") == 0;
    char lead[kHostSize + 48] = {};
    if (location) {
        const char* lineEnd = std::strpbrk(value, "\r\n");
        const size_t lineLength = lineEnd != nullptr ? static_cast<size_t>(lineEnd - value) : std::strlen(value);
        // The search is limited to this line, so an address in a later header does not make a
        // relative location look absolute.
        const bool absolute = memmem(value, lineLength, "://", 3) != nullptr;
        if (!absolute) {
            const char* scheme = client->mSecure ? "https" : "http";
            if (client->mPort == 80 || (client->mPort == 443 && client->mSecure)) {
                prefix = NetText::Format(lead, sizeof(lead), "%s://%s", scheme, client->mHost);
            } else {
                prefix = NetText::Format(lead, sizeof(lead), "%s://%s:%d", scheme, client->mHost, client->mPort);
            }
            if (*value != '/') prefix = NetText::AppendZ(lead, "/", sizeof(lead));
        }
    }
    const char* at = value;
    auto put = [&](char c) {
        // Writes behind the room kept for the prefix and stops at the end of the buffer, while the
        // length goes on counting so that an overlong value is noticed.
        if (buffer != nullptr && prefix + length < size - 1) buffer[prefix + length] = c;
        ++length;
    };
    while (*at != '\0') {
        if (*at == '\r' || *at == '\n') {
            const char* next = at;
            if (*next == '\r') ++next;
            if (*next == '\n') ++next;
            // A line that starts with a blank continues the value. The break and the blanks are
            // dropped, so "ab" and a continued " cd" join to "abcd".
            if (IsBlank(*next)) {
                while (IsBlank(*next)) ++next;
                at = next;
                continue;
            }
            break;
        }
        put(*at++);
    }
    if (end != nullptr) *end = at;
    if (buffer == nullptr) return prefix + length + 1;
    if (prefix + length >= size) {
        // Emptied so that a caller who ignores the result does not use half a value.
        if (size > 0) buffer[0] = '\0';
        return -1;
    }
    // The prefix goes in last, into the gap left for it. For other names it is 0 bytes long.
    std::memcpy(buffer, lead, static_cast<size_t>(prefix));
    buffer[prefix + length] = '\0';
    return 0;
}

// Skips the first word, whatever it is, and reads the number behind it: "HTTP/1.1 200 OK" gives
// 200. Anything but three digits followed by a blank or the end of the line gives -1.
int32_t ParseStatusCode(const char* header) {
    const char* at = header;
    while (*at != '\0' && !IsBlank(*at) && *at != '\r' && *at != '\n') ++at;
    while (IsBlank(*at)) ++at;
    int32_t code = 0;
    int32_t digits = 0;
    // Reading up to four digits is enough to tell a number that is too long from one of three.
    for (; *at >= '0' && *at <= '9' && digits < 4; ++at, ++digits) code = code * 10 + (*at - '0');
    // Exactly three digits: "20000" is not 2000 nor 200.
    if (digits != 3) return -1;
    if (*at != '\0' && !IsBlank(*at) && *at != '\r' && *at != '\n') return -1;
    return code;
}

const char* ParseUrl(const char* url, char* scheme, int32_t schemeSize, char* host, int32_t hostSize, int32_t* port,
                     bool* secure, bool* portGiven) {
    if (schemeSize > 0) scheme[0] = '\0';
    if (hostSize > 0) host[0] = '\0';
    *port = 0;
    *secure = false;
    *portGiven = false;
    if (url == nullptr) return "";
    while (IsBlank(*url)) ++url;
    const char* run = url;
    while ((*run >= 'a' && *run <= 'z') || (*run >= 'A' && *run <= 'Z') || (*run >= '0' && *run <= '9') || *run == '+' ||
           *run == '-' || *run == '.') {
        ++run;
    }
    // The limit of 31 characters matches the 32-byte scheme arrays of the callers.
    if (*run == ':' && run > url && run - url <= 31) {
        NetText::CopyRangeZ(scheme, schemeSize, url, static_cast<int32_t>(run - url));
        url = run + 1;
    }
    *secure = Zazi::StdC::Stricmp(scheme, "https") == 0;
    while (IsBlank(*url)) ++url;
    if (url[0] == '/' && url[1] == '/') url += 2;
    int32_t length = 0;
    while (*url != '\0' && !IsBlank(*url) && *url != '/' && *url != ':' && *url != '?') {
        if (length < hostSize - 1) host[length++] = *url;
        ++url;
    }
    if (hostSize > 0) host[length < hostSize ? length : hostSize - 1] = '\0';
    if (*url == ':') {
        ++url;
        int32_t value = 0;
        while (*url >= '0' && *url <= '9') {
            // Stops growing at six digits, so a long run of digits cannot overflow, while the loop
            // still skips all of them.
            if (value < 100000) value = value * 10 + (*url - '0');
            ++url;
        }
        // A port of 0 or above 65535 counts as not given, and the scheme's default is used below.
        if (value > 0 && value <= 65535) {
            *port = value;
            *portGiven = true;
        }
    }
    if (*port == 0) *port = *secure ? 443 : 80;
    while (IsBlank(*url)) ++url;
    return url;
}

namespace {

// Appends the prefix as it is and the value percent-encoded, and returns the new length of the
// text. "a b-c" becomes "a%20b-c", or "a%20b%2Dc" in strict form. Bytes outside ASCII are encoded
// one by one.
int32_t AppendEscaped(char* buffer, int32_t size, const char* prefix, const char* value, bool strict) {
    static const char kHex[] = "0123456789ABCDEF";
    int32_t length = static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(size)));
    // Without a zero within size there is no text to append to, so the buffer is left untouched.
    if (length >= size) return length;
    length = NetText::AppendZ(buffer, prefix != nullptr ? prefix : "", size);
    for (const char* at = value != nullptr ? value : ""; *at != '\0' && length < size - 1; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (!strict && (c == '-' || c == '.'));
        if (plain) {
            buffer[length++] = static_cast<char>(c);
        } else {
            // An escape takes three characters and the closing zero one more. The text ends before
            // an escape that does not fit, so it never holds half of one.
            if (size - length < 4) break;
            buffer[length++] = '%';
            buffer[length++] = kHex[c >> 4];
            buffer[length++] = kHex[c & 15];
        }
    }
    buffer[length] = '\0';
    return length;
}

} // namespace

int32_t AppendQueryText(char* buffer, int32_t size, const char* prefix, const char* value) {
    return AppendEscaped(buffer, size, prefix, value, false);
}

int32_t AppendQueryTextStrict(char* buffer, int32_t size, const char* prefix, const char* value) {
    return AppendEscaped(buffer, size, prefix, value, true);
}

int32_t AppendQueryInt(char* buffer, int32_t size, const char* prefix, int32_t number) {
    // The longest number, -2147483648, takes 11 characters and the zero.
    char text[16];
    NetText::Format(text, sizeof(text), "%d", number);
    NetText::AppendZ(buffer, prefix != nullptr ? prefix : "", size);
    return NetText::AppendZ(buffer, text, size);
}

int32_t SetCACert(const uint8_t* data, int32_t length) { return ProtoTls::SetCACert(data, length); }

void ClearCACerts() { ProtoTls::ClearCACerts(); }

} // namespace Zazi::Net::ProtoHttp
