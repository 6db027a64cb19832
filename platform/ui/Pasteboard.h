#pragma once
// The system pasteboard: one text that copying puts there and pasting reads. Main thread only.
#include <string>

namespace platform {

class Pasteboard {
  public:
    static Pasteboard& general();
    const std::string& string() const { return m_string; }
    void setString(std::string text) { m_string = std::move(text); }

  private:
    std::string m_string;
};

} // namespace platform
