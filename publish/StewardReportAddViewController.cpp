/*
 * Configures the shared publish form for a steward report and fills its send request. The
 * constructor hands the base form its bar title, picture hint, a minimum of one picture, the
 * message for each failed check and the success text. sendForm copies the form's title, text,
 * picture keys and chosen community ids into a ReqStewardReportSend and posts it to the
 * report-send address through the base form's send.
 */
#include "publish/StewardReportAddViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/PublishBeans.h"

namespace vuvar {

std::shared_ptr<StewardReportAddViewController> StewardReportAddViewController::create() {
    return platform::make<StewardReportAddViewController>();
}

StewardReportAddViewController::StewardReportAddViewController(platform::CreateKey key)
    : PublishFormViewController(key, {.barTitle = "发布管家报告",
                                      .pictureHint = "至少上传一张图片",
                                      .minimumPictures = 1,
                                      .checks = {{Check::community, "请选择小区"},
                                                 {Check::title, "请输入标题"},
                                                 {Check::content, "请输入内容"},
                                                 {Check::tooFewPictures, "必须上传一张图片!"},
                                                 {Check::tooManyPictures, "图片数量过多!9张！"}},
                                      .successText = "发表成功！"}) {}

void StewardReportAddViewController::sendForm() {
    ReqStewardReportSend bean;
    bean.title = titleText();
    bean.content = contentText();
    bean.reportImgKeys = pictureKeys();
    bean.communityIds = communityIds();
    send(KZQAPIUrl::urlForStewardReporSend(), bean);
}

} // namespace vuvar
