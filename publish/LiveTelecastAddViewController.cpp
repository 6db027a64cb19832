/*
 * Sets up the live-room news form on the shared publish form: no title row, at least one picture,
 * and its own checks and texts. On sending, it packs the form's text, picture keys and chosen
 * communities into a live-telecast request and sends it to the live-news publish address.
 */
#include "publish/LiveTelecastAddViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/PublishBeans.h"

namespace vuvar {

std::shared_ptr<LiveTelecastAddViewController> LiveTelecastAddViewController::create() {
    return platform::make<LiveTelecastAddViewController>();
}

// The missing picture is checked last, after the communities.
LiveTelecastAddViewController::LiveTelecastAddViewController(platform::CreateKey key)
    : PublishFormViewController(key, {.barTitle = "发布新闻",
                                      .titleRow = false,
                                      .pictureHint = "上传图片",
                                      .minimumPictures = 1,
                                      .checks = {{Check::content, "请输入内容"},
                                                 {Check::tooManyPictures, "图片数量过多!9张！"},
                                                 {Check::community, "请选择小区"},
                                                 {Check::tooFewPictures, "请至少上传一张图片!"}},
                                      .successText = "发表成功！"}) {}

void LiveTelecastAddViewController::sendForm() {
    // Each field of the request comes straight from the form's getters.
    ReqLiveTelecastSend bean;
    bean.content = contentText();
    bean.liveroomImgKeys = pictureKeys();
    bean.communityIds = communityIds();
    send(KZQAPIUrl::urlForLiveNewsPublish(), bean);
}

} // namespace vuvar
