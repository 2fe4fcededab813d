#pragma once

#include <cstdint>

// In the pages' namespace, not the model's: the plain enumerators (Settings, Send, Chat...) would
// hide zentara's own types of those names.
namespace zentara::ui {

// The page number shared by the App, the sidebar, the shortcuts, the refresh scheduling and
// the screenshot sweep. A value above Settings draws an empty content area.
enum NavPage : int32_t {
    Overview = 0,
    Send = 1,
    Receive = 2,
    History = 3,
    Contacts = 4,
    Chat = 5,
    Mining = 6,
    Market = 7,
    FullNodeConsole = 8,
    Console = 9,
    Peers = 10,
    LiteNetwork = 11,
    Explorer = 12,
    Settings = 13,
};

inline constexpr int32_t kLastNavPage = Settings;

// Pages this edition offers; the full-node console, peers and explorer are not among them.
bool isPageOffered(int32_t page);

// Overview, Send, Receive and History: gated on the connection and the encryption state.
bool isWalletPage(int32_t page);

// Console, peers and settings stay usable while the wallet is locked.
bool isPageAllowedWhileLocked(int32_t page);

// The RPC source label of jobs started for the page ("App" outside the table).
const char* pageTraceLabel(int32_t page);

// Keyboard navigation: the nearest offered page below / above `page`, or `page` itself when
// there is none.
int32_t previousOfferedPage(int32_t page);
int32_t nextOfferedPage(int32_t page);

}  // namespace zentara::ui
