#pragma once
// One call of the server: an HTTP GET or POST of one service method with its parameters, signed
// while a connect key is held, whose reply reaches exactly one of three result blocks.
//
// Reading a reply: `code` absent or null reads as 0, a number or a text of digits as its integer
// value; a code that cannot be an integer (outside the 64-bit range, any other text, a boolean,
// array or object) makes the reply malformed, a transport error of kind Parse. `msg_cn` is passed
// on when it is a text, stays absent when absent or null, and any other kind of value becomes the
// string table's neutral failure text. A code of 1101 or 1103 drops the held connect key when it is
// the key the request was signed with (ConnectKeyFetch::forgetKey). Main thread only.
#include "core/AuthorityConnect.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/ModelMapper.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vuvar {

using platform::Json;
using Message = std::optional<std::string>;

// The reply's data as it stands (null when absent) and its msg_cn. The data is handed over: a block
// may keep it by moving it (a list of many rows), one that only reads it takes it as `const Json&`.
using RequestSuccessBlock = std::function<void(Json&& data, const Message& msg)>;
// The reply's code (not 0) and its msg_cn.
using RequestDataErrorBlock = std::function<void(std::int64_t code, const Message& msg)>;
// The transport error.
using RequestNetErrorBlock = std::function<void(const platform::HttpError& error)>;

// The three result blocks of one request, passed whole; any of them may be empty. Call sites name
// the ones they give: `{.success = ..., .dataError = ...}`.
struct RequestBlocks {
    RequestSuccessBlock success;
    RequestDataErrorBlock dataError;
    RequestNetErrorBlock netError;
};

// The older form's blocks.
using OldSuccessBlock = std::function<void(const Json& data, const Message& msg)>;
using OldNodataBlock = std::function<void(const Json& data)>;
using OldErrorBlock = std::function<void(const Message& msg)>;

using FormFields = std::vector<std::pair<std::string, std::string>>;

class RequestManager : public std::enable_shared_from_this<RequestManager> {
  public:
    enum Type : std::int32_t { GET = 0, POST = 1 };

    // Creates a request without starting it (the base screen's queue and the upload use this).
    template <typename Bean>
    static std::shared_ptr<RequestManager> requestWithType(std::int32_t type, const std::string& url,
                                                           const Bean& objParams, RequestBlocks blocks) {
        return create(type, url, platform::toJson(objParams), std::move(blocks));
    }
    static std::shared_ptr<RequestManager> requestWithType(std::int32_t type, const std::string& url,
                                                           std::nullptr_t, RequestBlocks blocks) {
        return create(type, url, Json(), std::move(blocks));
    }
    template <typename Bean>
    static std::shared_ptr<RequestManager> getWithUrl(const std::string& url, const Bean& objParams,
                                                      RequestBlocks blocks) {
        return requestWithType(GET, url, objParams, std::move(blocks));
    }
    template <typename Bean>
    static std::shared_ptr<RequestManager> postWithUrl(const std::string& url, const Bean& objParams,
                                                       RequestBlocks blocks) {
        return requestWithType(POST, url, objParams, std::move(blocks));
    }

    // Creates the request and starts it at once (the base screen's one-off requests).
    template <typename Bean>
    static std::shared_ptr<RequestManager> requestParallelWithType(std::int32_t type, const std::string& url,
                                                                   const Bean& objParams,
                                                                   RequestBlocks blocks) {
        auto request = requestWithType(type, url, objParams, std::move(blocks));
        request->startRequest();
        return request;
    }
    template <typename Bean>
    static std::shared_ptr<RequestManager>
    requestParallelGetWithUrl(const std::string& url, const Bean& objParams, RequestBlocks blocks) {
        return requestParallelWithType(GET, url, objParams, std::move(blocks));
    }
    template <typename Bean>
    static std::shared_ptr<RequestManager>
    requestParallelPostWithUrl(const std::string& url, const Bean& objParams, RequestBlocks blocks) {
        return requestParallelWithType(POST, url, objParams, std::move(blocks));
    }

    // The older form: a parameters dictionary, four blocks, started at once.
    static std::shared_ptr<RequestManager>
    requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                    OldSuccessBlock successBlock, OldNodataBlock nodataBlock, OldErrorBlock errorBlock,
                    RequestNetErrorBlock netErrorBlock);

    // The GET URL a fresh request would build (offered to callers that only need the URL).
    static std::string classBuildParamsUrl(std::int32_t type, const std::string& oldUrl,
                                           const Json& parameters);

    // Stores type, method URL and parameters (a dictionary, or null for none) with the blocks.
    static std::shared_ptr<RequestManager> create(std::int32_t type, const std::string& url, Json parameters,
                                                  RequestBlocks blocks);

    explicit RequestManager(platform::CreateKey) {}

    // Builds the URL and form fields and sends the request; returns the HTTP operation, which the
    // caller may keep to cancel it, or nothing for a type other than GET or POST. A cancel before
    // the reply is reported once, later on the main loop, to the network-error block as a transport
    // error of kind Cancelled (the queue and the screens' one-off handlers pass it over). Parameters that
    // cannot be written as JSON (text that is not UTF-8, a number that is not finite) end the
    // request as a transport error, later, without sending it: sent without them it would also
    // lack the access token, and the server would take the steward for signed out.
    std::shared_ptr<platform::HttpOperation> startRequest();
    std::shared_ptr<platform::HttpOperation> request() { return startRequest(); }

    // Builds and returns the GET URL, and stores the POST form fields in postParameters; whether
    // the parameters could be written is paramsWritten() afterwards.
    std::string buildParamsUrl(std::int32_t type, const std::string& oldUrl, const Json& parameters);
    // Re-writes a JSON text compactly with sorted keys; nothing for an absent or unreadable text.
    static std::optional<std::string> sortParamsJson(const std::optional<std::string>& text);

    // The timeout given to requests made from now on (45 s unless a test shortens it).
    static void setDefaultTimeInterval(double seconds);
    static double defaultTimeInterval();

    const std::string& mUrl() const { return m_mUrl; }
    std::int32_t type() const { return m_type; }
    double timeInterval() const { return m_timeInterval; }
    const Json& parameters() const { return m_parameters; }
    const FormFields& postParameters() const { return m_postParameters; }
    const std::string& url() const { return m_url; }
    bool paramsWritten() const { return m_paramsWritten; }

  private:
    void handleReply(platform::HttpResponse&& response);

    std::string m_mUrl;
    std::int32_t m_type = GET;
    platform::HttpClient* m_manager = nullptr;
    double m_timeInterval = 45.0;
    Json m_parameters;
    FormFields m_postParameters;
    std::string m_url;
    std::vector<std::pair<std::string, std::string>> m_headers;
    // The connect key the last start signed with (none when it went unsigned).
    std::shared_ptr<AuthorityConnect> m_signedWith;
    bool m_paramsWritten = true;

    RequestBlocks m_blocks;
    // The older form's blocks; m_old marks that form.
    bool m_old = false;
    OldSuccessBlock m_oldSuccess;
    OldNodataBlock m_oldNodata;
    OldErrorBlock m_oldError;
};

} // namespace vuvar
