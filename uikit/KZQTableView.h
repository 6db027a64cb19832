#pragma once
// A table in the app's look: clear, 5-point section headers, 49-point rows, the app's separator
// colour without insets, the keyboard dismissed by dragging.
#include "platform/ui/TableView.h"

#include <memory>

namespace vuvar {

class KZQTableView : public platform::TableView {
  public:
    // A grouped table with a zero frame.
    static std::shared_ptr<KZQTableView> create();
    // The style given; the frame is not used: the table always starts with a zero frame.
    static std::shared_ptr<KZQTableView> create(const platform::Rect& frame, platform::TableViewStyle style);
    explicit KZQTableView(platform::CreateKey,
                          platform::TableViewStyle style = platform::TableViewStyle::grouped);

  private:
    void loadMethod();
};

} // namespace vuvar
