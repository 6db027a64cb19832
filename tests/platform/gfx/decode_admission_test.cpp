// The one decode admission lets decodes in in the order they ask: a large claim that does not fit
// yet is not overtaken by small ones that would, so it is let in as soon as those under way end,
// however many small ones keep coming.
#include "platform/gfx/DecodeAdmission.h"
#include "platform/gfx/DecodeAdmissionTestApi.h"
#include "platform/gfx/PictureLimits.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A decode on a thread of its own: asks for its bytes, says when it is let in, holds them until
// told to end.
class Decode {
  public:
    explicit Decode(std::int64_t bytes)
        : m_thread([this, bytes, ended = m_end.get_future()] {
              const auto claim = DecodeAdmission::shared().admit(bytes);
              m_in = true;
              ended.wait();
          }) {}
    ~Decode() {
        end();
        m_thread.join();
    }
    bool in() const { return m_in; }
    void end() {
        if (!m_ended.exchange(true)) m_end.set_value();
    }

  private:
    std::promise<void> m_end;
    std::atomic<bool> m_in{false}, m_ended{false};
    std::thread m_thread; // last: it uses the members above
};

constexpr std::int64_t kSmall = 8 * PictureLimits::kMiB, kLarge = 156 * PictureLimits::kMiB;

} // namespace

// Decodes of a test, each ended before any is waited for, so that whatever a failed test leaves
// asking is let in and ends.
struct Decodes : std::vector<std::unique_ptr<Decode>> {
    Decode& add(std::int64_t bytes) { return *emplace_back(std::make_unique<Decode>(bytes)); }
    ~Decodes() {
        for (auto& decode : *this)
            decode->end();
    }
};

// Small decodes overlapping without end, as a page of pictures makes them: the large one that
// asked after the first waits only for those that asked before it; each small one that asks after
// it waits its turn, though it would fit beside those under way.
TEST(DecodeAdmissionOrder, ALargeClaimIsLetInOnceTheSmallOnesThatAskedBeforeItEnd) {
    ASSERT_GT(kLarge + kSmall, PictureLimits::decodeMemoryBytes) << "they do not fit together";
    Decodes decodes;
    Decode& first = decodes.add(kSmall);
    ASSERT_TRUE(support::waitUntil([&] { return first.in(); }, "the first small decode let in"));
    Decode& large = decodes.add(kLarge);
    ASSERT_TRUE(
        support::waitUntil([] { return DecodeAdmissionTestApi::waiting() == 1; }, "the large one waiting"));
    // Each small one asks while the one before is still under way: they would always overlap.
    std::vector<Decode*> later;
    for (int i = 0; i < 3; ++i) {
        later.push_back(&decodes.add(kSmall));
        ASSERT_TRUE(support::waitUntil(
            [&] { return later.back()->in() || DecodeAdmissionTestApi::waiting() == 2 + i; },
            "the small one let in or waiting"));
        EXPECT_FALSE(later.back()->in()) << "a small decode overtook the large one that waits";
    }
    EXPECT_FALSE(large.in());
    first.end(); // the one under way ends
    ASSERT_TRUE(support::waitUntil([&] { return large.in() || later.front()->in(); }, "the next one let in"));
    EXPECT_TRUE(large.in()) << "let in once the decodes that asked before it ended";
    EXPECT_FALSE(later.front()->in()) << "let in beside the large one, which it does not fit beside";
    large.end();
    ASSERT_TRUE(support::waitUntil(
        [&] { return std::all_of(later.begin(), later.end(), [](Decode* decode) { return decode->in(); }); },
        "the small ones, together"));
}
