#pragma once

#include <imgui.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "ui/pages/wallet_pages_host.h"
#include "ui/widgets/memo_text.h"

namespace zentara::ui {

// The receive page's state for the run. The receiving address is kept by its text, so a new
// address listed before it never moves the QR code to another one.
struct ReceivePageState {
    std::string selectedAddress;
    int addressFilter = 0;  // 0 all, 1 shielded, 2 transparent
    bool creatingAddress = false;
    std::string pendingSelectAddress;
    std::size_t lastAddressCount = 0;
    bool initialSelectionDone = false;
    std::map<std::string, double> addressFirstSeen;

    double requestAmount = 0;
    double requestUsdAmount = 0;
    bool requestUsdMode = false;
    MemoText requestMemo = {};
    bool requestMemoCut = false;

    std::string qrText;
    ImTextureID qrTexture = nullptr;
};
ReceivePageState& SharedReceivePage();

void RenderReceiveTab(WalletPagesHost* app);

// The row of the largest balance; the first of equal ones; -1 for none.
int LargestBalanceRow(const std::vector<AddressInfo>& addresses);
// The row of the selected address, else the first row (-1 without rows).
int ReceiveRowOf(const std::vector<AddressInfo>& addresses, const std::string& selected);
// Rows the drop-down lists for a filter (0 all, 1 shielded, 2 transparent), largest balance first.
std::vector<std::size_t> ReceiveDropdownRows(const std::vector<AddressInfo>& addresses, int filter);
// The receiving address under a filter: the selected one while the filter lists it, else the
// listed one of the largest balance; the selected one still while the filter lists none.
std::string ReceiveAddressForFilter(const std::vector<AddressInfo>& addresses, const std::string& selected, int filter);
// The QR text: the payment URI when an amount is asked, else the bare address. A memo goes
// only into the URI of a shielded address.
std::string ReceiveQrText(const AddressInfo& row, double amount, const std::string& memo);
// The text Share copies, whole however long the URI is.
std::string ReceiveShareText(const std::string& title, const std::string& amountLabel, double amount,
                             const std::string& addressLabel, const std::string& address, const std::string& uri);
// A preset chip: the coin and USD amounts it sets, and whether it matches the request.
void ApplyReceivePreset(ReceivePageState& page, double value, double priceUsd);
bool ReceivePresetActive(const ReceivePageState& page, double value, double priceUsd);
// Indices of the `count` newest receive and mined transactions by time, newest first.
std::vector<std::size_t> RecentReceives(const std::vector<TransactionInfo>& transactions, std::size_t count);

}  // namespace zentara::ui
