/*
 * Connects the console tab to the App's settings, log and wallet, and draws it. Display options go
 * from the settings to the console at set-up and return from renderConsolePage when the user
 * changed them there. The two source builders hand out functions rather than values, so the
 * console sees the current client, wallet and sync figures at each call. renderConsoleReference
 * also has to run while other pages are shown, since it notes that the console was left.
 */
#include <imgui.h>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/pages/console_log_mirror.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"

namespace zentara {

void App::setUpConsole() {
    console_->scanline = settings_->scanline_enabled;
    console_->accents = settings_->console_line_accents;
    console_->textColors = settings_->console_text_color;
    console_->zoom = settings_->console_zoom;
    // A copy holding a seed phrase or a key clears itself from the clipboard after 45 seconds.
    console_->copyText = [this](const std::string& text, bool secret) {
        if (secret) return copyToClipboardWithAutoClear(text);
        ImGui::SetClipboardText(text.c_str());
    };
    // A log reader installed before the App (a test's capture) keeps the log to itself.
    ui::ConsoleTab* console = console_.get();
    // The callback holds a plain pointer to the console, so it must not be called after console_
    // is gone. Lines that ClassifyAppLogLine gives no result for are not shown.
    console_log_token_ = util::Logger::instance().setCallbackIfUnset([console](const std::string& message) {
        if (auto line = ui::ClassifyAppLogLine(message)) console->addLine(line->first, line->second);
    });
}

ui::FullNodeConsoleSources App::consoleSources() {
    ui::FullNodeConsoleSources sources;
    sources.node = [this] { return services::NodeRequests(consoleRpcClient(), consoleRpcWorker()); };
    sources.walletConnected = [this] { return state_.connected; };
    return sources;
}

ui::LiteConsoleSources App::liteConsoleSources() {
    ui::LiteConsoleSources sources;
    sources.controller = [this] { return lite_wallet_.get(); };
    sources.lastError = [this] { return lite_open_error_; };
    sources.sync = [this] {
        return ui::LiteSyncFigures{state_.syncing, state_.verificationProgress, state_.blocks, state_.longestChain};
    };
    return sources;
}

void App::renderConsolePage() {
    if (!console_backend_) console_backend_ = std::make_unique<ui::LiteConsoleExecutor>(liteConsoleSources());
    // Focus is requested only on the first frame after the page appears; asking on each frame
    // would keep taking it from other fields.
    if (!console_shown_last_frame_ && settings_ && settings_->console_auto_focus) console_->requestFocus();
    console_->render(*console_backend_);
    console_shown_last_frame_ = true;
    if (!settings_) return;
    // Compared on each frame, so the settings file is written only on a real change.
    if (settings_->console_line_accents != console_->accents || settings_->console_text_color != console_->textColors ||
        settings_->console_zoom != console_->zoom) {
        settings_->console_line_accents = console_->accents;
        settings_->console_text_color = console_->textColors;
        settings_->console_zoom = console_->zoom;
        settings_->save();
    }
}

void App::renderConsoleReference() {
    if (current_page_ != ui::FullNodeConsole && current_page_ != ui::Console) console_shown_last_frame_ = false;
    console_->renderReferenceWindow(console_backend_.get());
}

}  // namespace zentara
