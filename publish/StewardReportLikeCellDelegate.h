#pragma once
// Told about every tap on a report's like button, with the button's state after the tap.
namespace vuvar {

class StewardReportLikeCellDelegate {
  public:
    virtual ~StewardReportLikeCellDelegate() = default;
    virtual void onLikeChangeIsLike(bool isLike) = 0;
};

} // namespace vuvar
