/*
 * Builds the plain comment row from the shared row views and estimates how tall a row must be for
 * a given text. The cell pins the text label's bottom to the content view, so layout grows the row
 * with the text. getHeightFromModelContent predicts that height ahead by measuring the text at the
 * same font size and width the label uses.
 */
#include "posts/RunForVoteCommentCell.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/CommentRowViews.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using namespace platform;

namespace {
// Added to the measured text height, so an empty text still gives a 70-point row.
constexpr double kMeasuredHeightExtra = 60 + 10;
} // namespace

std::shared_ptr<RunForVoteCommentCell> RunForVoteCommentCell::create(const std::string& reuseIdentifier) {
    return platform::make<RunForVoteCommentCell>(reuseIdentifier);
}

RunForVoteCommentCell::RunForVoteCommentCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void RunForVoteCommentCell::addviews() {
    auto views = CommentRowViews::addTo(*contentView());
    m_headImageView = views.head;
    m_nameLabel = views.name;
    m_timeLabel = views.time;
    m_contentLabel = views.content;
    // Closing the text's bottom onto the content view lets the text's height set the row's height.
    m_contentLabel->constraints().bottomTo(nullptr, 0);
}

double RunForVoteCommentCell::contentWidth() {
    // Example on a 375-point device: 375 - 63 - 10 = 302, the span from the text's left edge to
    // its right constraint 10 in.
    return UIDeviceCommon::deviceWidth() - CommentRowViews::kTextLeft - 10;
}

double RunForVoteCommentCell::getHeightFromModelContent(std::string_view content) {
    const double measured = NSStringCommon::getHeightWithFont(
        content, Font::system(CommentRowViews::kContentFontSize), {contentWidth(), 99999});
    return measured + kMeasuredHeightExtra;
}

} // namespace vuvar
