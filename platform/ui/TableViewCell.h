#pragma once
// A row of a table view: a content view holding the standard image and labels (laid out by the
// cell style), an accessory on the right, a selection look, and a separator line along the bottom
// (drawn by the cell with what the table says).
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType {
    none,
    disclosureIndicator,
    detailDisclosureButton,
    checkmark,
    detailButton
};
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };

class TableViewCell : public View {
  public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                                                 const std::string& reuseIdentifier = {});
    explicit TableViewCell(CreateKey, TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                           const std::string& reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }
    // Put custom subviews here.
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    // Shown by the value1, value2 and subtitle styles.
    const std::shared_ptr<Label>& detailTextLabel() const { return m_detailTextLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType t);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> v);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { m_selectionStyle = s; }
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(EdgeInsets e) { m_separatorInset = e; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called when the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void drawOverSubviews(Canvas& canvas, const Rect& rect) override;

    // Set by the table: how (and whether) to draw the separator.
    void setSeparator(bool shown, Color color) {
        m_showsSeparator = shown;
        m_separatorColor = color;
    }

  private:
    void layoutStandardViews();
    void updateSelectionLook();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::none;
    std::shared_ptr<View> m_accessoryView;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::defaultStyle;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_showsSeparator = false;
    Color m_separatorColor = Color{0.78, 0.78, 0.8, 1};
};

} // namespace platform
