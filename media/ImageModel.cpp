// The picture model is all header; this unit makes the media library a library of its own.
#include "media/ImageModel.h"
