#pragma once

#include <thread>
#include <utility>

#include "platform/stack_wipe.h"
#include "platform/vector_registers.h"

namespace zentara::wallet {

// A thread of the light wallet's controller. The library commands it runs pass seeds, keys and
// passphrases through their frames, whose bytes stay in the dead part of the stack after them,
// and after the thread as well: the C library keeps an ended thread's stack for the next thread
// it starts, below whose frames they would lie for a long time. It wipes that part as it ends.
// It starts with its vector registers emptied: it is started from the UI thread, whose registers
// may still hold what a passphrase field or a shown key moved through them, and its first lazily
// bound call would save them onto its stack.
template <typename Body>
std::thread startLiteWorker(Body&& body) {
    return std::thread([body = std::forward<Body>(body)]() mutable {
        platform::clearVectorRegisters();
        body();
        platform::wipeStackBelowCaller();
    });
}

}  // namespace zentara::wallet
