#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "services/lite_server_probe.h"

namespace zentara {
class Settings;
}

namespace zentara::ui {

// What the light network page reads from and asks of the application; UI thread only.
class LiteNetworkPageHost {
public:
    virtual ~LiteNetworkPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual ::zentara::Settings* settings() const = 0;
    // The last failed light-wallet open; empty while a wallet is open or none failed.
    virtual std::string liteOpenError() const = 0;
    // Reconnects the light wallet with the saved server choice.
    virtual void rebuildLiteWallet(bool force) = 0;
    virtual services::LiteServerProbe& liteServerProbe() = 0;
};

// The page's statics: they survive leaving the page and are never saved.
struct LiteNetworkPageState {
    bool probeStarted = false;
    bool showHidden = false;
    char addUrl[256] = {};
    char addLabel[128] = {};
    std::string addError;
    // A probe asked for while one runs: started once the running one has ended, so the page
    // never waits for the probe thread.
    std::optional<std::vector<std::string>> queuedProbe;
    // Shown in place of the probe's results, and no probe runs: the screenshot sweep's demo
    // wallet shows what a connected wallet sees without reaching out to the servers.
    std::optional<std::map<std::string, services::LiteServerProbeResult>> demoResults;
};
LiteNetworkPageState& LiteNetworkState();

enum class LatencyLevel { Fast, Slow, VerySlow };
// Below 100 ms fast, below 500 ms slow, from 500 ms very slow.
LatencyLevel ClassifyLatency(int milliseconds);

// The "url" of every server the wallet may connect to, in list order: the enabled ones, and in
// sticky mode the sticky server, which the wallet uses even when it is disabled. A disabled
// server is never contacted, so it is not probed either (a profile that must stay on this
// computer lists the built-in servers disabled).
std::vector<std::string> LiteServerUrls(const ::zentara::Settings& settings);
// In sticky mode, `url` is the server chosen.
bool IsStickyLiteServer(const ::zentara::Settings& settings, const std::string& url);
// A configured server the wallet may not use (disabled, and not the sticky server): its card
// says "Disabled" and takes no click.
bool IsDisabledLiteServer(const ::zentara::Settings& settings, const std::string& url);
// Probes the servers of LiteServerUrls; queued when a probe runs already.
void ProbeLiteServers(const ::zentara::Settings& settings, services::LiteServerProbe& probe, LiteNetworkPageState& page);
// Starts the queued probe once the probe is free.
void StartQueuedProbe(services::LiteServerProbe& probe, LiteNetworkPageState& page);

// The add button: the buffers trimmed, checked, appended and saved, then a probe of all
// servers; the buffers and the error message follow the outcome.
void SubmitLiteServerAdd(LiteNetworkPageHost& host);
// A click on a card: sticky on that server, saved, and the wallet reconnected; on the card of
// the server in use, nothing (the wallet would only reload, its spending locked again). A disabled
// server is never switched to: a profile that must stay on this computer lists the public
// servers disabled, and one click must not take the wallet onto them.
void SelectLiteServerCard(LiteNetworkPageHost& host, const std::string& url);
void SetLiteServerHidden(::zentara::Settings& settings, const std::string& url, bool hidden);
void SetLiteRandomMode(LiteNetworkPageHost& host, bool random);
// A configured server is hidden: the show-hidden choice appears. Hidden URLs that name no
// configured server do not count.
bool AnyConfiguredServerHidden(const ::zentara::Settings& settings);

// The status card's server name: the random-server text, an em dash, or host:port with the
// probe's latency when the server answered.
std::string LiteStatusServerText(bool random, const std::string& stickyUrl,
                                 const std::map<std::string, services::LiteServerProbeResult>& results);
// The status card's sync line.
std::string LiteSyncLine(const WalletState& state, const std::string& openError);
// A card's name for its server: a label the program wrote (it has the key of its text, and
// still reads as that text in English) in the user's language; any other as it was typed.
std::string LiteServerLabel(const std::string& label, const std::string& labelKey);
// A server's answer time on its card and in the status card ("42 ms").
std::string LiteLatencyText(int milliseconds);

void RenderLiteNetworkTab(LiteNetworkPageHost& host);

}  // namespace zentara::ui
