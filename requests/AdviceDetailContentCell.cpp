/*
 * Lays out a text label with a picture grid below it, and computes the same row height statically
 * so a table can size a row before any cell shows the model. Both model setters go through show.
 * show measures the text, sizes the grid and places it under the text, and stores the text height
 * that layoutSubviews later uses for the label's frame.
 */
#include "requests/AdviceDetailContentCell.h"

#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <climits>

namespace vuvar {

namespace {

// Builds one grid item per image, in order, by constructing each Item from its ImageModel.
std::vector<PattemPictureView::Item> itemsOf(const std::vector<ImageModel>& images) {
    return {images.begin(), images.end()};
}

} // namespace

std::shared_ptr<AdviceDetailContentCell> AdviceDetailContentCell::create() {
    return platform::make<AdviceDetailContentCell>();
}

AdviceDetailContentCell::AdviceDetailContentCell(platform::CreateKey key) : TableViewCell(key) {
    initViews();
}

void AdviceDetailContentCell::initViews() {
    // Each view is made only once, so a second call adds no duplicate subviews.
    if (!m_contentLabel) {
        m_contentLabel = platform::Label::create();
        m_contentLabel->setFont(platform::Font::system(kFontSize));
        m_contentLabel->setTextColor(platform::Color::fromHex(0x555555));
        m_contentLabel->setNumberOfLines(0);
        contentView()->addSubview(m_contentLabel);
    }
    if (!m_pattemPicturesView) {
        m_pattemPicturesView = PattemPictureView::create();
        m_pattemPicturesView->setHidden(true);
        contentView()->addSubview(m_pattemPicturesView);
    }
}

double AdviceDetailContentCell::textHeight(const std::string& content) {
    // Measured at device width minus 20, which leaves the 10-point margins on both sides; the
    // height bound is unlimited.
    return NSStringCommon::getHeightWithFont(content, platform::Font::system(kFontSize),
                                             {UIDeviceCommon::deviceWidth() - 20, double(INT_MAX)});
}

double AdviceDetailContentCell::heightFor(const std::string& content, const std::vector<ImageModel>& images) {
    // Mirrors show's layout: for 36 points of text and a 100-point grid, 36 + 13 + 8 + 100 + 8 =
    // 165.
    return textHeight(content) + kTextTop + kGridGap +
           PattemPictureView::getPictureViewSize(itemsOf(images)).height + kBottom;
}

void AdviceDetailContentCell::show(const std::string& content, const std::vector<ImageModel>& images) {
    m_contentLabel->setText(content);
    m_textHeight = textHeight(content);
    const auto items = itemsOf(images);
    const auto size = PattemPictureView::getPictureViewSize(items);
    m_pattemPicturesView->setModelArr(items);
    m_pattemPicturesView->setFrame({10, m_textHeight + kTextTop + kGridGap, size.width, size.height});
    m_pattemPicturesView->setSuperVC(superVC());
    // With no images the grid stays hidden, though it still gets a frame.
    m_pattemPicturesView->setHidden(images.empty());
    setNeedsLayout();
}

void AdviceDetailContentCell::setAdviceModel(const AdviceModel& model) {
    m_adviceModel = model;
    show(model.content, model.images);
}

void AdviceDetailContentCell::setAdviceReplyModel(const AdviceReplyModel& model) {
    m_adviceReplyModel = model;
    show(model.content, model.images);
}

double AdviceDetailContentCell::getHeightByAdviceModel(const AdviceModel* model) {
    return model ? heightFor(model->content, model->images) : 0;
}

double AdviceDetailContentCell::getHeightByAdviceReplyModel(const AdviceReplyModel* model) {
    return model ? heightFor(model->content, model->images) : 0;
}

void AdviceDetailContentCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Uses the height stored by show, so a cell laid out before any model gets a zero-height
    // label.
    m_contentLabel->setFrame({10, kTextTop, contentView()->bounds().width - 20, m_textHeight});
}

} // namespace vuvar
