#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    // Types local to a source file read as their plain names.
    for (std::size_t at; (at = text.find("(anonymous namespace)::")) != std::string::npos;) text.erase(at, 23);
    return text;
}

}  // namespace platform
