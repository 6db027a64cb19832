#include "platform/gfx/DecodeAdmission.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/PictureLimits.h"

#include <algorithm>
#include <utility>

namespace platform {

DecodeAdmission& DecodeAdmission::shared() {
    static auto* admission = new DecodeAdmission(); // decodes may still run as the process exits
    return *admission;
}

DecodeAdmission::Claim DecodeAdmission::admit(std::int64_t bytes) {
    if (bytes <= 0) return {};
    std::unique_lock lock(m_mutex);
    // In the order asked: a claim that fits still waits behind one that does not, or small claims
    // that keep overlapping would hold a large one back without end.
    const std::uint64_t ticket = m_nextTicket++;
    auto letIn = [&] {
        return ticket == m_nowServing &&
               (m_claims == 0 || m_held + bytes <= PictureLimits::decodeMemoryBytes);
    };
    if (!letIn()) {
        const BackgroundWait wait;
        ++m_waiting;
        m_freed.wait(lock, letIn);
        --m_waiting;
    }
    ++m_nowServing;
    m_held += bytes;
    ++m_claims;
    m_peak = std::max(m_peak, m_held);
    // The next in line may fit beside this one.
    if (m_waiting > 0) m_freed.notify_all();
    return Claim(this, bytes);
}

void DecodeAdmission::giveBack(std::int64_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_held -= bytes;
        --m_claims;
    }
    m_freed.notify_all();
}

DecodeAdmission::Claim::Claim(Claim&& other) noexcept
    : m_admission(std::exchange(other.m_admission, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

DecodeAdmission::Claim& DecodeAdmission::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        giveBack();
        m_admission = std::exchange(other.m_admission, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeAdmission::Claim::~Claim() {
    giveBack();
}

void DecodeAdmission::Claim::giveBack() {
    if (m_admission) m_admission->giveBack(m_bytes);
    m_admission = nullptr;
    m_bytes = 0;
}

} // namespace platform
