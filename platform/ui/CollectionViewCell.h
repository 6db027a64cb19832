#pragma once
// One item of a collection view: a content view for the cell's own subviews, and the selected and
// highlighted flags the collection view sets. A collection view makes its cells with the frame of
// the item they first show, so a cell may lay out its subviews from that frame once.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class CollectionViewCell : public View {
  public:
    static std::shared_ptr<CollectionViewCell> create(const Rect& frame = {});
    CollectionViewCell(CreateKey, const Rect& frame = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Put custom subviews here; it fills the cell.
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // Called when the collection view hands the cell out again from its reuse pool.
    virtual void prepareForReuse() {}

  private:
    friend class CollectionView;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<View> m_backgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace platform
