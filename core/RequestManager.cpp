#include "core/RequestManager.h"

#include "core/ConnectKeyFetch.h"
#include "core/KZQAPIUrl.h"
#include "core/QuorvelAppSignatureMd5.h"
#include "core/RunSession.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Strings.h"
#include "platform/net/UrlCodec.h"
#include "platform/ui/Device.h"

#include <charconv>
#include <cmath>
#include <limits>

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

// The reply's code: absent or null reads as 0, a number as its integer value, a text of digits
// (blanks around it allowed) as its value. nullopt for what cannot be an integer code: a number
// outside the 64-bit range, any other text, a boolean, array or object.
std::optional<std::int64_t> replyCode(const Json& reply) {
    auto it = reply.find("code");
    if (it == reply.end() || it->is_null()) return 0;
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        // Only a value inside [-2^63, 2^63) converts without undefined behaviour.
        constexpr double kLimit = 9223372036854775808.0;
        double d = it->get<double>();
        if (!std::isfinite(d) || d < -kLimit || d >= kLimit) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (it->is_string()) {
        std::string_view text = it->get_ref<const std::string&>();
        const auto first = text.find_first_not_of(" \t\r\n");
        const auto last = text.find_last_not_of(" \t\r\n");
        if (first == std::string_view::npos) return std::nullopt;
        text = text.substr(first, last - first + 1);
        if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// The reply's msg_cn for people: a text as it is; absent or null stays absent; any other kind of
// value would show as nothing, so it becomes the neutral failure text.
Message replyMessage(const Json& reply) {
    auto it = reply.find("msg_cn");
    if (it == reply.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return platform::Bundle::main().localizedString("alert_failure");
}

double g_defaultTimeInterval = 45.0;

} // namespace

void RequestManager::setDefaultTimeInterval(double seconds) {
    g_defaultTimeInterval = seconds;
}
double RequestManager::defaultTimeInterval() {
    return g_defaultTimeInterval;
}

std::shared_ptr<RequestManager> RequestManager::create(std::int32_t type, const std::string& url,
                                                       Json parameters, RequestBlocks blocks) {
    auto request = platform::make<RequestManager>();
    request->m_type = type;
    request->m_mUrl = url;
    request->m_parameters = std::move(parameters);
    request->m_manager = &platform::HttpClient::shared();
    request->m_timeInterval = g_defaultTimeInterval;
    request->m_blocks = std::move(blocks);
    return request;
}

std::shared_ptr<RequestManager>
RequestManager::requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                                OldSuccessBlock successBlock, OldNodataBlock nodataBlock,
                                OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock) {
    auto request = create(type, url, parameters, {.netError = std::move(netErrorBlock)});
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
    auto fresh = create(type, oldUrl, parameters, {});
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
    // Base and query of the method URL; the query's first pair becomes a form field.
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

    // The session parts, while a connect key is held.
    const auto key = RunSession::shared().connectInfo();
    m_signedWith = key;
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

    // The parameters with the held access token.
    Json params = parameters.is_object() ? parameters : Json::object();
    if (const auto& token = RunSession::shared().accessToken()) params["accessToken"] = *token;

    // The JSON text: sorted, compact, every "/" written "\/".
    std::optional<std::string> json;
    if (auto written = KZQAPIUrl::objectToJsonString(params))
        if (auto sorted = sortParamsJson(written)) json = platform::replaceAll(*sorted, "/", "\\/");
    m_paramsWritten = json.has_value();

    // Signing text and signature.
    std::string signing = query;
    if (json) signing += "&params=" + platform::base64Encode(*json);
    if (key) {
        std::string sign =
            QuorvelAppSignatureMd5::sign_andQueryString(key->session_secret.value_or(""), signing);
        query += "&sign=" + sign;
        form.emplace_back("sign", sign);
    }

    // The params part.
    if (json) {
        query += "&params=" + platform::percentEscape(*json, "-._~?");
        form.emplace_back("params", *json);
    }

    // The form goes with the body; the address carries the query.
    m_postParameters = std::move(form);
    return base + "?" + query;
}

std::shared_ptr<platform::HttpOperation> RequestManager::startRequest() {
    platform::assertMainThread("RequestManager::startRequest");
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
    // Cancelling stops the transfer and reports the cancellation once to the network-error block,
    // as any other transport failure. The completion keeps the request alive until its reply.
    auto transfer = std::make_shared<std::shared_ptr<platform::HttpOperation>>();
    auto operation = platform::OnceOperation::create([self = shared_from_this(), transfer] {
        if (*transfer) (*transfer)->cancel();
        platform::RunLoop::main().post([self] {
            platform::HttpResponse r;
            r.error = platform::HttpError::cancelled();
            self->handleReply(std::move(r));
        });
    });
    auto reply = [self = shared_from_this(),
                  weak = std::weak_ptr<platform::OnceOperation>(operation)](platform::HttpResponse&& r) {
        // A caller that let go of the operation still hears the reply.
        if (auto op = weak.lock(); op && !op->finish()) return;
        self->handleReply(std::move(r));
    };
    if (!m_paramsWritten) {
        platform::HttpResponse unsent;
        unsent.error = {platform::HttpError::Kind::Other,
                        "the request's parameters cannot be written as JSON"};
        platform::RunLoop::main().post(
            [reply = std::move(reply), unsent = std::move(unsent)]() mutable { reply(std::move(unsent)); });
        return operation;
    }
    *transfer = m_manager->send(std::move(http), std::move(reply));
    return operation;
}

void RequestManager::handleReply(platform::HttpResponse&& response) {
    if (!response.ok() || !response.json.is_object()) {
        platform::HttpError error = response.error;
        if (response.ok()) {
            error.kind = platform::HttpError::Kind::Parse;
            error.message = "reply is not a JSON object";
        }
        if (m_blocks.netError) m_blocks.netError(error);
        return;
    }
    Json& reply = response.json;
    const auto code = replyCode(reply);
    if (!code) {
        if (m_blocks.netError)
            m_blocks.netError({platform::HttpError::Kind::Parse, "reply code is not an integer"});
        return;
    }
    const Message msg = replyMessage(reply);
    // Taken out of the reply, not copied: a list of many rows goes to its block as it was parsed.
    Json data;
    if (auto it = reply.find("data"); it != reply.end()) data = std::move(*it);
    // The server no longer knows the key this request was signed with: drop it at once (unless a
    // newer one has come meanwhile), so the next request fetches a key instead of failing alike.
    if (ConnectKeyFetch::isKeyRefusal(*code) && m_signedWith &&
        RunSession::shared().connectInfo() == m_signedWith)
        ConnectKeyFetch::forgetKey();

    if (m_old) {
        if (*code != 0) {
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
    if (*code != 0) {
        if (m_blocks.dataError) m_blocks.dataError(*code, msg);
    } else if (m_blocks.success) {
        m_blocks.success(std::move(data), msg);
    }
}

} // namespace vuvar
