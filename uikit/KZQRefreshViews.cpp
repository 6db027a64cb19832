/*
 * Builds the app's pull-to-refresh header and load-more footer. Each constructor loads its six
 * named pictures through prepareFrames and hands them to the platform control, and create then
 * attaches the refreshing block to the finished control.
 */
#include "uikit/KZQRefreshFooter.h"
#include "uikit/KZQRefreshHeader.h"

#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"

#include <string>
#include <vector>

namespace vuvar {

namespace {

// The six frames, given to the idle, pulling and refreshing states.
void prepareFrames(platform::RefreshControl& control, const char* const (&names)[6]) {
    std::vector<std::shared_ptr<platform::Image>> frames;
    // A picture that fails to load is skipped, so a state can get fewer than six frames, or none
    // at all.
    for (const char* name : names)
        if (auto image = platform::Image::named(name)) frames.push_back(image);
    using State = platform::RefreshControl::State;
    // The same list serves all three states, so the animation does not change between idle,
    // pulling and refreshing.
    for (State state : {State::idle, State::pulling, State::refreshing})
        control.setImages(frames, state);
}

} // namespace

std::shared_ptr<KZQRefreshHeader> KZQRefreshHeader::create(Block refreshingBlock) {
    auto header = platform::make<KZQRefreshHeader>();
    header->setRefreshingBlock(std::move(refreshingBlock));
    return header;
}

KZQRefreshHeader::KZQRefreshHeader(platform::CreateKey key) : RefreshHeader(key) {
    prepareFrames(*this, Pictures::kHeaderRefreshFrames);
}

std::shared_ptr<KZQRefreshFooter> KZQRefreshFooter::create(Block refreshingBlock) {
    auto footer = platform::make<KZQRefreshFooter>();
    footer->setRefreshingBlock(std::move(refreshingBlock));
    return footer;
}

KZQRefreshFooter::KZQRefreshFooter(platform::CreateKey key) : RefreshFooter(key) {
    prepareFrames(*this, Pictures::kFooterRefreshFrames);
}

} // namespace vuvar
