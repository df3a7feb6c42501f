// The picture objects OleLoadPicture makes.
#pragma once
#include <olectl.h>

#include "windowscodecs/codecs.h"

namespace w32::ole {

// A bitmap picture of the frame's pixels (straight alpha; fully transparent
// pixels make it a transparent picture). Null when GDI cannot hold it.
IPicture* MakeBitmapPicture(codecs::Frame&& frame, BOOL keepOriginalFormat);

}  // namespace w32::ole
