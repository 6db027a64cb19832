#include "uikit/TestViewController.h"
#include "platform/foundation/Lifetime.h"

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
    platform::LayerAnimation spring;
    spring.keyPath = "bounds.size";
    spring.toSize = platform::Size{side, side};
    spring.spring = platform::LayerSpring{20, 20};
    // The layer springs to the new size around its centre, which the centre constraints keep in
    // the middle.
    m_button->layer().addAnimation("changesize", spring);
    view()->setNeedsLayout();
}

} // namespace vuvar
