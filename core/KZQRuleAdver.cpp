// The start-advert picture cache: one picture, downloaded after sign-in and kept as a PNG file so
// that the next launch's splash never waits for the network.
#include "core/KZQRule.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/net/HttpClient.h"

#include <system_error>

namespace vuvar {

namespace {
const char* const kAdverStart = "KZQ_adverStart";
const char* const kAdverTime = "KZQ_adverTime";

std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }
} // namespace

OptString KZQRule::adverStartUrl() { return platform::UserDefaults::standard().stringForKey(kAdverStart); }
void KZQRule::setAdverStartUrl(const OptString& v) { platform::UserDefaults::standard().setString(kAdverStart, v); }
OptString KZQRule::adverTime() { return platform::UserDefaults::standard().stringForKey(kAdverTime); }
void KZQRule::setAdverTime(const OptString& v)
{
    if (v)
        platform::UserDefaults::standard().setString(kAdverTime, v);
}

std::filesystem::path KZQRule::componentPath() { return platform::appDataDir() / "Documents" / "AdverImages"; }

std::filesystem::path KZQRule::adverImagePathWithImageHash(const std::string& name)
{
    return componentPath() / (name + ".png");
}

std::string KZQRule::adverImageName(const std::string& addressWithoutQuery)
{
    return platform::md5Hex(addressWithoutQuery);
}

void KZQRule::saveAdverImageWithAdverImageUrl(const OptString& url)
{
    if (!url || url->empty())
        return;
    const std::string base = withoutQuery(*url);
    const std::string name = adverImageName(base);
    const auto path = adverImagePathWithImageHash(name);
    std::error_code ec;
    // Already taken care of, unless its file has gone or cannot be read: then fetch it again.
    if (adverStartUrl() == base && adverImage())
        return;
    std::filesystem::create_directories(componentPath(), ec);
    if (std::filesystem::exists(path, ec) && platform::Image::fromFile(path)) {
        setAdverStartUrl(base);
        return;
    }
    // The download starts from a background queue; its completion, which writes the file and
    // then records the address, runs on the main thread.
    const std::string full = *url;
    platform::DispatchQueue::global().async([full, base, path] {
        platform::DispatchQueue::main().async([full, base, path] {
            platform::HttpRequest request;
            request.url = full;
            request.expectJson = false;
            request.timeout = platform::Duration(60);
            platform::HttpClient::shared().send(std::move(request), [base, path](const platform::HttpResponse& r) {
                if (!r.ok())
                    return;
                auto image = platform::Image::decode(r.body);
                if (!image)
                    return;
                std::string png = image->pngData();
                if (png.empty() || !platform::writeFileAtomically(path, png))
                    return;
                setAdverStartUrl(base);
            });
        });
    });
}

std::shared_ptr<platform::Image> KZQRule::adverImage() const
{
    auto stored = adverStartUrl();
    if (!stored || stored->empty())
        return nullptr;
    return platform::Image::fromFile(adverImagePathWithImageHash(adverImageName(*stored)));
}

} // namespace vuvar
