#pragma once

#include <functional>
#include <string>

namespace zentara::ui {

// The seed-wallet migration as the App hands it over, open while `open`, at step `state`: 0
// start, 1 creating, 2 seed shown, 3 sweep, 4 sweeping, 5 confirming, 6 adopting, 7 done, 8
// failed. At the start, `precheck` says what the wallet is: 0 checking, 1 legacy wallet, 2 has a
// seed phrase, 3 node too old, 4 check failed. Each button runs the App's step through its
// callback; the figures are the App's and may change under a callback within the frame.
struct MigrationView {
    bool& open;
    bool locked = false;  // no closing: the sweep or the adoption runs
    const int& state;
    bool connected = false;
    bool walletLocked = false;  // encrypted and locked
    bool precheckDue = false;   // the check has not started and the screenshot sweep is not running
    const int& precheck;
    const std::string& status;
    const std::string& seed;
    const std::string& address;
    bool& backedUp;
    bool& noFundsConfirmed;
    const bool& balanceKnown;
    const double& balance;
    bool sweepSubmitted = false;  // the settings record a sweep sent and not yet found
    const std::string& txid;
    const int& confirmations;
    const double& remaining;  // below 0 until known
    std::function<void()> beginPrecheck;
    std::function<void()> recheck;
    std::function<void()> backupInstead;  // the wallet has a phrase: to its backup dialog
    std::function<void()> create;
    std::function<void()> copySeed;
    std::function<void()> saveSeed;
    std::function<void()> continueToSweep;
    std::function<void()> discard;
    std::function<void()> sweepAll;
    std::function<void()> refreshBalance;
    std::function<void()> locateSweep;
    std::function<void()> pollSweep;
    std::function<void()> adopt;
    std::function<void()> close;
};
void RenderMigrationDialog(const MigrationView& view);

}  // namespace zentara::ui
