#pragma once
// The network library's HTTP/1.1 client over a plain or TLS stream connection: keep-alive,
// redirects, chunked bodies and pipelined GETs. One client carries one request at a time (or a
// short pipeline) in one buffer of fixed size, so a request allocates nothing; nothing blocks:
// the caller starts a request and polls Update and Recv.
//
// Safe by default where the wire would allow less: a redirect never goes from https to http,
// and a redirect to another origin (scheme, host or port) carries neither the extra header
// lines nor the custom-header callback's additions (they hold the caller's identity), nor does
// any later request of that chain. Every length, chunk size and header
// value from the peer is bounded by the buffer, and a response is framed strictly (one
// Content-Length of digits only, chunk sizes without junk, a three-digit status code) so that
// the client and a keep-alive peer never disagree about where an answer ends. Besides the idle
// time-out ('time', restarted by every byte) a whole request, its redirects and interim
// answers included, ends by its own deadline ('tmax', five minutes unless set).
#include <cstdint>

namespace Zazi::Net::ProtoHttp {

struct Client;

// Called while a request is formatted, after the library's header lines: the request text so
// far (terminated), the space left for the request, the body and its 64-bit length as two
// halves. A negative result aborts the request; 0 lets the library measure the text; a
// positive one is the new length of the request text.
using CustomHeaderCallback = int32_t (*)(Client* client, char* request, int32_t space, const char* body,
                                         uint32_t lengthLow, int32_t lengthHigh, void* userData);
// Called once per response header; the result is ignored.
using ReceiveHeaderCallback = int32_t (*)(Client* client, const char* header, uint32_t length, void* userData);

enum State : int32_t {
    kStateIdle = 0,
    kStateConnecting = 1,
    kStateSending = 2,
    kStateStatusLine = 3,
    kStateHeader = 4,
    kStateBody = 5,
    kStateDone = 6,
    kStateFailed = 7,
};

enum Kind : int32_t { kHead = 0, kGet = 1, kPost = 2, kPut = 3 };

enum RecvResult : int32_t {
    kRecvComplete = -1,
    kRecvFailed = -2,
    kRecvNoBodyYet = -3,
    kRecvHeadRequest = -4,
    kRecvBufferFull = -5,
    kRecvOverflow = -6,
};

// A client whose buffer holds at least 4096 bytes, or null.
Client* Create(int32_t bufferSize);
void Destroy(Client* client);
void SetCallback(Client* client, CustomHeaderCallback custom, ReceiveHeaderCallback receive, void* userData);

// A GET (or HEAD) of the URL; with pipelining on only queued, and a null URL sends the queue.
// 0, or a negative formatting error (-6 when the request does not fit).
int32_t Get(Client* client, const char* url, bool headOnly);
// A POST (PUT) of the body; a body with a length of 0 or less is measured as a string. The body
// bytes placed behind the header, or a negative formatting error.
int32_t Post(Client* client, const char* url, const char* body, uint32_t lengthLow, int32_t lengthHigh, bool put);
void Update(Client* client);
// Body bytes: a count, 0 nothing now, or a RecvResult.
int32_t Recv(Client* client, char* buffer, int32_t minimum, int32_t maximum);
// The whole body into the buffer (terminated): its length once complete, -3 while more comes,
// -5 when the buffer is full first, another negative Recv result as it is.
int32_t RecvAll(Client* client, char* buffer, int32_t size);
void Abort(Client* client);
// "tmax" answers the milliseconds left of the open request's whole deadline.
int32_t Status(Client* client, uint32_t selector, void* buffer, int32_t size);
int32_t Control(Client* client, uint32_t selector, int32_t value, int32_t value2, void* data);

// The value of the named header (case-insensitive, at the start of a line) in a header text:
// with a buffer 0, or -1 when missing or too long (the buffer is emptied); without one the
// value's length plus 1. With a client, "location" answers an absolute URL.
int32_t GetHeaderValue(Client* client, const char* header, const char* name, char* buffer, int32_t size,
                       const char** end);
// The status code after the first run of blanks of the status line, or -1.
int32_t ParseStatusCode(const char* header);
// Splits a URL: the scheme and host into their buffers, the port (default 80, or 443 when
// secure), whether it is secure and whether a port was given; returns the path and query.
const char* ParseUrl(const char* url, char* scheme, int32_t schemeSize, char* host, int32_t hostSize, int32_t* port,
                     bool* secure, bool* portGiven);
// Appends the prefix and the value, escaping as %XX every character the normal table refuses
// (letters, digits, '-' and '.' pass) or, strict, every one but letters and digits.
int32_t AppendQueryText(char* buffer, int32_t size, const char* prefix, const char* value);
int32_t AppendQueryTextStrict(char* buffer, int32_t size, const char* prefix, const char* value);
int32_t AppendQueryInt(char* buffer, int32_t size, const char* prefix, int32_t number);

// Certificates handed over by the game: each must verify against the CA store before it is
// trusted (nothing from data becomes an anchor unchecked). The CA store's result.
int32_t SetCACert(const uint8_t* data, int32_t length);
void ClearCACerts();

} // namespace Zazi::Net::ProtoHttp
