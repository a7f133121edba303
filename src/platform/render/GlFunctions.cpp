/*
 * Expands one function list twice, first to define the pointers as null and then to load them.
 */
#include "platform/render/GlFunctions.h"

namespace platform::gl {

#define KNIFE_GL_DEFINE(type, name) type name = nullptr;
KNIFE_GL_FUNCTIONS(KNIFE_GL_DEFINE)
#undef KNIFE_GL_DEFINE

bool Load(ProcAddressLoader loader, std::string& missing) {
// The return leaves Load at the first function not found; pointers loaded before it stay set.
#define KNIFE_GL_LOAD(type, name)                      \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (name == nullptr) {                             \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    KNIFE_GL_FUNCTIONS(KNIFE_GL_LOAD)
#undef KNIFE_GL_LOAD
    return true;
}

}  // namespace platform::gl
