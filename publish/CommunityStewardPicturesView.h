#pragma once
// The picture strip of the earlier question row: it keeps its pictures but makes no picture views
// and shows nothing; it only knows the sizes such a strip would have.
#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vuvar {

class CommunityStewardPicturesView : public platform::View {
  public:
    static std::shared_ptr<CommunityStewardPicturesView> create(const platform::Rect& frame = {});
    CommunityStewardPicturesView(platform::CreateKey, const platform::Rect& frame);

    void setPicturesArray(std::vector<platform::Json> pictures) { m_picturesArray = std::move(pictures); }
    const std::vector<platform::Json>& picturesArray() const { return m_picturesArray; }

    // The side of one picture, three to a row with 6-point gaps: (deviceWidth - 132) / 3.
    static double getImageWidthByImageNum(std::size_t count);
    // One row up to 3 pictures (none included), two up to 6, three beyond.
    static double getHeightByImageNum(std::size_t count);

  private:
    std::vector<platform::Json> m_picturesArray;
};

} // namespace vuvar
