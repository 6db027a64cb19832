/*
 * Defines x11Library(), the table of libX11.so.6's functions in VUVAR_X11_FUNCTIONS.
 */
#include "host/X11Library.h"

namespace vuvar {

VUVAR_LATE_ACCESSOR(X11Library, x11Library, "libX11.so.6", VUVAR_X11_FUNCTIONS)

} // namespace vuvar
