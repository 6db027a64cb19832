/*
 * Declares the controller for one message's detail screen. The factory takes the title, content
 * and time, the constructor needs the platform's CreateKey, and viewDidLoad builds the views. The
 * text accessors return what was passed in; the view accessors stay null until viewDidLoad has
 * run.
 */
#pragma once
// "消息详情": a message's title, time and content, with the logo at the bottom.
#include "core/KZQPlainViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vuvar {

class ReadSimpleMsgController : public KZQPlainViewController {
  public:
    // The texts ready to show.
    static std::shared_ptr<ReadSimpleMsgController> initWithTitle(std::string title, std::string content,
                                                                  std::string time);
    ReadSimpleMsgController(platform::CreateKey, std::string title, std::string content, std::string time);

    const std::string& contenTitle() const { return m_contenTitle; }
    const std::string& content() const { return m_content; }
    const std::string& time() const { return m_time; }

    void viewDidLoad() override;

    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::ImageView>& logoView() const { return m_logoView; }

  private:
    // Title text, set once by the constructor and shown by m_titleLabel.
    std::string m_contenTitle;
    std::string m_content;
    std::string m_time;
    // Each view pointer is created in viewDidLoad and added to the view; it is null before that.
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<platform::ImageView> m_logoView;
};

} // namespace vuvar
