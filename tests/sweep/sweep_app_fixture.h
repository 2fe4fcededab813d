/*
 * Gives each test an ImGui context at once and an App on first use, then takes them down in
 * reverse order.
 */
#pragma once

#include <imgui.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/app.h"
#include "support/imgui_context.h"

namespace zentara::test {

// An initialised App on a Dear ImGui context, without a window; no sweep filter.
class SweepAppTest : public ::testing::Test {
protected:
    SweepAppTest() : context_(test::CreateImGuiContext()) {
        ::unsetenv("ZENTARA_SWEEP_ONLY");
        ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    }
    ~SweepAppTest() override {
        if (app_) {
            app_->beginShutdown();
            app_->shutdownSync();
        }
        // Destroyed explicitly, since members outlive the destructor body and the App would
        // otherwise outlast its context.
        app_.reset();
        ImGui::DestroyContext(context_);
    }

    App& app() {
        if (!app_) {
            app_ = std::make_unique<App>();
            // A failed init is recorded but does not stop the test.
            EXPECT_TRUE(app_->init());
        }
        return *app_;
    }

    ImGuiContext* context_;
    std::unique_ptr<App> app_;
};

}  // namespace zentara::test
