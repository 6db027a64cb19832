/*
 * Fills three equal-width tiles with the community's building area, household count and
 * parking-space count. The constructor builds the tiles and lays them side by side once. Each call
 * to setModel rewrites every tile's image, title and subtitle through fill. An absent model is
 * replaced by zeros, so a tile never keeps text from an earlier model.
 */
#include "home/FrontPageInfoCell.h"

#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIViewCommon.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vuvar {

namespace {

// Clamping before the cast keeps the conversion defined: 12.7 becomes 12, 3e10 becomes INT_MAX and
// NaN becomes 0. An absent value also becomes 0, so the household tile then reads "0户".
std::string count(const std::optional<double>& value, const char* unit) {
    // Shown as a whole int, as a server's odd value (fraction, huge, not a number) allows.
    const double v = value.value_or(0);
    const int n = std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
    return std::to_string(n) + unit;
}

void fill(FrontPageInfoButton& tile, const char* image, const std::string& title, const char* subtitle) {
    tile.forgeImageView()->setImage(platform::Image::named(image));
    tile.mainTitleLabel()->setText(title);
    tile.subtitleLabel()->setText(subtitle);
    // A new title can change the text's length, so the tile is asked to lay itself out again.
    tile.setNeedsLayout();
}

} // namespace

std::shared_ptr<FrontPageInfoCell> FrontPageInfoCell::create(const std::string& reuseIdentifier) {
    return platform::make<FrontPageInfoCell>(reuseIdentifier);
}

FrontPageInfoCell::FrontPageInfoCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    contentView()->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_buidingAreaInfoButton = FrontPageInfoButton::create();
    // Only the area tile shrinks its main title, since that title is the server's free-form string
    // plus "m²" rather than a clamped integer.
    m_buidingAreaInfoButton->setShrinksMainTitle(true);
    m_livingGroupInfoButton = FrontPageInfoButton::create();
    m_parkingNumInfoButton = FrontPageInfoButton::create();
    UIViewCommon::makeEqualWidthViews(
        {m_buidingAreaInfoButton, m_livingGroupInfoButton, m_parkingNumInfoButton}, contentView(), 0, 1);
}

void FrontPageInfoCell::setModel(const std::optional<StatisticsinfoModel>& model) {
    StatisticsinfoModel facts;
    if (model) {
        facts = *model;
    } else {
        facts.buildlArea = "0";
        facts.residentNum = 0;
        facts.parkingSpaceNum = 0;
    }
    // A community without a building area on record has none: 0, not an empty number.
    const std::string area = facts.buildlArea.empty() ? "0" : facts.buildlArea;
    fill(*m_buidingAreaInfoButton, Pictures::kBuildingArea, area + "m²", "建筑面积");
    fill(*m_livingGroupInfoButton, Pictures::kLivingGroup, count(facts.residentNum, "户"), "入住户数");
    fill(*m_parkingNumInfoButton, Pictures::kParkingNum, count(facts.parkingSpaceNum, "个"), "停车位");
}

} // namespace vuvar
