#include "core/RequestManager.h"

#include "core/KZQAPIUrl.h"
#include "core/QuorvelAppSignatureMd5.h"
#include "core/RunSession.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Strings.h"
#include "platform/net/UrlCodec.h"

namespace vuvar {

namespace {

// The application info every signed request carries: bundle identifier "_iOS_" short version.
std::string applicationInfo() {
    const auto& settings = platform::Settings::shared();
    return settings.string("app.bundleIdentifier") + "_iOS_" + settings.string("app.shortVersion");
}

bool hasElements(const Json& data) {
    if (data.is_null()) return false;
    if (data.is_array() || data.is_object()) return !data.empty();
    return true;
}

double g_defaultTimeInterval = 45.0;

} // namespace

// The operation a started request hands back. Cancelling it stops the transfer and reports the
// cancellation once to the network-error block, as any other transport failure.
class RequestManager::Operation final : public platform::HttpOperation {
  public:
    explicit Operation(std::shared_ptr<RequestManager> request) : m_request(std::move(request)) {}
    void cancel() override {
        if (m_finished || m_cancelled) return;
        m_cancelled = true;
        if (m_http) m_http->cancel();
        platform::RunLoop::main().post([request = m_request] {
            platform::HttpResponse r;
            r.error = {platform::HttpError::Kind::Cancelled, "cancelled"};
            request->handleReply(r);
        });
    }
    bool isFinished() const override { return m_finished; }
    bool isCancelled() const override { return m_cancelled; }

    std::shared_ptr<RequestManager> m_request;
    std::shared_ptr<platform::HttpOperation> m_http;
    bool m_finished = false;
    bool m_cancelled = false;
};

void RequestManager::setDefaultTimeInterval(double seconds) {
    g_defaultTimeInterval = seconds;
}
double RequestManager::defaultTimeInterval() {
    return g_defaultTimeInterval;
}

std::shared_ptr<RequestManager> RequestManager::create(std::int32_t type, const std::string& url,
                                                       Json parameters, RequestSuccessBlock success,
                                                       RequestDataErrorBlock errorBlock,
                                                       RequestNetErrorBlock netErrorBlock) {
    std::shared_ptr<RequestManager> request(new RequestManager());
    request->m_type = type;
    request->m_mUrl = url;
    request->m_parameters = std::move(parameters);
    request->m_manager = &platform::HttpClient::shared();
    request->m_timeInterval = g_defaultTimeInterval;
    request->m_success = std::move(success);
    request->m_dataError = std::move(errorBlock);
    request->m_netError = std::move(netErrorBlock);
    return request;
}

std::shared_ptr<RequestManager>
RequestManager::requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                                OldSuccessBlock successBlock, OldNodataBlock nodataBlock,
                                OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock) {
    auto request = create(type, url, parameters, nullptr, nullptr, std::move(netErrorBlock));
    request->m_old = true;
    request->m_oldSuccess = std::move(successBlock);
    request->m_oldNodata = std::move(nodataBlock);
    request->m_oldError = std::move(errorBlock);
    // The older client asks for JSON. Its POST body is form-encoded, so only a GET (which has
    // no body) declares a JSON content type: a form labelled as JSON would not be read.
    request->m_headers.emplace_back("Accept", "application/json");
    if (type == GET) request->m_headers.emplace_back("Content-Type", "application/json");
    request->startRequest();
    return request;
}

std::string RequestManager::classBuildParamsUrl(std::int32_t type, const std::string& oldUrl,
                                                const Json& parameters) {
    auto fresh = create(type, oldUrl, parameters, nullptr, nullptr, nullptr);
    return fresh->buildParamsUrl(type, oldUrl, parameters);
}

std::optional<std::string> RequestManager::sortParamsJson(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = platform::parseJson(*text);
    if (!parsed) return std::nullopt;
    // nlohmann keeps object members sorted by key and writes compactly; strings escape only
    // the quotation mark, the backslash and control characters, as the server expects.
    try {
        return parsed->dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string RequestManager::buildParamsUrl(std::int32_t /*type*/, const std::string& oldUrl,
                                           const Json& parameters) {
    // 1. Base and query of the method URL; the query's first pair becomes a form field.
    std::string base = oldUrl;
    std::string query;
    FormFields form;
    auto pieces = platform::split(oldUrl, "?");
    if (pieces.size() >= 2) {
        base = pieces[0];
        query = pieces[1];
    }
    if (!query.empty() && platform::contains(query, "=")) {
        auto kv = platform::split(query, "=");
        if (kv.size() >= 2) form.emplace_back(kv[0], kv[1]);
    }

    // 2-3. The session parts, while a connect key is held.
    const auto key = RunSession::shared().connectInfo();
    const std::string appInfo = applicationInfo();
    if (key) {
        std::string ver = key->ver.value_or("");
        std::string timestamp = platform::formatWhole(key->timestamp());
        std::string sessionKey = key->session_key.value_or("");
        query +=
            "&appInfo=" + appInfo + "&ver=" + ver + "&timestamp=" + timestamp + "&session_key=" + sessionKey;
        form.emplace_back("appInfo", appInfo);
        form.emplace_back("ver", ver);
        form.emplace_back("timestamp", timestamp);
        form.emplace_back("session_key", sessionKey);
    }

    // 4. The parameters with the held access token.
    Json params = parameters.is_object() ? parameters : Json::object();
    if (const auto& token = RunSession::shared().accessToken()) params["accessToken"] = *token;

    // 5. The JSON text: sorted, compact, every "/" written "\/".
    std::optional<std::string> json;
    if (auto written = KZQAPIUrl::objectToJsonString(params))
        if (auto sorted = sortParamsJson(written)) json = platform::replaceAll(*sorted, "/", "\\/");

    // 6-7. Signing text and signature.
    std::string signing = query;
    if (json) signing += "&params=" + platform::base64Encode(*json);
    if (key) {
        std::string sign =
            QuorvelAppSignatureMd5::sign_andQueryString(key->session_secret.value_or(""), signing);
        query += "&sign=" + sign;
        form.emplace_back("sign", sign);
    }

    // 8. The params part.
    if (json) {
        query += "&params=" + platform::percentEscape(*json, "-._~?");
        form.emplace_back("params", *json);
    }

    // 9.
    m_postParameters = std::move(form);
    return base + "?" + query;
}

std::shared_ptr<platform::HttpOperation> RequestManager::startRequest() {
    if (m_type != GET && m_type != POST) return nullptr;
    m_url = buildParamsUrl(m_type, m_mUrl, m_parameters);

    platform::HttpRequest http;
    http.timeout = platform::Duration(m_timeInterval);
    http.headers = m_headers;
    if (m_type == GET) {
        http.method = platform::HttpRequest::Method::Get;
        http.url = m_url;
    } else {
        http.method = platform::HttpRequest::Method::Post;
        http.url = m_mUrl;
        http.form = m_postParameters;
    }
    // The completion keeps the request alive until its reply arrives.
    auto operation = std::make_shared<Operation>(shared_from_this());
    std::weak_ptr<Operation> weakOperation = operation;
    operation->m_http = m_manager->send(
        std::move(http), [self = shared_from_this(), weakOperation](const platform::HttpResponse& r) {
            if (auto op = weakOperation.lock()) {
                if (op->m_cancelled) return;
                op->m_finished = true;
                op->m_request.reset();
            }
            self->handleReply(r);
        });
    return operation;
}

void RequestManager::handleReply(const platform::HttpResponse& response) {
    if (!response.ok() || !response.json.is_object()) {
        platform::HttpError error = response.error;
        if (response.ok()) {
            error.kind = platform::HttpError::Kind::Parse;
            error.message = "reply is not a JSON object";
        }
        if (m_netError) m_netError(error);
        return;
    }
    const Json& reply = response.json;
    Json data = reply.contains("data") ? reply["data"] : Json();
    std::int64_t code = 0;
    if (auto it = reply.find("code"); it != reply.end()) {
        if (it->is_number_integer())
            code = it->get<std::int64_t>();
        else if (it->is_number())
            code = static_cast<std::int64_t>(it->get<double>());
        else if (it->is_string())
            code = platform::intValue(it->get_ref<const std::string&>());
    }
    Message msg;
    if (auto it = reply.find("msg_cn"); it != reply.end()) msg = platform::jsonText(*it);

    if (m_old) {
        if (code != 0) {
            if (m_oldError) m_oldError(msg);
        } else if (hasElements(data)) {
            if (m_oldSuccess) m_oldSuccess(data, msg);
        } else {
            platform::RunLoop::main().post([self = shared_from_this(), data, msg] {
                if (self->m_oldSuccess) self->m_oldSuccess(data, msg);
                if (self->m_oldNodata) self->m_oldNodata(data);
            });
        }
        return;
    }
    if (code != 0) {
        if (m_dataError) m_dataError(code, msg);
    } else if (m_success) {
        m_success(data, msg);
    }
}

} // namespace vuvar
