// Whether the calling thread has initialised COM (coinit.cpp).
#pragma once

namespace w32 {

bool IsComInitialized();

}  // namespace w32
