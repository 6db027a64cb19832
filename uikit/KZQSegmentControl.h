/*
 * Declares the segment row. Its public setters recolour or refont the labels built at
 * construction, while a tap, handled in touchesEnded, moves the selection and is the only path
 * that calls the delegate.
 */
#pragma once
// A horizontally scrolling row of text segments with a sliding underline under the selected one.
// Each title is shown by a label tagged 100 plus its index. Segments share the control's width
// unless a title is wider, which widens every segment to that title plus 10 points.
#include "platform/gfx/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "uikit/KZQScrollView.h"
#include "uikit/KZQSegmentControlDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQSegmentControl : public platform::Control {
  public:
    // Labels are found again through viewWithTag with this base plus their index.
    static constexpr int kLabelTagBase = 100;

    static std::shared_ptr<KZQSegmentControl> create(const platform::Rect& frame,
                                                     std::vector<std::string> sectionTitles);
    KZQSegmentControl(platform::CreateKey, const platform::Rect& frame,
                      std::vector<std::string> sectionTitles);

    void setDelegate(std::weak_ptr<KZQSegmentControlDelegate> delegate) { m_delegate = std::move(delegate); }
    std::int64_t selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    // Moves the underline and recolours the titles at once, without telling the delegate.
    void setSelectedSegmentIndex(std::int64_t index);
    const std::vector<std::string>& sectionTitles() const { return m_sectionTitles; }
    // Only asks for layout: the labels are built once.
    void setSectionTitles(std::vector<std::string> titles);
    platform::Font font() const { return m_font; }
    void setFont(const platform::Font& font);
    platform::Color textColor() const { return m_textColor; }
    void setTextColor(platform::Color color);
    platform::Color selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(platform::Color color);
    platform::Color selectionIndicatorColor() const { return m_selectionIndicatorColor; }
    void setSelectionIndicatorColor(platform::Color color);
    // The width every segment shares; it stays 0 while there are no titles.
    double segmentWidth() const { return m_segmentWidth; }
    // Each title's rounded width as "%f" text, filled by initView in title order.
    const std::vector<std::string>& stringWidthsArray() const { return m_stringWidthsArray; }
    const std::shared_ptr<KZQScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<platform::ImageView>& selectionIndicatorView() const {
        return m_selectionIndicatorView;
    }

    std::size_t sectionCount() const { return m_sectionTitles.size(); }
    // Used as the scroll content width: 3 titles of 130 points give 390.
    double totalSegmentedControlWidth() const { return static_cast<double>(sectionCount()) * m_segmentWidth; }
    platform::Size sectionTitleSize(const std::string& title) const;

    void touchesEnded(const std::vector<platform::Touch>& touches) override;

  private:
    void initialize();
    void updateSegmentsRects();
    void initView();
    void updateTextColor(std::int64_t selectedIndex);
    void moveSelectedIndex(std::int64_t index);

    // Held weakly, so the control never keeps its delegate alive.
    std::weak_ptr<KZQSegmentControlDelegate> m_delegate;
    // Starts at 0, so the first title is shown selected.
    std::int64_t m_selectedSegmentIndex = 0;
    std::vector<std::string> m_sectionTitles;
    platform::Font m_font;
    platform::Color m_textColor;
    platform::Color m_selectedTextColor;
    platform::Color m_selectionIndicatorColor;
    double m_segmentWidth = 0;
    std::vector<std::string> m_stringWidthsArray;
    // Holds the labels, separators, bottom line and underline, so they all scroll together.
    std::shared_ptr<KZQScrollView> m_scrollView;
    std::shared_ptr<platform::ImageView> m_selectionIndicatorView;
};

} // namespace vuvar
