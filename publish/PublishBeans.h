#pragma once
// What the four publishing forms send: the communities as their identifiers joined by ","
// ("12,7"), the texts as typed and, in the forms with pictures, one picture key per upload hash in
// strip order (an ImageModel with only its imageUrl, so each goes out as {"imageUrl": hash}).
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct ReqStewardReportSend {
    std::string communityIds;
    std::string content;
    std::vector<ImageModel> reportImgKeys;
    std::string title;

    static constexpr auto fields() {
        return std::tuple{platform::field("communityIds", &ReqStewardReportSend::communityIds),
                          platform::field("content", &ReqStewardReportSend::content),
                          platform::field("reportImgKeys", &ReqStewardReportSend::reportImgKeys),
                          platform::field("title", &ReqStewardReportSend::title)};
    }
};

struct ReqCommunityNoticeSend {
    std::string communityIds;
    std::string content;
    // The start of the content the list shows (whole characters only).
    std::string contentThumb;
    std::string title;

    static constexpr auto fields() {
        return std::tuple{platform::field("communityIds", &ReqCommunityNoticeSend::communityIds),
                          platform::field("content", &ReqCommunityNoticeSend::content),
                          platform::field("contentThumb", &ReqCommunityNoticeSend::contentThumb),
                          platform::field("title", &ReqCommunityNoticeSend::title)};
    }
};

struct ReqCommunityWindowSend {
    std::string communityIds;
    std::string content;
    std::vector<ImageModel> homeviewImgKeys;
    std::string title;

    static constexpr auto fields() {
        return std::tuple{platform::field("communityIds", &ReqCommunityWindowSend::communityIds),
                          platform::field("content", &ReqCommunityWindowSend::content),
                          platform::field("homeviewImgKeys", &ReqCommunityWindowSend::homeviewImgKeys),
                          platform::field("title", &ReqCommunityWindowSend::title)};
    }
};

struct ReqLiveTelecastSend {
    std::string communityIds;
    std::string content;
    std::vector<ImageModel> liveroomImgKeys;
    // The news has no title: always sent, empty.
    std::optional<std::string> title = std::string();

    static constexpr auto fields() {
        return std::tuple{platform::field("communityIds", &ReqLiveTelecastSend::communityIds),
                          platform::field("content", &ReqLiveTelecastSend::content),
                          platform::field("liveroomImgKeys", &ReqLiveTelecastSend::liveroomImgKeys),
                          platform::field("title", &ReqLiveTelecastSend::title)};
    }
};

} // namespace vuvar
