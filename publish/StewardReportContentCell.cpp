/*
 * Builds the report's content row and computes its height. addviews stacks the title, the text and
 * the picture grid with constraints. setModel sizes the text from the same textHeight that
 * getHeightFromModel uses, so the row's height and its laid-out text agree. The grid keeps a
 * placeholder height until setModel fits its rows to the pictures.
 */
#include "publish/StewardReportContentCell.h"

#include "core/KZQBaseViewController.h"
#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <cmath>

namespace vuvar {

using namespace platform;

namespace {
constexpr double kContentFontSize = 14;
// Grid height from addviews until setModel fits the rows to the model's pictures.
constexpr double kGridHeightUntilModel = 50;

// The width is the screen less the label's 10-point margin on each side; 99999 leaves the height
// open so the whole text is measured.
double textHeight(const std::string& content) {
    return NSStringCommon::getHeightWithFont(content, Font::system(kContentFontSize),
                                             {UIDeviceCommon::deviceWidth() - 20, 99999});
}
} // namespace

std::shared_ptr<StewardReportContentCell>
StewardReportContentCell::create(const std::string& reuseIdentifier) {
    return platform::make<StewardReportContentCell>(reuseIdentifier);
}

StewardReportContentCell::StewardReportContentCell(platform::CreateKey key,
                                                   const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void StewardReportContentCell::addviews() {
    const auto& content = contentView();
    m_titleLabel = Label::create("", Font::system(18));
    m_titleLabel->setTextColor(Color::black());
    content->addSubview(m_titleLabel);
    m_titleLabel->constraints().leftTo(nullptr, 10).topTo(nullptr, 15).rightTo(nullptr, -10).height(15);

    m_contentLabel = Label::create("", Font::system(kContentFontSize));
    m_contentLabel->setTextColor(RowLook::kDarkGray);
    m_contentLabel->setNumberOfLines(0);
    content->addSubview(m_contentLabel);
    m_contentLabel->constraints()
        .leftTo(nullptr, 10)
        .rightTo(nullptr, -10)
        .topTo(m_titleLabel, Edge::bottom, 18)
        .height(0);

    // Four pictures a row: 50 points of margins and gaps come off the width and the rest is
    // floored to whole points, e.g. a 375-point screen gives floor(325 / 4) = 81.
    m_grid = TopicPictureGrid::create(std::floor((UIDeviceCommon::deviceWidth() - 50) / 4),
                                      TopicPictureGrid::Shows::thumbnail);
    content->addSubview(m_grid->pictureView());
    m_grid->pictureView()
        ->constraints()
        .topTo(m_contentLabel, Edge::bottom, 10)
        .leftTo(nullptr, 0)
        .rightTo(nullptr, 0)
        .height(kGridHeightUntilModel);
}

void StewardReportContentCell::setSuperVC(const std::shared_ptr<KZQBaseViewController>& superVC) {
    m_grid->setSuperVC(superVC);
}

void StewardReportContentCell::setModel(const StewardReportDetailContentModel& model) {
    m_model = model;
    // Only the first nine pictures count toward rows; the grid is still given every picture.
    const std::size_t n = std::min(model.pictures.size(), kMaxShownPictures);
    m_titleLabel->setText(model.title);
    m_contentLabel->setText(model.content);
    // The text label's height is set explicitly because its constraint starts at 0 in addviews.
    m_contentLabel->constraints().height(textHeight(model.content));
    m_grid->setPictures(model.pictures);
    m_grid->fitRows(n);
    setNeedsLayout();
}

double StewardReportContentCell::getHeightFromModel(const StewardReportDetailContentModel& model) {
    // 48 is the title's 15-point top inset, its 15-point height and the 18-point gap before the
    // text.
    double height = textHeight(model.content) + 48 + 18;
    // With no pictures nothing is added, so the row ends below the text.
    if (!model.pictures.empty()) {
        const std::size_t n = std::min(model.pictures.size(), kMaxShownPictures);
        // Each row is one picture side plus the grid spacing, e.g. nine pictures make three rows
        // of four, four and one.
        height += TopicPictureGrid::heightForRows(n, (UIDeviceCommon::deviceWidth() - 50) / 4 +
                                                         TopicPictureGrid::kSpacing);
    }
    return height;
}

} // namespace vuvar
