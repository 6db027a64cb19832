/*
 * Builds the home page's function grid. setModelArray removes the old subviews and creates one
 * FrontPageCommandButton per function, plus a closing "更多服务" tile, each tagged with its index. A
 * tile tap goes to onCommandClick and then on to the weakly held delegate.
 */
#include "home/FrontPageIndexCommandCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <cmath>

namespace vuvar {

namespace {
constexpr double kTileHeight = 103.5;
constexpr double kRowStep = 104.5;
} // namespace

std::shared_ptr<FrontPageIndexCommandCell>
FrontPageIndexCommandCell::create(const std::string& reuseIdentifier) {
    return platform::make<FrontPageIndexCommandCell>(reuseIdentifier);
}

FrontPageIndexCommandCell::FrontPageIndexCommandCell(platform::CreateKey key,
                                                     const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setBackgroundColor(UIColorCommon::colorForBackgoundColor());
}

void FrontPageIndexCommandCell::setModelArray(const std::optional<std::vector<ConfFuncsModel>>& modelArray) {
    // No list is treated as an empty one, which still yields the single "更多服务" tile.
    m_modelArray = modelArray.value_or(std::vector<ConfFuncsModel>{});
    // Removes from a copy of the subview list, since each removal changes the content view's own
    // list.
    const auto old = contentView()->subviews();
    for (const auto& view : old)
        view->removeFromSuperview();

    // The tile width in single precision, so that the columns land where the phone puts them.
    const float c = static_cast<float>((UIDeviceCommon::deviceWidth() - 3) / 4);
    const double width = static_cast<double>(c);
    const std::size_t n = m_modelArray.size();
    // The loop runs to n inclusive, so there is one more tile than functions.
    for (std::size_t i = 0; i <= n; ++i) {
        // Columns step by width + 1, and rows step by 104.5 over 103.5-tall tiles, leaving 1-point
        // lines. For example, i = 5 on a 375-wide device lands at column 1, x 94, and row 1, y
        // 104.5.
        const platform::Rect frame{(width + 1) * static_cast<double>(i % 4),
                                   std::floor(static_cast<double>(i / 4)) * kRowStep, width, kTileHeight};
        auto tile = FrontPageCommandButton::create(frame);
        if (i < n) {
            UIImageViewCommon::loadImageWithUrl(*tile->forgeImageView(), m_modelArray[i].iconUrl);
            tile->mainTitleLabel()->setText(m_modelArray[i].funcName);
        } else {
            tile->forgeImageView()->setImage(platform::Image::named(Pictures::kFunctionMore));
            tile->mainTitleLabel()->setText("更多服务");
        }
        // The tag is the tile's index, so the "更多服务" tile gets tag n.
        tile->setTag(static_cast<int>(i));
        tile->addTarget(
            [weak = platform::weakFrom<FrontPageIndexCommandCell>(this)](platform::Control& sender) {
                if (auto self = weak.lock()) self->onCommandClick(static_cast<platform::Button&>(sender));
            },
            platform::ControlEventTouchUpInside);
        contentView()->addSubview(tile);
    }
}

void FrontPageIndexCommandCell::onCommandClick(platform::Button& button) {
    // With no delegate the tap is dropped.
    if (auto delegate = m_delegate.lock()) delegate->onCommandClick(button);
}

} // namespace vuvar
