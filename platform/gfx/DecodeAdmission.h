#pragma once
// The one admission for the memory that decoding pictures takes, for the whole process. Every
// decode (the picture cache's, the album's thumbnails and photos, a pick, the camera's pictures)
// asks it before it holds memory beyond the bytes it is given and the picture it makes: a JPEG of
// several scans its coefficients, a PNG or GIF file the bytes it is read into. A decode whose bytes
// would pass PictureLimits::decodeMemoryBytes beside what those under way hold waits until they
// fit; one alone is always let in, so a picture within the limits of one picture still decodes.
// Decodes are let in in the order they ask: one that would fit still waits behind one that does not
// yet, so a large picture is not held back without end by small ones that keep overlapping.
//
// A decode that waits says so (BackgroundWait): the queue it runs on (the global pool, the picture
// cache's lane, the album's) lets another of its tasks run meanwhile, so a decode that waits for
// memory never holds back the pictures queued behind it.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class DecodeAdmission {
  public:
    // Bytes let in, given back when it ends (moved, the new owner gives them back).
    class Claim {
      public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        ~Claim();
        std::int64_t bytes() const { return m_bytes; }

      private:
        friend class DecodeAdmission;
        Claim(DecodeAdmission* admission, std::int64_t bytes) : m_admission(admission), m_bytes(bytes) {}
        void giveBack();
        DecodeAdmission* m_admission = nullptr;
        std::int64_t m_bytes = 0;
    };

    static DecodeAdmission& shared();
    // Waits until the decodes that asked before are let in and `bytes` fit beside what those under
    // way hold, then holds them. Nothing to hold (0 or less) is let in at once.
    Claim admit(std::int64_t bytes);

  private:
    friend class DecodeAdmissionTestApi;
    DecodeAdmission() = default;
    void giveBack(std::int64_t bytes);

    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::int64_t m_held = 0, m_peak = 0;
    int m_claims = 0, m_waiting = 0;
    std::uint64_t m_nextTicket = 0, m_nowServing = 0; // the order of asking
};

} // namespace platform
