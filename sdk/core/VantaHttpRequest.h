#pragma once
// One HTTP exchange of the SDK's network layer: the request a caller builds and hands to the
// network component, and the response the connection that runs it fills. The request keeps two
// time-outs: the one the caller asked for and the transport's own interval; when they differ the
// connection guards the exchange with a timer of its own.
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

enum VantaHttpMethod : int32_t {
    kVantaHttpGet = 0,
    kVantaHttpHead = 1,
    kVantaHttpPost = 2,
    kVantaHttpPut = 3,
    kVantaHttpDelete = 4,
};

// What the target file's existing copy does to a download.
enum VantaOverwritePolicy : int32_t {
    kVantaOverwriteAppend = 1,          // continue at the end of the temporary download file
    kVantaOverwriteSkipNotNewer = 2,    // keep a target not older than the answer's Last-Modified
    kVantaOverwriteSkipSameSize = 4,    // keep a target of the announced length
};

using VantaHttpHeaders = std::map<std::string, std::string>;
using VantaBytes = std::vector<uint8_t>;

class VantaHttpRequest final : public VantaLogSource {
public:
    static constexpr double kDefaultTimeout = 30.0;

    VantaHttpRequest();
    explicit VantaHttpRequest(std::string url);
    static std::shared_ptr<VantaHttpRequest> requestWithURL(const std::string& url);

    const char* getLogSourceTitle() const override { return "Network"; }

    const std::string& url() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    // GET for a method text outside the table, after a fatal line.
    VantaHttpMethod method() const;
    // A value outside the table leaves the method as it was, after a fatal line.
    void setMethod(int32_t method);
    // The transport's own method text.
    const std::string& methodText() const { return m_methodText; }
    void setMethodText(const std::string& text) { m_methodText = text; }
    const VantaBytes& data() const { return m_data; }
    void setData(VantaBytes data) { m_data = std::move(data); }
    const VantaHttpHeaders& headers() const { return m_headers; }
    void setHeaders(VantaHttpHeaders headers) { m_headers = std::move(headers); }
    double timeout() const { return m_timeout; }
    // Both the asked time-out and the transport's interval.
    void setTimeout(double seconds) {
        m_timeout = seconds;
        m_systemTimeout = seconds;
    }
    double systemTimeout() const { return m_systemTimeout; }
    void setSystemTimeout(double seconds) { m_systemTimeout = seconds; }
    // 1: always ask the server, whatever is cached.
    int32_t cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(int32_t policy) { m_cachePolicy = policy; }
    const std::optional<std::string>& targetFilePath() const { return m_targetFilePath; }
    void setTargetFilePath(std::optional<std::string> path) { m_targetFilePath = std::move(path); }
    bool hasTargetFile() const { return m_targetFilePath && !m_targetFilePath->empty(); }
    int32_t overwritePolicy() const { return m_overwritePolicy; }
    void setOverwritePolicy(int32_t policy) { m_overwritePolicy = policy; }
    bool runInBackground() const { return m_runInBackground; }
    void setRunInBackground(bool background) { m_runInBackground = background; }

    static const char* methodName(int32_t method);

private:
    std::string m_url;
    std::string m_methodText = "GET";
    VantaBytes m_data;
    VantaHttpHeaders m_headers;
    double m_systemTimeout = kDefaultTimeout;
    int32_t m_cachePolicy = 1;
    std::optional<std::string> m_targetFilePath;
    int32_t m_overwritePolicy = 0;
    double m_timeout = kDefaultTimeout;
    bool m_runInBackground = false;
};

// What callers read once the exchange has completed.
class VantaHttpResponse {
public:
    virtual ~VantaHttpResponse() = default;
    virtual bool isCompleted() const = 0;
    virtual std::optional<std::string> url() const = 0;
    virtual int32_t statusCode() const = 0;
    virtual VantaHttpHeaders headers() const = 0;
    virtual int64_t expectedContentLength() const = 0;
    virtual int64_t downloadedContentLength() const = 0;
    virtual std::optional<std::chrono::system_clock::time_point> lastModified() const = 0;
    virtual const VantaBytes& data() const = 0;
    virtual std::shared_ptr<const VantaError> error() const = 0;
};

// The transport's answer once its headers are in.
struct VantaSystemResponse {
    std::string mUrl;
    int32_t mStatusCode = 0;
    VantaHttpHeaders mHeaders;  // names as sent
    int64_t mExpectedContentLength = -1;  // negative when unknown
    // The value of a header, its name compared without case.
    std::optional<std::string> header(const std::string& name) const;
};

class VantaHttpResponseImpl final : public VantaHttpResponse {
public:
    bool isCompleted() const override { return m_isCompleted; }
    std::optional<std::string> url() const override;
    int32_t statusCode() const override { return m_systemResponse ? m_systemResponse->mStatusCode : 0; }
    VantaHttpHeaders headers() const override { return m_systemResponse ? m_systemResponse->mHeaders : VantaHttpHeaders{}; }
    int64_t expectedContentLength() const override { return m_systemResponse ? m_systemResponse->mExpectedContentLength : 0; }
    int64_t downloadedContentLength() const override { return m_downloadedContentLength; }
    std::optional<std::chrono::system_clock::time_point> lastModified() const override { return m_lastModified; }
    const VantaBytes& data() const override { return m_data; }
    std::shared_ptr<const VantaError> error() const override { return m_error; }

    void setIsCompleted(bool completed) { m_isCompleted = completed; }
    const std::optional<VantaSystemResponse>& systemResponse() const { return m_systemResponse; }
    void setSystemResponse(std::optional<VantaSystemResponse> response) { m_systemResponse = std::move(response); }
    void setDownloadedContentLength(int64_t length) { m_downloadedContentLength = length; }
    void setLastModified(std::optional<std::chrono::system_clock::time_point> date) { m_lastModified = date; }
    VantaBytes& mutableData() { return m_data; }
    void setData(VantaBytes data) { m_data = std::move(data); }
    void setError(std::shared_ptr<const VantaError> error) { m_error = std::move(error); }

private:
    bool m_isCompleted = false;
    std::optional<VantaSystemResponse> m_systemResponse;
    int64_t m_downloadedContentLength = 0;
    std::optional<std::chrono::system_clock::time_point> m_lastModified;
    VantaBytes m_data;
    std::shared_ptr<const VantaError> m_error;
};

} // namespace Zazi::Vanta
