#pragma once
// Small operations on any object. (Objects here answer no messages by name, so there is no
// "call a selector given as text".)
#include <string>

namespace vuvar {

class NSObjectExtend {
  public:
    // The object's memory address as text ("0x55d0c0a1b2c0").
    static std::string address(const void* object);
};

} // namespace vuvar
