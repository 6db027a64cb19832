#pragma once
// One cell of the image browser: a clear cell holding one page (KZQImageItem) as large as itself.
// Setting the model hands it to the page; the cell keeps no model of its own.
#include "media/KZQBrowserModel.h"
#include "media/KZQImageItem.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/CollectionViewCell.h"

namespace vuvar {

class KZQImageBrowserCell : public platform::CollectionViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "identifier_browser";

    static std::shared_ptr<KZQImageBrowserCell> create(const platform::Rect& frame);
    KZQImageBrowserCell(platform::CreateKey key, const platform::Rect& frame);

    const std::shared_ptr<KZQImageItem>& imageItem() const { return m_imageItem; }
    void setImageModel(const std::shared_ptr<KZQBrowserModel>& model) { m_imageItem->setImageModel(model); }

  private:
    std::shared_ptr<KZQImageItem> m_imageItem;
};

} // namespace vuvar
