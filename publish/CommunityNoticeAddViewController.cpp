/*
 * Sends the management-notice form. The constructor gives the base form its bar title, its ordered
 * checks with their prompts, and its success text. sendForm packs the content, a preview cut from
 * it, the title and the chosen community ids into one request. The preview is cut in UTF-16 units
 * through ICU, so it matches the 32-unit limit that the header states.
 */
#include "publish/CommunityNoticeAddViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/PublishBeans.h"

#include <unicode/unistr.h>

namespace vuvar {

std::shared_ptr<CommunityNoticeAddViewController> CommunityNoticeAddViewController::create() {
    return platform::make<CommunityNoticeAddViewController>();
}

// The texts are checked before the communities.
CommunityNoticeAddViewController::CommunityNoticeAddViewController(platform::CreateKey key)
    : PublishFormViewController(key, {.barTitle = "发布公示",
                                      .checks = {{Check::title, "请输入标题"},
                                                 {Check::content, "请输入内容"},
                                                 {Check::community, "请选择小区"}},
                                      .successText = "发布成功！"}) {}

std::string CommunityNoticeAddViewController::contentThumbOf(const std::string& content) {
    const auto text = icu::UnicodeString::fromUTF8(content);
    // Content of 32 units or fewer goes out as the preview byte for byte.
    if (text.length() <= kThumbLength) return content;
    // A character of two units whose first unit is the last one that fits stays out whole.
    const int32_t end = text.getChar32Start(kThumbLength);
    std::string thumb;
    // For example, with 40 units where units 31 and 32 form one emoji, getChar32Start(32) gives
    // 31. The preview is then 31 units long and leaves the emoji out.
    text.tempSubString(0, end).toUTF8String(thumb);
    return thumb;
}

void CommunityNoticeAddViewController::sendForm() {
    ReqCommunityNoticeSend bean;
    bean.content = contentText();
    bean.contentThumb = contentThumbOf(bean.content);
    bean.title = titleText();
    bean.communityIds = communityIds();
    send(KZQAPIUrl::urlForCommunityNoticePublish(), bean);
}

} // namespace vuvar
