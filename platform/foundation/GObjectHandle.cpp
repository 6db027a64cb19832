/*
 * The deleters behind the owning handles, each passing its pointer to the matching GLib free call.
 */
#include "platform/foundation/GObjectHandle.h"

#include <glib-object.h>

namespace platform {

void GObjectUnref::operator()(void* object) const {
    g_object_unref(object);
}

void GFree::operator()(void* memory) const {
    g_free(memory);
}

void GErrorFree::operator()(GError* error) const {
    g_error_free(error);
}

} // namespace platform
