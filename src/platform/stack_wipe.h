#pragma once

namespace zentara::platform {

// Zeroes the part of the calling thread's stack that calls deeper than the caller have used.
// What a frame held (a seed phrase being read, a key being shown) stays in that dead part after
// the frame returns, and after the thread ends too: the C library keeps an ended thread's stack
// for the next thread it starts, so a later worker would carry the secret below its own frames.
// A thread that runs jobs handling secrets calls this after each such job and before it ends.
// Never call it from a signal handler.
void wipeStackBelowCaller();

}  // namespace zentara::platform
