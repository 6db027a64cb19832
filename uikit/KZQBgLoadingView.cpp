/*
 * Every show call funnels into showState, which picks the state's view, detaches the others and
 * sizes this view to cover the parent from frame.y down. It then re-adds itself to the parent with
 * edge constraints. The tap recogniser is attached in every state but busy and leads to bgClick,
 * which runs the stored reload block. Success and clear detach all state views and take this view
 * out of its parent.
 */
#include "uikit/KZQBgLoadingView.h"
#include "platform/foundation/Lifetime.h"

#include <algorithm>

namespace vuvar {

using platform::Rect;
using platform::View;

std::shared_ptr<KZQBgLoadingView> KZQBgLoadingView::create(const Rect& frame) {
    return platform::make<KZQBgLoadingView>(frame);
}

KZQBgLoadingView::KZQBgLoadingView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    setBackgroundColor(platform::Color::clear());
}

KZQBgLoadingView::~KZQBgLoadingView() {
    // Stops a busy animation that may still be running when this view is destroyed.
    if (m_loadingView) m_loadingView->stopLoading();
}

void KZQBgLoadingView::showBeginLoaingView(const std::shared_ptr<View>& parent, const Rect& frame) {
    showState(State::busy, parent, frame, nullptr);
}

void KZQBgLoadingView::showNetErrorView(const std::shared_ptr<View>& parent, const Rect& frame) {
    showState(State::noNetwork, parent, frame, nullptr);
}

void KZQBgLoadingView::showEmptyDataView(const std::shared_ptr<View>& parent, const Rect& frame) {
    showState(State::empty, parent, frame, nullptr);
}

void KZQBgLoadingView::showResponseErrorView(const std::shared_ptr<View>& parent, const std::string& errorMsg,
                                             const Rect& frame) {
    showState(State::failure, parent, frame, &errorMsg);
}

void KZQBgLoadingView::showResponseErrorView(const std::shared_ptr<View>& parent, const std::string& errorMsg,
                                             const Rect& frame, bool /*showCaution*/) {
    showResponseErrorView(parent, errorMsg, frame);
}

void KZQBgLoadingView::showSuccessView(const std::shared_ptr<View>& /*parent*/) {
    removeAllViewsFromSuperView();
    removeFromSuperview();
}

void KZQBgLoadingView::clearAllViews() {
    showSuccessView(nullptr);
}

void KZQBgLoadingView::setDidTouchReload(ReloadBlock block) {
    m_onClickTouch = std::move(block);
}

void KZQBgLoadingView::bgClick(platform::GestureRecognizer& /*recognizer*/) {
    // A copy: the block may install another one (or release this view) while it runs.
    if (auto block = m_onClickTouch) block();
}

std::shared_ptr<View> KZQBgLoadingView::stateView(State state, const Rect& frame) {
    // Only the top and bottom margins flex, so a state view keeps its own size when this view is
    // resized.
    constexpr unsigned kKeepSize =
        platform::AutoresizingFlexibleTopMargin | platform::AutoresizingFlexibleBottomMargin;
    // Builds the field from the factory only while it is null. Later calls return the kept view
    // and ignore the new frame, which showState then overrides with setFrame.
    auto make = [&](auto& field, auto factory) -> std::shared_ptr<View> {
        if (!field) {
            field = factory(frame);
            field->setAutoresizingMask(kKeepSize);
        }
        return field;
    };
    switch (state) {
    case State::busy:
        return make(m_loadingView, [](const Rect& f) { return LoadingView::create(f); });
    case State::failure:
        return make(m_dataFailView, [](const Rect& f) { return DataFailView::create(f); });
    case State::noNetwork:
        return make(m_netProblemView, [](const Rect& f) { return NetProblemView::create(f); });
    case State::empty:
        return make(m_emptyBgView, [](const Rect& f) { return EmptView::create(f); });
    }
    return nullptr;
}

void KZQBgLoadingView::showState(State state, const std::shared_ptr<View>& parent, const Rect& frame,
                                 const std::string* message) {
    // Taken before this view leaves its parent below, so it stays alive while it is detached and
    // re-added.
    auto self = platform::sharedFrom<KZQBgLoadingView>(this);
    auto view = stateView(state, frame);
    view->setFrame({0, 0, frame.width, frame.height});
    // A null message gives the failure view an empty text.
    if (state == State::failure) m_dataFailView->setNetProblemString(message ? *message : std::string());
    if (parent) setBackgroundColor(parent->backgroundColor());

    if (state == State::busy) {
        // In the busy state the recogniser is removed, so taps during loading start no reload.
        if (m_tapGesture) View::removeGestureRecognizer(m_tapGesture);
    } else {
        addGestureRecognizer();
    }

    // Take the covered area while no state view is in, so autoresizing moves none: the
    // constraints below give the same frame in the parent's next layout pass.
    removeAllViewsFromSuperView();
    if (parent) {
        const Rect bounds = parent->bounds();
        // Example: parent bounds 375x667 and frame.y 64 give (0, 64, 375, 603). A frame.y past the
        // parent's bottom clamps the height to 0.
        setFrame({0, frame.y, bounds.width, std::max(0.0, bounds.height - frame.y)});
    }
    // Only the empty view is re-centred in this view's new frame; the others stay at (0, 0).
    if (state == State::empty) view->setCenter(center());
    addSubview(view);
    if (state == State::busy) m_loadingView->startLoading();

    removeFromSuperview();
    // With no parent, this view stays detached and holds the state view inside it.
    if (!parent) return;
    parent->addSubview(self);
    // Old constraints are dropped first, so repeated shows do not stack conflicting pins.
    constraints().removeAll();
    constraints().leftTo(nullptr).topTo(nullptr, frame.y).rightTo(nullptr).bottomTo(nullptr);
}

void KZQBgLoadingView::removeAllViewsFromSuperView() {
    if (m_loadingView) m_loadingView->stopLoading();
    // Each field is cast to View so the braced list has one element type. Views never shown are
    // still null and are skipped.
    for (const std::shared_ptr<View>& view :
         {std::static_pointer_cast<View>(m_loadingView), std::static_pointer_cast<View>(m_emptyBgView),
          std::static_pointer_cast<View>(m_dataFailView), std::static_pointer_cast<View>(m_netProblemView)})
        if (view) view->removeFromSuperview();
}

void KZQBgLoadingView::addGestureRecognizer() {
    if (!m_tapGesture) {
        m_tapGesture =
            platform::TapGestureRecognizer::create(platform::weakCall(this, &KZQBgLoadingView::bgClick));
    }
    // Removing before adding keeps a single attachment even when the recogniser is already on this
    // view.
    View::removeGestureRecognizer(m_tapGesture);
    View::addGestureRecognizer(m_tapGesture);
}

} // namespace vuvar
