#pragma once
// What tests may see of the decode admission beyond its contract.
#include "platform/gfx/DecodeAdmission.h"

#include <mutex>

namespace platform {

class DecodeAdmissionTestApi {
  public:
    // The most bytes the decodes under way have held at once since the last reset.
    static std::int64_t peak() {
        auto& admission = DecodeAdmission::shared();
        std::lock_guard lock(admission.m_mutex);
        return admission.m_peak;
    }
    // Decodes waiting to be let in now.
    static int waiting() {
        auto& admission = DecodeAdmission::shared();
        std::lock_guard lock(admission.m_mutex);
        return admission.m_waiting;
    }
    static void resetPeak() {
        auto& admission = DecodeAdmission::shared();
        std::lock_guard lock(admission.m_mutex);
        admission.m_peak = admission.m_held;
    }
};

} // namespace platform
