#include "wallet/lite_worker_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/memory_scan.h"

namespace zentara::wallet {
namespace {

// The passphrase the UI thread has just moved through its registers must not start the worker
// that takes it to the library: the worker would save it onto its own stack.
TEST(LiteWorkerThread, StartsWithNoneOfItsStartersVectorRegisters) {
    test::MemoryNeedle needle;
    const char* passphrase = needle.hold("a made-up passphrase typed into the unlock prompt, 0123456789");
    std::vector<std::string> held;
    if (!test::leaveInVectorRegisters(passphrase)) GTEST_SKIP() << "no AVX";
    std::thread worker = startLiteWorker([&] { held = needle.findInVectorRegisters(); });
    worker.join();
    EXPECT_TRUE(held.empty()) << held.size() << " registers, the first " << held.front();
}

}  // namespace
}  // namespace zentara::wallet
