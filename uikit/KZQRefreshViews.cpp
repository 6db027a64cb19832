#include "uikit/KZQRefreshFooter.h"
#include "uikit/KZQRefreshHeader.h"

#include "platform/gfx/Image.h"

#include <string>
#include <vector>

namespace vuvar {

namespace {

// The six frames named "<prefix>1" to "<prefix>6", given to the idle, pulling and refreshing states.
void prepareFrames(platform::RefreshControl& control, const std::string& prefix)
{
    std::vector<std::shared_ptr<platform::Image>> frames;
    for (int i = 1; i <= 6; ++i)
        if (auto image = platform::Image::named(prefix + std::to_string(i)))
            frames.push_back(image);
    using State = platform::RefreshControl::State;
    for (State state : {State::idle, State::pulling, State::refreshing})
        control.setImages(frames, state);
}

} // namespace

std::shared_ptr<KZQRefreshHeader> KZQRefreshHeader::create(Block refreshingBlock)
{
    auto header = std::make_shared<KZQRefreshHeader>();
    header->setRefreshingBlock(std::move(refreshingBlock));
    return header;
}

KZQRefreshHeader::KZQRefreshHeader() { prepareFrames(*this, "headerRefresh_"); }

std::shared_ptr<KZQRefreshFooter> KZQRefreshFooter::create(Block refreshingBlock)
{
    auto footer = std::make_shared<KZQRefreshFooter>();
    footer->setRefreshingBlock(std::move(refreshingBlock));
    return footer;
}

KZQRefreshFooter::KZQRefreshFooter() { prepareFrames(*this, "footerRefresh_"); }

} // namespace vuvar
