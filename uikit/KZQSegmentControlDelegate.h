#pragma once
// Told when the user selects another segment of a KZQSegmentControl.
#include <cstdint>

namespace vuvar {

class KZQSegmentControlDelegate {
  public:
    virtual ~KZQSegmentControlDelegate() = default;
    virtual void didSelectedSegmentIndex(std::int64_t /*index*/) {}
};

} // namespace vuvar
