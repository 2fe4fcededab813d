#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"

namespace zentara {
namespace {

using AppUpdateTest = test::ImGuiContextTest;

TEST_F(AppUpdateTest, StallsCountAsAQuarterSecond) {
    App app;
    ImGui::GetIO().DeltaTime = 2.0f;
    app.update();
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 0.25f);
    ImGui::GetIO().DeltaTime = 0.016f;
    app.update();
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 0.016f);
}

TEST_F(AppUpdateTest, WorkerCallbacksReachTheStateInTheUpdate) {
    App app;
    ASSERT_TRUE(app.init());
    auto* worker = const_cast<rpc::RPCWorker*>(app.rpcWorker());
    worker->post([&app]() -> rpc::RPCWorker::MainCallback { return [&app] { app.state().blocks = 42; }; });
    for (int i = 0; i < 200 && !app.workersBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(app.workersBusy());
    EXPECT_EQ(app.state().blocks, 0);
    app.update();
    EXPECT_EQ(app.state().blocks, 42);
    EXPECT_FALSE(app.workersBusy());
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
