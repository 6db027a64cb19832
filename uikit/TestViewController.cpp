#include "uikit/TestViewController.h"
#include "platform/foundation/Lifetime.h"

#include <sstream>

namespace vuvar {

std::shared_ptr<TestViewController> TestViewController::create() {
    return platform::make<TestViewController>();
}

void TestViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    m_button = platform::Button::create(platform::ButtonType::custom);
    m_button->setBackgroundColor(platform::Color::fromRGB255(170, 170, 170));
    m_button->setTitle("开始");
    m_button->titleLabel()->setFont(platform::Font::system(14));
    // Centred at its natural size: the centre constraints keep whatever size it has.
    m_button->sizeToFit();
    view()->addSubview(m_button);
    m_button->constraints().centerXTo(nullptr).centerYTo(nullptr);
    m_button->addTarget(platform::weakCall(this, &TestViewController::changeSize),
                        platform::ControlEventTouchUpInside);
}

void TestViewController::changeSize() {
    const double side = m_button->frame().width == 100 ? 300 : 100;
    std::ostringstream description;
    description << "spring to " << side << " x " << side << ", bounciness 20, speed 20";
    platform::LayerAnimation spring;
    spring.keyPath = "bounds.size";
    spring.duration = platform::Duration(0.5);
    spring.description = description.str();
    m_button->layer().addAnimation("changesize", spring);
    // The layer ends at the new size; the centre constraints keep it in the middle.
    platform::Rect b = m_button->bounds();
    m_button->setBounds({b.x, b.y, side, side});
    view()->setNeedsLayout();
}

} // namespace vuvar
