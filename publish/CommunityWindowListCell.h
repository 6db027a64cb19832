#pragma once
// A card of the community-window list: three picture places (a big one and two small ones, the
// big one on the left for even sections and on the right for odd ones), the title, the time
// ("yyyy-MM-dd HH:mm") and the number of pictures.
//
// Every fill sets all three places (a place without a picture shows none) and the count, and
// arranges the places for its side, so a reused card never shows another post's pictures.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/CommunityWindowListItemModel.h"
#include "publish/WindowImageViewButton.h"

#include <array>
#include <memory>
#include <string>

namespace vuvar {

class CommunityWindowListCell : public platform::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "CommunityWindowListCell";
    static constexpr double kHeight = 260;
    static constexpr double kPicturesHeight = 200;
    static constexpr double kBigShare = 0.666;
    static constexpr double kGap = 5;

    static std::shared_ptr<CommunityWindowListCell> create(const std::string& reuseIdentifier = kIdentifier);
    CommunityWindowListCell(platform::CreateKey key, const std::string& reuseIdentifier);

    // The big picture on the left (even sections) or on the right (odd ones).
    void setLeftStyleModel(const CommunityWindowListItemModel& model);
    void setRightStyleModel(const CommunityWindowListItemModel& model);
    void setModel(const CommunityWindowListItemModel& model) { m_model = model; }
    const CommunityWindowListItemModel& model() const { return m_model; }
    bool leftStyle() const { return m_leftStyle; }
    void layoutSubviews() override;

    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Button>& imageNumButton() const { return m_imageNumButton; }
    const std::shared_ptr<platform::View>& picturesContainer() const { return m_picturesContainer; }
    const std::shared_ptr<WindowImageViewButton>& mainImageViewButton() const { return m_places[0]; }
    const std::shared_ptr<WindowImageViewButton>& sub1ImageViewButton() const { return m_places[1]; }
    const std::shared_ptr<WindowImageViewButton>& sub2ImageViewButton() const { return m_places[2]; }
    const std::array<std::shared_ptr<WindowImageViewButton>, 3>& places() const { return m_places; }

  private:
    void addviews();
    void fill(const CommunityWindowListItemModel& model, bool leftStyle);
    void arrange();

    std::shared_ptr<platform::View> m_card;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Button> m_imageNumButton;
    std::shared_ptr<platform::View> m_picturesContainer;
    std::array<std::shared_ptr<WindowImageViewButton>, 3> m_places;
    CommunityWindowListItemModel m_model;
    bool m_leftStyle = true;
    std::size_t m_shown = 3; // picture places in use: as many as the last post with pictures had, at most 3
};

} // namespace vuvar
