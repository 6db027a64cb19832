/*
 * Photo-publishing form built on PublishFormViewController. The constructor sets up the bar title,
 * the field label, the picture hint and the message for each failed check, with at least 3
 * pictures required. When the base form is ready to submit, it calls sendForm. sendForm collects
 * the entered title, content, picture keys and chosen communities into a ReqCommunityWindowSend
 * request and posts it to the community home-view send address. The base class shows successText
 * after a successful send.
 */
#include "publish/CommunityWindowAddViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/PublishBeans.h"

namespace vuvar {

std::shared_ptr<CommunityWindowAddViewController> CommunityWindowAddViewController::create() {
    return platform::make<CommunityWindowAddViewController>();
}

CommunityWindowAddViewController::CommunityWindowAddViewController(platform::CreateKey key)
    : PublishFormViewController(key, {.barTitle = "发布照片",
                                      .titleLabel = "照片名称",
                                      .pictureHint = "至少上传三张图片",
                                      .minimumPictures = 3,
                                      .checks = {{Check::title, "请输入标题"},
                                                 {Check::content, "请输入内容"},
                                                 {Check::tooFewPictures, "必须上传三张图片!"},
                                                 {Check::tooManyPictures, "图片数量过多!9张！"},
                                                 {Check::community, "请选择小区"}},
                                      .successText = "发布成功！"}) {}

void CommunityWindowAddViewController::sendForm() {
    ReqCommunityWindowSend bean;
    bean.title = titleText();
    bean.content = contentText();
    bean.homeviewImgKeys = pictureKeys();
    bean.communityIds = communityIds();
    // Sending and its result are left to the base class's send.
    send(KZQAPIUrl::urlForCommunityHomeViewSend(), bean);
}

} // namespace vuvar
