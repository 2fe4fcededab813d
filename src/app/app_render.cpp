/*
 * Draws one whole frame of the program's window and adapts the App to the pages that it shows. A
 * running first-run wizard takes the frame over; otherwise the main window is opened, measured and
 * filled with header, sidebar, page and status bar, and the dialogs and toasts are drawn over it.
 * The steps share the measurements in frame_, which is filled from the top down, so their order
 * matters. Pages reach the App through small host objects or a context of callbacks. Overlay flags
 * carry over from one frame to the next, and they pause the animated effects and renew the acrylic
 * background.
 */
#include <algorithm>

#include "app/app.h"
#include "app/perf_log.h"
#include "app/window_geometry.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "services/this_computer.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/payment_request.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/pages/about_dialog.h"
#include "ui/pages/about_links.h"
#include "ui/pages/balance_page.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/explorer_page.h"
#include "ui/pages/faq_window.h"
#include "ui/pages/market_page.h"
#include "ui/pages/receive_page.h"
#include "ui/pages/send_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_window.h"
#include "ui/pages/transactions_page.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/theme_effect_renderers.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/glyphs.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/node_status_banner.h"
#include "ui/shell/schema_metric.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/status_text.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/no_wallet_offer.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_state.h"
#include "util/logger.h"

namespace zentara {

namespace {

constexpr const char* kMainWindow = "components.main-window";

// The fallback is in unscaled units like the schema value, so both are multiplied by the scale
// only here.
float sidebarMetric(const char* key, float fallback, float scale) {
    return ui::SchemaSize("components.sidebar", key, fallback) * scale;
}

// The market page over the App: its state, settings and market refreshes.
class AppMarketHost final : public ui::MarketPageHost {
public:
    // The host keeps a reference and no state of its own, so it can be built anew for each frame;
    // the App must outlive it.
    explicit AppMarketHost(App& app) : app_(app) {}
    const WalletState& state() const override { return app_.state(); }
    Settings* settings() const override { return app_.settings(); }
    std::string walletHash() const override { return app_.walletHash(); }
    std::string addressLabel(const std::string& address) const override { return app_.addressLabel(address); }
    std::string addressIcon(const std::string& address) const override { return app_.addressIcon(address); }
    void refreshExchanges() override { app_.refreshExchanges(); }
    void refreshMarketChart() override { app_.refreshMarketChart(); }
    void refreshExchangeChart() override { app_.refreshExchangeChart(); }
    void refreshMarket() override { app_.refreshMarket(); }
    // The two kinds of chart request count as one, so the page sees a request in flight while
    // either is running.
    bool chartRequestInFlight() const override {
        return app_.marketData().marketChartInFlight() || app_.marketData().exchangeChartInFlight();
    }

private:
    App& app_;
};

// The chat page over the App's chat store and operations.
class AppChatHost final : public ui::ChatPageHost {
public:
    explicit AppChatHost(App& app) : app_(app) {}
    chat::ChatStore& chatStore() override { return app_.chatStoreRef(); }
    Settings* settings() const override { return app_.settings(); }
    AddressBook* addressBook() override { return app_.mutableAddressBook(); }
    std::string walletScopeId() override { return app_.walletScopeId(); }
    void markChatRead(const std::string& id, int64_t time) override { app_.markChatRead(id, time); }
    void eraseChatConversationId(const std::string& id) override { app_.eraseChatConversationId(id); }
    void sendChatMessage(const std::string& id, const std::string& text) override { app_.sendChatMessage(id, text); }
    void sendChatContactRequest(const std::string& id, const std::string& peer, const std::string& note) override {
        app_.sendChatContactRequest(id, peer, note);
    }
    void startChatConversation(const std::string& peer, const std::string& note) override {
        app_.startChatConversation(peer, note);
    }
    ImTextureID coinTexture() const override { return app_.coinIconSmallTexture(); }
    void requestFontRebuild() override { app_.requestFontRebuild(); }
    // Only light mode reports a lock here; with a full node this is false even when the wallet is
    // locked.
    bool walletLocked() const override {
        return app_.lightMode() && app_.state().encrypted && app_.state().locked;
    }
    void requestUnlock() override { app_.requestLightUnlock(); }
    bool noWalletMade() const override { return app_.liteWalletNotMade(); }
    // The argument picks the path of the shared first-run dialog: true creates a wallet, false
    // restores one.
    void createWallet() override { app_.offerLiteFirstRun(true); }
    void restoreWallet() override { app_.offerLiteFirstRun(false); }

private:
    App& app_;
};

// The explorer over the App's node connection.
class AppExplorerHost final : public ui::ExplorerPageHost {
public:
    // The worker and the client are borrowed, not owned, and either may be null when the App has
    // none.
    AppExplorerHost(const WalletState& state, rpc::RPCWorker* worker, rpc::RPCClient* client)
        : state_(state), worker_(worker), client_(client) {}
    const WalletState& state() const override { return state_; }
    services::NodeRequests explorerNode() override { return {client_, worker_}; }

private:
    const WalletState& state_;
    rpc::RPCWorker* worker_;
    rpc::RPCClient* client_;
};

}  // namespace

void App::render() {
    ImGuiAcrylic::PassClicksOutsideContextMenus();
    applySweepSurface();
    loadHeaderLogos();
    // The wizard frame ends before the main window is begun, so there is no window or style left
    // to close.
    if (!renderFirstRunGate()) return;
    processDeferredEncryption();
    pauseEffectsUnderOverlay();
    // An exception from a page leaves the rest of the frame undrawn; the effects come back on.
    struct EffectsGuard {
        App& app;
        ~EffectsGuard() {
            // effects_paused_ is set only if the effects were on, so effects that the user
            // switched off are not switched on here. The destructor runs at the end of render,
            // which keeps them paused for the dialogs as well.
            if (app.effects_paused_) ui::ThemeEffects::instance().enabled = true;
            app.effects_paused_ = false;
        }
    } guard{*this};
    beginMainWindow();
    renderHeader();
    // Needs the window open and the header drawn, since it measures the space that is left; the
    // sidebar and the content area then use the result.
    computeFrameMetrics();
    updateSidebarWidth();
    renderSidebarColumn();
    beginContentArea();
    renderActivePage();
    renderThemeEffects();
    // Comes after the page and the effects, so their foreground vertices fade together, and before
    // the dialogs, which are not faded.
    fadePageVertices();
    endContentArea();
    renderStatusBarRow();
    endMainWindow();
    renderDialogs();
    renderWalletFileDialogs();
    renderToasts();
    // Reads and clears this frame's overlay flags, so it has to follow everything that can draw an
    // overlay.
    settleOverlayState();
    ui::DrawTooltipsOnTop();
}

// No animated effect runs behind an open overlay dialog.
void App::pauseEffectsUnderOverlay() {
    ui::ThemeEffects& fx = ui::ThemeEffects::instance();
    // This frame's overlays are not drawn yet, so the last frame's flag decides; effects therefore
    // stop one frame after a dialog opens and return one frame after it closes.
    effects_paused_ = ui::OverlayShownLastFrame && fx.enabled;
    if (effects_paused_) fx.enabled = false;
    // Set on each frame and regardless of the effects, so the glass panels also return to normal
    // once the overlay is gone.
    ui::ForcePlainGlassPanels = ui::OverlayShownLastFrame;
}

// The overlays over the page; the App's own modal dialogs follow them.
void App::renderDialogs() {
    PerfScope timer("Render.Dialogs");
    // The window receives the address of its flag, so it can close itself by clearing it.
    if (show_settings_window_) ui::RenderSettingsWindow(settingsWindowContext(), &show_settings_window_);
    const ui::AboutNodeInfo node{
        state_.connected, state_.blocks, state_.peers.size(),
        services::ExplorerLinkFor(settings_.get(), lightMode(), ui::about_links::kBlockExplorer, "").unavailableKey};
    if (show_about_) ui::RenderAboutDialog(&node, &show_about_);
    if (faq_open_) ui::RenderFaqWindow(&faq_open_);
    // Over a demo wallet a fresh profile's first run and unlock prompt would cover every capture.
    if (!sweep_.demoMode()) {
        renderLiteFirstRun();
        renderLiteUnlockModal();
    }
    renderKeyAndBackupDialogs();
    renderWalletDialogs();
    renderHeaderDialogs();
    renderAntivirusHelp();
    renderSecurityDialogs();
    renderStoreNotices();
}

// Gathers plain values, which are copies of the state at this moment, and callbacks that act on
// the App when they are called. The context is built again for each frame in which the page is
// drawn, and the App must outlive its callbacks.
ui::SettingsPageContext App::settingsPageContext() {
    ui::SettingsPageContext context;
    context.settings = settings_.get();
    context.faqOpen = &faq_open_;
    context.fontRebuildRequested = &font_rebuild_requested_;
    context.applyFontScale = [](float scale) {
        ui::setUserZoom(scale);
        ui::DisplayScale& zoom = ui::displayScale();
        // Only a zoom that differs from the one the atlas was baked for asks for a rebuild.
        // preFrame picks up the flag and bakes then, so the atlas is not replaced while a page is
        // drawing with it.
        if (zoom.userZoom != zoom.builtZoom) zoom.zoomChanged = true;
    };
    context.openContacts = [this] { setCurrentPage(ui::NavPage::Contacts); };
    context.validateAddress = [] { ui::ValidateAddressDialog::show(); };
    context.requestPayment = [] { ui::RequestPaymentDialog::show(""); };
    context.shieldMining = [] { ui::ShieldDialog::open(ui::ShieldDialog::Mode::ShieldCoinbase); };
    context.mergeToAddress = [] { ui::ShieldDialog::openMerge(); };
    context.diagnosticsReport = [this] { return buildDiagnosticsReport(); };
    context.walletEncrypted = state_.encrypted;
    context.walletEncryptionKnown = state_.encryptionKnown;
    context.walletLocked = state_.locked;
    context.hasPinVault = hasPinVault();
    context.walletHeight = state_.blocks;
    context.chainTip = state_.longestChain;
    context.walletSyncing = state_.syncing;
    // Without a vault the callback stays unset. With one, the callback holds its own copy and does
    // not depend on the App's vault later.
    if (std::optional<security::SecureVault> vault = vaultCopy()) {
        context.pinToPassphrase = [vault = *vault](std::string& secret) {
            std::string passphrase;
            const bool opened = vault.retrieve(secret, passphrase);
            // One string serves both ways: it comes in with the PIN and leaves with what the vault
            // returned. The PIN is wiped before the string is reused, whether or not the vault
            // opened.
            security::secureWipe(secret);
            secret = std::move(passphrase);
            return opened;
        };
    }
    context.openPinSetup = [this] { openSetPinDialog(); };
    context.openPinChange = [this] { openChangePinDialog(); };
    context.openPinRemove = [this] { openRemovePinDialog(); };
    // The node's key and backup dialogs; the light wallet has its own in its card.
    if (!hasLiteWallet()) {
        context.importKey = [this](bool viewingKey) { openImportKeyDialog(viewingKey); };
        context.backupWallet = [this] { openBackupDialog(); };
        context.exportKey = [this] { openExportKeyDialog(); };
        context.migrateToSeed = [this] { openSeedMigration(); };
    }
    context.liteWallet = lite_wallet_.get();
    context.lockLiteWallet = [this](std::function<void(bool)> done) { return lockLiteWallet(std::move(done)); };
    context.copySecret = [this](const std::string& text) { copyToClipboardWithAutoClear(text); };
    // A picture read before the change is stale by its key-state stamp and leaves this alone.
    context.liteKeysChanged = [this](bool encrypted, bool locked) {
        state_.encrypted = encrypted;
        state_.locked = locked;
        state_.encryptionKnown = true;
    };
    // Without a light wallet the callback stays unset.
    if (lite_wallet_) {
        context.startLiteRescan = [this] { return startLiteRescan(wallet::LiteWalletController::RescanFrom::Birthday); };
    }
    context.logo = header_logo_texture_;
    context.logoWidth = header_logo_width_;
    context.logoHeight = header_logo_height_;
    return context;
}

// The window's two node calls run on this thread, in the frame of the click.
ui::SettingsWindowContext App::settingsWindowContext() {
    ui::SettingsWindowContext context;
    context.settings = settings_.get();
    context.lightMode = hasLiteWallet();
    // Without a node client neither callback is set.
    if (rpc_) {
        context.getInfo = [this](ui::UnifiedRpcCallback callback) {
            const auto previous = rpc::setThreadRpcSource("Settings / Test connection");
            // Puts the thread's previous trace label back when the call ends, also by an
            // exception; otherwise later calls on this thread would be traced under the settings
            // label.
            struct Restore {
                decltype(previous) label;
                ~Restore() { rpc::restoreThreadRpcSource(label); }
            } restore{previous};
            rpc_->getInfoUnified(std::move(callback));
        };
        context.rescan = [this](int height, ui::UnifiedRpcCallback callback) {
            rpc_->rescanUnified(height, std::move(callback));
        };
    }
    return context;
}

// Toasts lie above every dialog.
void App::renderToasts() { ui::Notifications::instance().render(); }

// Closing the last overlay makes the acrylic layer capture the background again, once.
void App::settleOverlayState() {
    // An overlay that was drawn and closed in the same frame counts as closed, so the capture is
    // renewed in that frame and not one later.
    const bool openNow = ui::OverlayShownThisFrame && !ui::OverlayClosedThisFrame;
    if (!openNow && ui::OverlayShownLastFrame) ImGuiAcrylic::InvalidateCapture();
    ui::OverlayShownLastFrame = openNow;
    ui::OverlayShownThisFrame = false;
    ui::OverlayClosedThisFrame = false;
}

// While the first-run wizard runs it is the whole frame; its last stage marks it done once.
bool App::renderFirstRunGate() {
    // Stage 0 means no wizard and 8 means that it has just ended; any other value draws the wizard
    // instead of the program.
    if (wizard_stage_ != 0 && wizard_stage_ != 8) {
        renderFirstRunWizard();
        // render returns early in this case and does not reach its own toast step, so the toasts
        // are drawn here.
        renderToasts();
        return false;
    }
    if (wizard_stage_ == 8) {
        // Cleared before the settings are looked at, so the finishing step runs once even when
        // there are no settings to save.
        wizard_stage_ = 0;
        if (settings_) {
            settings_->wizard_completed = true;
            settings_->save();
        }
    }
    return true;
}

void App::beginMainWindow() {
    // Kept in frame_ so that all later steps of the frame use the same scale.
    frame_.uiScale = ui::displayScale().ui();
    const float s = frame_.uiScale;
    const ui::WindowStyle style = ui::UISchema::instance().window(kMainWindow, "window");
    // A schema padding of zero or less counts as unset. At scale 1.5 the fallbacks 16 and 42
    // become 24 and 63 pixels.
    frame_.padding = ImVec2((style.paddingX > 0 ? style.paddingX : 16) * s, (style.paddingY > 0 ? style.paddingY : 42) * s);
    frame_.paddingBottom = ui::UISchema::instance().element(kMainWindow, "padding-bottom").size * s;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    // The window fills the work area and stays put. Without NoBringToFrontOnFocus a click on it
    // would raise it above other open windows.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBringToFrontOnFocus;
    // With a backdrop active, the window's own fill would cover it.
    if (ui::IsBackdropActive()) flags |= ImGuiWindowFlags_NoBackground;
    // Begin reads the padding, so it is popped right after; left in place it would also apply to
    // child windows and popups.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, frame_.padding);
    ImGui::Begin("MainContent", nullptr, flags);
    ImGui::PopStyleVar();
}

void App::renderHeader() {
    const float s = frame_.uiScale;
    ui::UISchema& schema = ui::UISchema::instance();
    const ui::SchemaElement& element = schema.element(kMainWindow, "header-title");
    const ui::LabelStyle label = schema.label(kMainWindow, "header-title");
    auto extra = [&](const char* key, float fallback) {
        const auto it = element.numberProperties.find(key);
        return (it != element.numberProperties.end() ? it->second : fallback) * s;
    };
    // frame_.padding is already scaled, and extra scales its fallback again, so the scale is
    // divided out first: 24 at scale 1.5 goes in as 16 and comes out as 24.
    const float padX = extra("pad-x", frame_.padding.x / s);
    const float padY = extra("pad-y", 8);
    const float logoGap = extra("logo-gap", 8);
    const float offsetY = extra("offset-y", 0);

    ImFont* font = schema.fontByName(label.font);
    if (!font) font = ImGui::GetFont();
    // A negative schema size means unset. The current font size then serves as it is, without
    // another scaling.
    const float size = element.size >= 0 ? element.size * s : ImGui::GetFontSize();
    const float opacity = label.opacity >= 0 ? label.opacity : 0.7f;

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 window = ImGui::GetWindowPos();
    const HeaderPlacement placement = placeHeader(frame_.padding.y, padY, offsetY, size, header_logo_texture_, s);
    float x = window.x + padX;
    if (header_logo_texture_) {
        const float h = placement.logoHeight;
        // Keeps the picture's proportions: a 128 by 64 logo drawn 32 high becomes 64 wide. Without
        // a known height it is drawn square.
        const float w = header_logo_height_ > 0 ? h * header_logo_width_ / header_logo_height_ : h;
        const ImVec2 top(x, window.y + padY + offsetY);
        draw->AddImage(header_logo_texture_, top, ImVec2(top.x + w, top.y + h));
        x += w + logoGap;
    }
    const float y = window.y + placement.titleTop;
    const ImU32 color = ui::ScaledAlpha(ui::GetColorPalette().onSurface, opacity);
    ImFont* titleFont = ui::ShellFont(ui::TypeStyle::Subtitle2);
    if (!titleFont) titleFont = font;
    draw->AddText(titleFont, size, ImVec2(x, y), color, "VantorMorvel");
    // Measured with the same font and size as the first part of the title, so that the second part
    // starts exactly where the first ends.
    const float width = titleFont->CalcTextSizeA(size, FLT_MAX, 0, "VantorMorvel").x;
    draw->AddText(font, size, ImVec2(x + width, y), color, "Lite");
}

// Works out the sizes that the sidebar, content and status bar steps share. It reads the space
// left at the cursor, so its place after the header is part of the result.
void App::computeFrameMetrics() {
    const float s = frame_.uiScale;
    ui::UISchema& schema = ui::UISchema::instance();
    const ui::WindowStyle status = schema.window("components.status-bar", "window");
    frame_.statusBarHeight = status.height > 0 ? status.height * s : 24 * s;
    const ui::WindowStyle content = schema.window("components.content-area", "window");
    frame_.contentPadding = ImVec2(content.paddingX, content.paddingY);
    frame_.marginTop = schema.element("components.content-area", "margin-top").size;
    frame_.marginBottom = schema.element("components.content-area", "margin-bottom").size;
    // Of the space left below the header, the status bar, one item gap and both margins are taken
    // off: with 800 available, a bar of 24, a gap of 8 and no margins, 768 remain.
    frame_.contentHeight = ImGui::GetContentRegionAvail().y - frame_.statusBarHeight - ImGui::GetStyle().ItemSpacing.y -
                           frame_.marginTop - frame_.marginBottom;
}

// Both widths grow with the UI scale, so the sidebar gives way earlier when everything is larger:
// a threshold of 800 lies at 1200 pixels at scale 1.5. The hysteresis is there to stop it from
// flickering near the threshold.
void App::applySidebarCollapse(float viewportWidth, float uiScale) {
    const float threshold = sidebarMetric("auto-collapse-threshold", 800, uiScale);
    const float hysteresis = ui::SchemaSize(kMainWindow, "collapse-hysteresis", 60) * uiScale;
    ui::applyAutoCollapse(sidebar_, viewportWidth, threshold, hysteresis);
}

void App::updateSidebarWidth() {
    const float s = frame_.uiScale;
    // The collapse is decided before the target width is chosen, so the animation starts in the
    // same frame.
    applySidebarCollapse(ImGui::GetMainViewport()->WorkSize.x, s);
    const float target = sidebar_.collapsed ? sidebarMetric("collapsed-width", 64, s) : sidebarMetric("width", 160, s);
    ui::animateSidebarWidth(sidebar_width_, target, s, sidebarMetric("collapse-anim-speed", 10, s),
                        ImGui::GetIO().DeltaTime);
}

void App::renderSidebarColumn() {
    ui::SidebarBadges badges;
    badges.pendingTransactions = pending_badge_.count(state_);
    badges.miningActive = state_.generate || state_.poolMining;
    badges.chatUnread = chatUnreadCount();

    PerfScope timer("Render.Sidebar");
    const float windowBottom = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    const float bottomPadding = frame_.paddingBottom;
    // Reaches from the cursor down to the status bar, but never below the minimum: with the window
    // bottom at 900, a bar of 24, no padding and the cursor at 60, the height is 816.
    const float height = std::max(sidebarMetric("min-height", 360, frame_.uiScale),
                                  windowBottom - frame_.statusBarHeight - bottomPadding - ImGui::GetCursorScreenPos().y);
    // Remembered so that the content area can start level with the top of the sidebar after
    // SameLine.
    const float cursorY = ImGui::GetCursorPosY();
    // The sidebar changes a copy; the real switch goes through setCurrentPage, which also sets the
    // intervals and starts the page's refresh.
    int32_t page = current_page_;
    const bool wasCollapsed = sidebar_.collapsed;
    ui::RenderSidebar(page, sidebar_width_.width, height, badges, sidebar_.collapsed, walletLockScreenUp());
    if (page != current_page_) setCurrentPage(page);
    if (badges.exitRequested) beginShutdown();
    // The automatic collapse has already run in updateSidebarWidth, so a change seen across this
    // call came from the sidebar itself and is recorded as the user's choice.
    if (sidebar_.collapsed != wasCollapsed) sidebar_.userOverride = true;
    ImGui::SameLine();
    ImGui::SetCursorPosY(cursorY);
}

void App::beginContentArea() {
    // A new page starts transparent and fades in. With reduced motion or low-spec mode it starts
    // at full opacity, which skips the fade.
    if (current_page_ != last_page_) {
        const bool reduceMotion = settings_ && settings_->reduce_motion;
        const bool lowSpec = settings_ && settings_->low_spec_mode;
        page_fade_ = (lowSpec || reduceMotion) ? 1.0f : 0.0f;
        last_page_ = current_page_;
    }
    if (page_fade_ < 1) {
        const float speed = ui::SchemaSize(kMainWindow, "page-fade-speed", 8);
        // Based on elapsed time, not frames: at speed 8 the fade takes an eighth of a second,
        // about 8 frames at 60 per second. The minimum stops it at exactly 1 or less.
        page_fade_ = std::min(1.0f, page_fade_ + ImGui::GetIO().DeltaTime * speed);
    }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + frame_.marginTop);
    // This and the padding pushed next stay in force for the whole page; endContentArea pops both.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * page_fade_);
    const ImVec2 windowPadding = ImGui::GetStyle().WindowPadding;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                        ImVec2(frame_.contentPadding.x > 0 ? frame_.contentPadding.x : windowPadding.x,
                               frame_.contentPadding.y > 0 ? frame_.contentPadding.y : windowPadding.y));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ui::IsBackdropActive()) flags |= ImGuiWindowFlags_NoBackground;
    float width = ImGui::GetContentRegionAvail().x;
    const float maxWidth = ui::SchemaSize("layout", "content-max-width", -1);
    // The default of -1 means no limit. A wider area is cut to the limit and centred: with a limit
    // of 1200 at scale 1 and 1600 available, the child starts 200 further right.
    if (maxWidth > 0 && maxWidth * frame_.uiScale < width) {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - maxWidth * frame_.uiScale) * 0.5f);
        width = maxWidth * frame_.uiScale;
    }
    frame_.contentTop = ImGui::GetCursorScreenPos().y;
    ImGui::BeginChild("##ContentArea", ImVec2(width, frame_.contentHeight), false, flags);
    renderNodeStatusBanner();
    // Marks where the page's foreground vertices begin, so that fadePageVertices leaves anything
    // drawn earlier, such as the banner, at its own opacity.
    frame_.foregroundVertexStart = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
}

// Pages that are not built yet leave the content area empty.
void App::renderActivePage() {
    PerfScope timer("Render.ActiveTab");
    bool timedOutNow = false;
    // The gate decides what takes the page's place. encryption_wait_ persists between frames, so
    // the wait for the encryption state can add up, and timedOutNow reports the moment when it
    // runs out.
    const PageGate gate =
        decidePageGate(state_, current_page_, ImGui::GetIO().DeltaTime, encryption_wait_, &timedOutNow,
                       walletLockScreenUp(), liteWalletLoading(), liteWalletNotMade());
    if (timedOutNow) {
        DEBUG_LOG("[App] Encryption state check timed out after 15s \xE2\x80\x94 keeping the wallet pages hidden\n");
    }
    // Cleared while the lock screen is not shown, so that its next appearance does not begin with
    // an old focus state.
    if (gate != PageGate::LockScreen) lock_screen_.inputFocused = false;
    switch (gate) {
        case PageGate::LockScreen:
            renderLockScreen();
            break;
        case PageGate::Page:
            if (current_page_ == ui::Overview) ui::RenderBalanceTab(this);
            if (current_page_ == ui::Send) ui::RenderSendTab(this);
            if (current_page_ == ui::Receive) ui::RenderReceiveTab(this);
            if (current_page_ == ui::History) ui::RenderTransactionsTab(this);
            if (current_page_ == ui::Chat) {
                // A wallet whose files cannot be read has no keys for chats: its page says so.
                if (lite_unreadable_ && !liteWalletLoading()) {
                    // While a file notice is open it already tells the reason, and the page behind
                    // stays empty.
                    if (file_notices_.empty()) renderNoWalletOpen();
                } else {
                    // The host lives only for this call; it keeps nothing between frames, so
                    // building it anew loses nothing.
                    AppChatHost host(*this);
                    ui::RenderChatTab(host);
                }
            } else if (current_page_ == ui::Market) {
                AppMarketHost host(*this);
                ui::RenderMarketTab(host);
            } else if (current_page_ == ui::Explorer) {
                AppExplorerHost host(state_, worker_.get(), rpc_.get());
                ui::RenderExplorerTab(host);
            }
            if (current_page_ == ui::NavPage::Settings) ui::RenderSettingsPage(settingsPageContext());
            if (current_page_ == ui::FullNodeConsole || current_page_ == ui::Console) renderConsolePage();
            if (current_page_ == ui::Contacts) renderContactsPage();
            renderNetworkPages();
            break;
        case PageGate::Loading:
            // Behind the notice that says so nothing is drawn; once it is closed, the page says it.
            if (lite_unreadable_ && !liteWalletLoading()) {
                if (file_notices_.empty()) renderNoWalletOpen();
            } else {
                renderLoadingOverlay();
            }
            break;
        case PageGate::NoWallet:
            renderNoWalletOffer();
            break;
        case PageGate::EncryptionUnknown:
            renderEncryptionCheckError();
            break;
    }
    // Outside the switch, so the confirmation is still handled when a lock screen or loading view
    // has taken the page's place.
    ui::RenderSendConfirmPopup(this);
    renderConsoleReference();
}

void App::renderThemeEffects() {
    PerfScope timer("Render.ThemeEffects");
    const ui::ThemeEffects& fx = ui::ThemeEffects::instance();
    // Also false while pauseEffectsUnderOverlay holds the effects back, so nothing moves behind a
    // dialog.
    if (!fx.enabled) return;
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    if (fx.emberRise.enabled) ui::effects::drawViewportEmbers(fx, foreground);
    if (fx.sandstorm.enabled) ui::effects::drawSandstorm(fx, foreground);
    // The wash and the vignette share one drawing call, so either of them being on is enough.
    if (fx.viewportWash.enabled || fx.vignette.enabled) ui::effects::drawViewportWash(fx, foreground);
}

// Pages also draw on the foreground list; the fade-in reaches those vertices here.
void App::fadePageVertices() {
    PerfScope timer("Render.EdgeFade");
    if (page_fade_ >= 1) return;
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    // Starts at the index that beginContentArea stored; the theme effects were added after it and
    // fade along with the page.
    for (int i = frame_.foregroundVertexStart; i < foreground->VtxBuffer.Size; ++i) {
        ImU32& color = foreground->VtxBuffer[i].col;
        // Scales only the alpha byte and keeps the colour: an alpha of 200 at a fade of 0.5
        // becomes 100. Each vertex must pass here once per frame, or it would be dimmed twice.
        const auto alpha = static_cast<ImU32>(static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFF) * page_fade_);
        color = (color & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
    }
}

void App::endContentArea() {
    ImGui::EndChild();
    // Matches the alpha and padding pushed in beginContentArea; a style pushed there must be
    // counted here too.
    ImGui::PopStyleVar(2);
}

// The wallet pages' offer, as Chat's: the first run's create or restore.
void App::renderNoWalletOffer() {
    // If neither button was chosen, nothing happens and the offer is drawn again in the next
    // frame.
    const ui::NoWalletChoice choice = ui::RenderNoWalletOffer("WalletPagesNoWallet");
    if (choice == ui::NoWalletChoice::Create) offerLiteFirstRun(true);
    if (choice == ui::NoWalletChoice::Restore) offerLiteFirstRun(false);
}

void App::renderLoadingOverlay() {
    // A light wallet that is still loading names that as the heading; otherwise the general status
    // text is used.
    const std::string heading = liteWalletLoading() ? std::string(tr("lite_loading_wallet")) : ui::statusLineText(status_text_);
    ui::RenderLoadingOverlay(state_, heading, loading_anim_time_, ui::displayScale().ui());
}

// Drawn only while the light wallet failed to open and no back-end answers.
void App::renderNodeStatusBanner() {
    // The banner is held back while a sweep, shutdown, wizard, switch or pending restart is under
    // way.
    if (sweep_.active() || shutting_down_.load() || wizard_stage_ != 0 || switch_phase_.load() != 0 ||
        adopt_restart_pending_.load()) {
        return;
    }
    if (state_.connected || lite_open_error_.empty()) return;
    ui::RenderNodeStatusBanner(liteOpenFailureText(lite_open_error_));
}

void App::renderStatusBar() {
    // On the chat page the chat's note buffer takes the status text's place.
    const std::string chatLine = current_page_ == ui::Chat ? chatBufferStatusText() : std::string();
    // With no wallet open the left says so, and whether the server answers: no "Disconnected"
    // beside it to contradict the server's answer.
    const bool idle = noLiteWalletOpen() && ui::statusLineText(status_text_) == tr("disconnected");
    // The chat text wins if there is any; next, the idle light wallet leaves the place empty;
    // otherwise the status text is shown.
    const std::string rightText = !chatLine.empty() ? chatLine : idle ? std::string() : ui::statusLineText(status_text_);
    const ui::StatusBarView view{state_,
                                 liteWalletLoading(),
                                 decrypt_state_.importing,
                                 hasBackgroundWork(),
                                 [this] { return transactionProgressText(); },
                                 rightText,
                                 [this] { return daemonStatusText(); },
                                 idleLightServerState()};
    // A true result is the bar's request to open the FAQ window, which renderDialogs draws later
    // in the same frame.
    if (ui::RenderStatusBar(view, status_bar_, ui::displayScale().ui())) faq_open_ = true;
}

void App::renderAlertHistory() { ui::RenderAlertHistory(status_bar_, ui::displayScale().ui()); }

void App::renderStatusBarRow() {
    PerfScope timer("Render.StatusBar");
    const ImVec2 window = ImGui::GetWindowPos();
    const float bottom = window.y + ImGui::GetWindowHeight();
    // Placed from the window's bottom edge and not after the content, so the bar stays put
    // whatever height the page took.
    ImGui::SetCursorScreenPos(ImVec2(window.x + frame_.padding.x, bottom - frame_.statusBarHeight - frame_.paddingBottom));
    renderStatusBar();
}

void App::endMainWindow() { ImGui::End(); }

void App::renderEncryptionCheckError() {
    const char* title = tr("encryption_check_failed_title");
    const char* detail = tr("encryption_check_failed_detail");
    const ImVec2 size = ImGui::GetWindowSize();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // Starts two lines above the middle, but at least two lines from the top: in a window 600 high
    // with lines of 20 the text begins at 260.
    ImGui::SetCursorPosY(std::max(2 * line, size.y * 0.5f - 2 * line));
    for (const char* text : {title, detail}) {
        // Each line is centred by its own width; text wider than the window starts at the left
        // edge instead of at a negative position.
        ImGui::SetCursorPosX(std::max(0.0f, (size.x - ImGui::CalcTextSize(text).x) * 0.5f));
        // Comparing the pointers is enough to tell the title from the detail. The text goes
        // through a "%s" format, so a percent sign in a translation is shown as it is.
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(text == title ? ui::GetColorPalette().error
                                                                         : ui::GetColorPalette().onSurfaceMedium),
                           "%s", text);
    }
    const char* retry = tr("retry");
    ImGui::SetCursorPosX(std::max(0.0f, (size.x - ImGui::CalcTextSize(retry).x) * 0.5f - 8));
    if (ImGui::Button(retry)) retryEncryptionCheck();
}

}  // namespace zentara
