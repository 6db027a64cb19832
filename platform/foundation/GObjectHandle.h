#pragma once
// Owning handles for what GLib and the libraries built on GObject (pango for text, the web engine)
// hand out, each freed when its handle goes: an object reference (g_object_unref), a GLib string
// (g_free), an error (g_error_free). A handle made from nullptr holds nothing and frees nothing.
// The header needs no GLib headers, so that headers of ours that hold such handles stay free of
// them.
//
// Any thread; the objects themselves keep their own threading rules.
#include <memory>

typedef struct _GError GError;

namespace platform {

struct GObjectUnref {
    void operator()(void* object) const;
};
// A reference of ours to a GObject of type T (adopted: the handle does not add one).
template <typename T> using GObjectRef = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(void* memory) const;
};
// Text or memory that GLib allocated for us.
template <typename T = char> using GMemory = std::unique_ptr<T, GFree>;

struct GErrorFree {
    void operator()(GError* error) const;
};
using GErrorHandle = std::unique_ptr<GError, GErrorFree>;

} // namespace platform
