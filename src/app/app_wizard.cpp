// The first-run wizard's App side: its context, the external-node check and the stop task.
#include <chrono>
#include <thread>

#include "app/app.h"
#include "daemon/node_probes.h"
#include "i18n/i18n.h"
#include "rpc/connection_config.h"
#include "rpc/rpc_client.h"
#include "util/logger.h"

namespace zentara {

void App::renderFirstRunWizard() {
    if (wizard_stage_ == ui::wizard::Bootstrap) checkForExternalDaemon();
    ui::RenderFirstRunWizard(firstRunWizardContext());
}

ui::FirstRunWizardContext App::firstRunWizardContext() {
    ui::FirstRunWizardContext context;
    context.phase = &wizard_stage_;
    context.settings = settings_.get();
    context.logo = header_logo_texture_;
    context.logoWidth = header_logo_width_;
    context.logoHeight = header_logo_height_;
    context.secrets = &wizard_secrets_;
    context.encryptionStatus = &wizard_encryption_status_;
    context.walletEncrypted = state_.encrypted;
    // The pair waits for the wallet to be ready; the wizard wipes its own copies.
    context.queueEncryption = [this](std::string& passphrase, std::string& pin) {
        deferred_encryption_.set(std::string(passphrase), std::string(pin));
    };
    context.embeddedDaemonRunning = isEmbeddedDaemonRunning();
    context.daemonStatusText = daemonStatusText();
    context.stopInProgress = wizard_stop_in_progress_.load();
    if (context.stopInProgress) {
        std::lock_guard lock(wizard_daemon_status_mutex_);
        context.stopStatus = wizard_daemon_status_;
    }
    context.stopExternalDaemon = [this] { stopExternalDaemon(); };
    return context;
}

// At most one check at a time and one every 2 s, while the bootstrap offer shows.
void App::checkForExternalDaemon() {
    ui::FirstRunWizardState& state = ui::WizardState();
    const double now = ImGui::GetTime();
    if (now - state.lastDaemonCheck < 2.0 || state.daemonCheckInFlight.load()) return;
    state.lastDaemonCheck = now;
    state.daemonCheckInFlight = true;
    tasks_.submit("wizard-external-daemon-check",
                  [ownNode = isEmbeddedDaemonRunning()](const util::AsyncTaskManager::Token& token) {
                      ui::FirstRunWizardState& wizard = ui::WizardState();
                      if (!token.isCancelled()) {
                          const bool inUse = daemon::isDefaultRpcPortInUse();
                          if (!token.isCancelled()) wizard.externalDaemonDetected = inUse && !ownNode;
                      }
                      wizard.daemonCheckInFlight = false;
                  });
}

void App::stopExternalDaemon() {
    if (wizard_stop_in_progress_.exchange(true)) return;
    {
        std::lock_guard lock(wizard_daemon_status_mutex_);
        wizard_daemon_status_ = tr("wiz_daemon_sending_stop");
    }
    tasks_.submit("wizard-stop-external-daemon", [this](const util::AsyncTaskManager::Token& token) {
        const auto status = [this](const char* key) {
            std::lock_guard lock(wizard_daemon_status_mutex_);
            wizard_daemon_status_ = tr(key);
        };
        rpc::ConnectionConfig config = rpc::autoDetectConfig();
        if (!config.rpcuser.empty() && !config.rpcpassword.empty()) {
            rpc::RPCClient client;
            if (client.connect(config.host, config.port, config.rpcuser, config.rpcpassword, config.use_tls)) {
                try {
                    client.call("stop");
                } catch (const std::exception& error) {
                    util::Logger::instance().log("[%s] Stop RPC failed: %s", "Wizard external daemon stop",
                                                 error.what());
                }
                client.disconnect();
            }
        }
        status("wiz_daemon_waiting_stop");
        for (int round = 0; round < 60; ++round) {
            if (token.isCancelled()) return;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (!daemon::isDefaultRpcPortInUse()) {
                status("wiz_daemon_stopped_ok");
                wizard_stop_in_progress_ = false;
                return;
            }
        }
        if (token.isCancelled()) return;
        status("wiz_daemon_stop_failed");
        wizard_stop_in_progress_ = false;
    });
}

}  // namespace zentara
