#pragma once
// The app's floating alert: a dark rounded box in the middle of the key window with white text.
// One shared instance covers the key window while an alert shows, so the screen below takes no
// touches; one alert at a time, the latest wins at once (no queue).
//
// Tips (success, failure, caution) leave after 1.5 seconds or on a tap anywhere; titled alerts
// wait for "确定", choices for "取消" or "确定". An alert appears at once and leaves with a
// 0.35-second fade, then its block runs. Every block given with an alert runs exactly once: when
// a new alert replaces one whose block has not run, the replaced one's block (for a choice, its
// cancel block) runs at once, so a block that leads back to the login screen is never lost.
//
// An empty message reads "请求成功" for the success kinds and the neutral failure text of the
// string table ("alert_failure") for the failure and caution kinds; an absent one shows nothing.
// Main thread only; every delay runs on the main RunLoop's clock.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class ZIZAlertView : public platform::View {
  public:
    using Block = std::function<void()>;
    using Text = std::optional<std::string>;

    enum Kind : int {
        successTips = 0,
        failureTips = 1,
        cautionTips = 2,
        successTitle = 3,
        failureTitle = 4,
        cautionTitle = 5,
        successChoice = 6,
        failureChoice = 7,
        cautionChoice = 8,
    };

    static constexpr platform::Duration kTipsDuration{1.5};
    static constexpr platform::Duration kFadeDuration{0.35};
    static constexpr const char* kEmptySuccessText = "请求成功";
    // The most of a title or message an alert shows (UTF-16 units, as the phone counts): a
    // screenful. A longer text (a server's message may be of any length) is cut between two
    // characters and ends in "…", before anything measures it.
    static constexpr std::size_t kMaxShownLength = 800;
    static Text shownText(Text text);

    // The shared instance, made on first use over the key window.
    static std::shared_ptr<ZIZAlertView> loadAlertView();
    // Takes the alert now showing away without running its blocks (test fixtures).
    static void reset();

    // Tips: the block runs when the tip has left.
    static void showAlertSuccess(Text tips, Block successBlock = {});
    static void showAlertFailure(Text tips, Block failureBlock = {});
    static void showAlertCaution(Text tips, Block cautionBlock = {});
    // Title, message and "确定"; the block runs when "确定" took the alert away.
    static void showAlertSuccessTitle(Text title, Text tips, Block successBlock = {});
    static void showAlertFailureTitle(Text title, Text tips, Block failureBlock = {});
    static void showAlertCautionTitle(Text title, Text tips, Block cautionBlock = {});
    // Title, message, "取消" and "确定": "确定" runs only okBlock, "取消" only cancelBlock.
    static void showChooseSuccessTitle(Text title, Text tips, Block okBlock = {}, Block cancelBlock = {});
    static void showChooseFailureTitle(Text title, Text tips, Block okBlock = {}, Block cancelBlock = {});
    static void showChooseCautionTitle(Text title, Text tips, Block okBlock = {}, Block cancelBlock = {});

    explicit ZIZAlertView(platform::CreateKey, const platform::Rect& frame);

    // ---- instance operations ----
    void showAlert(Kind kind, Text tips, Block block);                                  // tips kinds
    void showAlert(Kind kind, Text title, Text tips, Block block);                      // titled kinds
    void showAlert(Kind kind, Text title, Text tips, Block okBlock, Block cancelBlock); // choice kinds
    // Puts the instance on the key window, stores the texts (cut to what an alert shows) and fonts
    // and computes the sizes.
    void loadAlertView(Text title, Text tips, Kind kind);
    // Builds the box of the current alert.
    void buildUI(Kind kind);
    // The size of the text in a label (application frame width - 75) wide, any number of lines;
    // 0 x 0 for an absent or empty text.
    static platform::Size getSize(const Text& text, const platform::Font& font);
    // Dismissal that runs removeBlock (confirmBlock), once per alert.
    void removeAlertView();
    void confirmAlertView();

    // Icons drawn into logoView: a path of strokes (each a run of points) stroked in
    // currentColor, 5 points wide, its drawing animated from start to end in 0.5 s.
    using IconPath = std::vector<std::vector<platform::Point>>;
    void drawSuccess();
    void drawFailure();
    void drawCaution();
    void showLayerPath(const IconPath& path);

    // True from showing an alert until its fade has finished.
    bool isShowingAlert() const { return m_showing; }
    Kind kind() const { return m_kind; }

    // ---- fields ----
    const std::shared_ptr<platform::View>& groundView() const { return m_groundView; }
    const std::shared_ptr<platform::View>& logoView() const { return m_logoView; }
    const Text& titleStr() const { return m_titleStr; }
    const Text& tipsStr() const { return m_tipsStr; }
    const Block& removeBlock() const { return m_removeBlock; }
    void setRemoveBlock(Block block) { m_removeBlock = std::move(block); }
    const Block& confirmBlock() const { return m_confirmBlock; }
    void setConfirmBlock(Block block) { m_confirmBlock = std::move(block); }
    // The separators' colour.
    platform::Color currentColor() const { return m_currentColor; }
    void setCurrentColor(platform::Color color) { m_currentColor = color; }
    platform::Font titleFont() const { return m_titleFont; }
    void setTitleFont(platform::Font font) { m_titleFont = font; }
    platform::Font tipsFont() const { return m_tipsFont; }
    void setTipsFont(platform::Font font) { m_tipsFont = font; }
    double titleWidth() const { return m_titleWidth; }
    double tipsWidth() const { return m_tipsWidth; }
    double tipsHeight() const { return m_tipsHeight; }
    double groundWidth() const { return m_groundWidth; }
    double groundHeight() const { return m_groundHeight; }
    double otherHeight() const { return m_otherHeight; }
    bool didUseTextView() const { return m_didUseTextView; }

    // A tap anywhere takes a tip away; a titled alert ignores taps outside its buttons.
    void touchesBegan(const std::vector<platform::Touch>& touches) override;
    void touchesMoved(const std::vector<platform::Touch>& touches) override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;
    void touchesCancelled(const std::vector<platform::Touch>& touches) override;

  private:
    static bool isTips(Kind kind) { return kind <= cautionTips; }
    static bool isChoice(Kind kind) { return kind >= successChoice; }
    void present(Kind kind, Text title, Text tips, Block removeBlock, Block confirmBlock);
    void dismiss(bool confirmed);
    void cancelTimer();
    std::shared_ptr<platform::View> separator(const platform::Rect& frame) const;
    std::shared_ptr<platform::View> makeButton(const std::string& title, const platform::Rect& frame,
                                               bool confirms);

    std::shared_ptr<platform::View> m_groundView;
    std::shared_ptr<platform::View> m_logoView;
    Text m_titleStr;
    Text m_tipsStr;
    Block m_removeBlock;
    Block m_confirmBlock;
    platform::Color m_currentColor = platform::Color::white().withAlpha(0.25);
    platform::Font m_titleFont = platform::Font::system(16);
    platform::Font m_tipsFont = platform::Font::system(14);
    double m_titleWidth = 0;
    double m_tipsWidth = 0;
    double m_tipsHeight = 0;
    double m_groundWidth = 0;
    double m_groundHeight = 0;
    double m_otherHeight = 0;
    bool m_didUseTextView = false;

    Kind m_kind = successTips;
    bool m_showing = false;
    bool m_dismissing = false;
    std::uint64_t m_serial = 0;    // which alert a timer or a fade belongs to
    platform::DelayedTask m_timer; // owned: the task may capture this
};

} // namespace vuvar
