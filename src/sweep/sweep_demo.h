#pragma once

#include <map>
#include <string>
#include <vector>

#include "chat/chat_message.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "model/wallet_state.h"
#include "services/lite_server_probe.h"

namespace zentara::sweep {

// The demo wallet of a full sweep: the same on every computer, never written anywhere.
inline constexpr const char* kSweepSeedReceiveAddress =
    "zs1demoseedwalletreceiveaddressforuisweepcaptures00000000000000000000000000";
inline constexpr const char* kSweepTransparentReceiveAddress = "t1DemoTransparentReceiveAddress00000";
inline constexpr const char* kSweepPrimaryShielded = "zs1demoprimaryshieldedaddressforuisweep000000000000000000000000000";
inline constexpr const char* kSweepSecondaryShielded =
    "zs1demosecondaryshieldedaddressforuisweep0000000000000000000000000";
inline constexpr const char* kSweepTransparent = "t1DemoTransparentAddressForUiSweep00000";
inline constexpr const char* kSweepSecondTransparent = "t1DemoSecondTransparentAddressForUiSw00";
// Shown by the seed-backup surface when no phrase is loaded; never a wallet's secret.
inline constexpr const char* kSweepDemoSeedPhrase =
    "orbit velvet harbor meadow crystal lamp shadow window tunnel garden silver planet canyon journey violin "
    "castle pioneer blossom voyage ribbon marble sun thunder island";

inline constexpr int kSweepDemoHeight = 3124322;

// 48 prices, oldest first, starting at 0.0125.
std::vector<double> sweepDemoPriceHistory();
std::vector<AddressInfo> sweepDemoShieldedRows();
std::vector<AddressInfo> sweepDemoTransparentRows();
std::vector<TransactionInfo> sweepDemoTransactions();
std::vector<Settings::PortfolioEntry> sweepDemoPortfolio();
// The second contact belongs to the wallet of `walletScope` only.
std::vector<AddressBook::Entry> sweepDemoContacts(const std::string& walletScope);
// Five messages in three conversations: an exchange, a request received, a request sent.
std::vector<chat::ChatMessage> sweepDemoChatMessages();

// The fields of the wallet picture that the demo wallet or a surface replaces, copied.
void copySweepDemoFields(const WalletState& from, WalletState& to);
// The mining page's figures: a pool miner some two hours in, and the chain's difficulty.
void installSweepDemoMiningFigures(WalletState& state);
// Every configured light server answers, as they do for a connected wallet; the addresses are
// from the documentation range.
std::map<std::string, services::LiteServerProbeResult> sweepDemoServerProbes(const Settings* settings);

}  // namespace zentara::sweep
