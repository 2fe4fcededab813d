/*
 * Runs App::update() frame by frame to check its cap on the frame time and its delivery of worker
 * results. Work posted to the worker runs on another thread and hands back a callback, which
 * changes the state only once update() runs it.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "support/test_env.h"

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
    EXPECT_TRUE(test::waitFor([&] { return app.workersBusy(); }, test::kMustCome));
    // The work is posted but its callback has not run, so the state is still untouched.
    EXPECT_EQ(app.state().blocks, 0);
    app.update();
    EXPECT_EQ(app.state().blocks, 42);
    EXPECT_FALSE(app.workersBusy());
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
