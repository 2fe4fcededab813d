#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "data/settings.h"
#include "ui/render/scroll_fade.h"

namespace zentara::wallet {
class LiteWalletController;
}

// The settings page's edit state and the rules it applies, apart from its drawing.
namespace zentara::ui {

// What the page needs of the App. Pointers may be null: the page then only edits its state.
struct SettingsPageContext {
    zentara::Settings* settings = nullptr;
    bool* faqOpen = nullptr;
    bool* fontRebuildRequested = nullptr;
    // Puts a font scale on screen at once, as Alt+scroll does (the fonts are rebuilt for it
    // between frames); empty: the page sets the type scale's value alone.
    std::function<void(float scale)> applyFontScale;
    // The console page's display flags; null while the console is not built.
    bool* consoleScanline = nullptr;
    bool* consoleAccents = nullptr;
    bool* consoleTextColors = nullptr;
    // Re-downloads the light wallet's blocks; empty without a light-wallet controller. It does
    // nothing while a sync runs or no wallet is open.
    std::function<bool()> startLiteRescan;
    // The Wallet tab's tools; an empty one leaves its tile disabled.
    std::function<std::string()> diagnosticsReport;
    std::function<void()> openContacts;
    std::function<void()> validateAddress;
    std::function<void()> requestPayment;
    std::function<void()> shieldMining;
    std::function<void()> mergeToAddress;
    // The Backup & data tab's App dialogs; an empty one leaves its tile disabled.
    std::function<void(bool viewingKey)> importKey;
    std::function<void()> backupWallet;
    std::function<void()> exportKey;
    // Opens (or resumes) the move of a node wallet without a seed phrase to a seed wallet.
    std::function<void()> migrateToSeed;
    // The light wallet's controller; null without one. Its calls run on this thread.
    zentara::wallet::LiteWalletController* liteWallet = nullptr;
    // Starts the lock; false when none can start. The callback gets the outcome later.
    std::function<bool(std::function<void(bool locked)>)> lockLiteWallet;
    // Copies a secret to the clipboard, which the App clears again later.
    std::function<void(const std::string&)> copySecret;
    // What the light wallet's keys are after the card encrypted, unlocked or decrypted them: the
    // wallet state takes it at once, so no form stays up for a state that has passed.
    std::function<void(bool encrypted, bool locked)> liteKeysChanged;
    bool walletEncrypted = false;
    // Whether the wallet has said if it is encrypted; until then `walletEncrypted` means nothing.
    bool walletEncryptionKnown = false;
    bool walletLocked = false;
    bool hasPinVault = false;
    // The light wallet's scan against the chain tip its server reports (0: not known yet).
    int walletHeight = 0;
    int chainTip = 0;
    bool walletSyncing = false;
    // Turns a PIN into the wallet passphrase through the PIN vault, in place; false when the PIN
    // does not open it. Slow (Argon2id): it runs on the light-wallet controller's thread.
    std::function<bool(std::string& secret)> pinToPassphrase;
    // The PIN dialogs; empty until the security dialogs exist.
    std::function<void()> openPinSetup;
    std::function<void()> openPinChange;
    std::function<void()> openPinRemove;
    ImTextureID logo = nullptr;
    int logoWidth = 0;
    int logoHeight = 0;
};

struct LowSpecBackup {
    bool valid = false;
    float blur = 0.0f;
    float uiOpacity = 1.0f;
    float windowOpacity = 1.0f;
    bool themeEffects = true;
    bool consoleScanline = true;
};

// A line the light-wallet card shows after an action, made again each time it is drawn so
// that a language picked meanwhile applies: table texts are looked up then, and so are the
// program's words for the light library's errors; what came with a table text (a path) is kept
// as it came.
class CardMessage {
public:
    CardMessage() = default;
    // The table text of `key`, then `rest`.
    static CardMessage of(const char* key, std::string rest = {});
    // The light library's error: in the program's words where it has them
    // (wallet/lite_error_text.h), else as it came.
    static CardMessage said(std::string text);
    // Another table text after this one, on a line of its own, then `rest`.
    CardMessage& thenLine(const char* key, std::string rest = {});

    bool empty() const { return parts_.empty(); }
    void clear() { parts_.clear(); }
    std::string text() const;

private:
    struct Part {
        const char* key = nullptr;
        std::string rest;
    };
    std::vector<Part> parts_;
};

// The light-wallet card of the Node & security tab: the lifecycle form and the keys block.
// Secrets live in the fixed buffers and in `revealedSecret`; every use wipes them.
struct LiteWalletSectionState {
    bool formOpen = false;
    int operation = 0;  // 0 create, 1 open, 2 restore
    char walletPath[256] = {};
    char passphrase[128] = {};
    char seed[512] = {};
    int birthday = 0;
    int account = 0;
    bool overwrite = false;
    std::string status;
    std::string detail;
    bool working = false;
    // The detail line tells, each time it is drawn, what the open wallet is: after a request that
    // opened one, and after a Validate that found one open already.
    bool reportWallet = false;

    std::string revealedSecret;
    // The key of the warning over it, looked up as it is drawn: a language picked meanwhile applies.
    std::string revealedWarning;
    bool revealedIsSeed = false;
    std::uint64_t revealedBirthday = 0;
    int revealedDrawnFrame = -1;  // the Dear ImGui frame that last drew the revealed secret
    char importKey[512] = {};
    CardMessage backupMessage;
    char unlockPassphrase[128] = {};  // shared by the unlock and the encrypt rows
    char encryptConfirm[128] = {};    // the encrypt row's second field
    char decryptPassphrase[128] = {};
    CardMessage securityMessage;
    CardMessage unlockError;  // shown under the unlock field it is about
    // Show seed on an encrypted wallet asks for the passphrase (or the PIN) every time.
    bool seedPromptOpen = false;
    bool seedPromptUsePin = false;
    bool seedPromptFocus = false;  // the field takes the keyboard once, when the prompt opens
    char seedPromptSecret[128] = {};
    std::string seedPromptError;
    // Plain-text seed backups found after the wallet was encrypted, offered for secure deletion.
    std::vector<std::string> plainSeedFiles;
    // Library calls of the card running on the controller's threads; each button waits for its own.
    bool exportingSeed = false;
    bool exportingKeys = false;
    bool importingKey = false;
    bool changingPassphrase = false;  // an unlock, an encryption or its removal
    bool unlocking = false;           // the running one is an unlock
};

struct SettingsPageState {
    int selectedTab = 0;
    int tabRows = 1;  // rows of the tab bar in the last frame
    bool loaded = false;
    int languageIndex = 0;
    bool saveShieldedHistory = true;
    bool allowCustomFees = false;
    bool autoShield = false;
    bool fetchPrices = true;
    bool useTor = false;
    char txExplorerUrl[256] = {};       // starts with the default explorer's address, see PageState
    char addressExplorerUrl[256] = {};
    bool acrylicOn = true;
    float blur = 1.5f;
    float noiseOpacity = 0.5f;
    float uiOpacity = 1.0f;
    float windowOpacity = 1.0f;
    std::string balanceLayoutId = "classic";
    bool consoleScanline = true;
    bool themeEffects = true;
    bool simpleBackground = false;
    bool lowSpec = false;
    bool reduceMotion = false;
    float fontScale = 1.0f;
    bool verboseLogging = false;
    bool advancedEffectsOpen = false;
    LowSpecBackup lowSpecBackup;
    bool confirmClearZtx = false;
    bool confirmLiteRedownload = false;
    bool confirmResetDefaults = false;
    LiteWalletSectionState lite;
    ScrollFadeState fade;
};

// Copies at most 255 bytes of `text`, always terminated.
void CopyToBuffer(char (&buffer)[256], const std::string& text);
// The position of `code` ("en" when empty) in the language list; 0 when it is not listed.
int LanguageIndex(const std::string& code);
// Stores the code at `index` of the language list as the settings' language, when listed.
void StoreLanguage(zentara::Settings& settings, int index);

// The one page state of the run (UI thread only).
SettingsPageState& PageState();

// The font scale on screen now, through the context's applyFontScale where it has one.
void ApplyFontScale(float scale, const SettingsPageContext& context);
// Fills `state` from the settings and applies what it loaded (low-spec, scanline, font scale,
// acrylic, theme effects). A null settings object does nothing.
void LoadSettingsPageState(SettingsPageState& state, const SettingsPageContext& context);
// Writes the page's copies back; false when there are no settings or the file was not written.
bool SaveSettingsPageState(const SettingsPageState& state, zentara::Settings* settings);
// A control that changes only the page's copy until the page's save (the Wallet tab's history,
// auto-shield and Tor switches, the Explorer tab's URLs and options) holds another value than
// the settings: the page says that nothing is saved yet. False before the state is loaded.
bool HasUnsavedSettings(const SettingsPageState& state, const zentara::Settings& settings);

// "Reset to Defaults": what the page's copies hold (the settings "Save Settings" writes, and the
// balance layout) and what the Appearance tab stores as it is edited (skin, clock format, avatar
// animation, the console's look) take the program's default values. The language, the chat
// settings, the wallets, the light servers and the security settings stay. A wallet kept on this
// computer keeps its price data off, which reads outside services.
void ResetPageSettings(zentara::Settings& settings, bool keepPricesOff);

// Copies the five effect values aside and turns them off (low-spec on), or brings them back.
void EnterLowSpec(SettingsPageState& state);
void LeaveLowSpec(SettingsPageState& state, const zentara::Settings* settings);
// Follows a low-spec change made elsewhere (the hotkey); only the page state changes.
void SyncLowSpec(SettingsPageState& state, bool lowSpecNow, const zentara::Settings* settings);

// The blur slider: values between 0 and 0.05 snap to off.
float SnapBlur(float blur);
// Font scale in steps of 0.05 within 1.0..1.5.
float StepFontScale(float value);
// The slider texts: "Off" (translated) below 0.01 when `offBelow`, else a whole percentage of
// value / full; the result is used as an ImGui format, so '%' is doubled.
std::string PercentSliderFormat(float value, float full, bool offBelow);
// The same text as it is shown beside its slider ("50%").
std::string PercentSliderText(float value, float full, bool offBelow);
// The width beside a slider that every text PercentSliderText gives fits, in the current font
// and language.
float PercentSliderTextWidth();

struct TabRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
};
// Lays the tabs of the given label widths out from (0, 0) in rows no wider than
// `contentWidth`; `height` is a tab's height, `gap` the gap between tabs and rows.
std::vector<TabRect> LayoutTabs(const std::vector<float>& labelWidths, float contentWidth, float height, float gap,
                                float padding);

// Why a tile of the Wallet or Backup & Data tab is greyed out in the light edition, which runs no
// full node: the text key of the reason; null for a tile the light wallet serves.
const char* LightEditionTileReason(std::string_view tileId);

// Where the switches of the Wallet tab's options card stand: on a grid of two columns of
// `column` width, `gap` apart, a row of `rowStep`. A row whose left label is wider than its
// column puts its right switch on a row of its own, so no label runs into the next switch.
struct OptionPlace {
    float x = 0.0f;
    float y = 0.0f;
};
std::vector<OptionPlace> PlaceOptionSwitches(const std::vector<float>& widths, float column, float gap, float rowStep);

enum class ClearHistoryResult { Cleared, NotFound, Failed };
// Deletes `path` after looking whether it is there.
ClearHistoryResult ClearZtxHistory(const std::string& path);
// The node's z-transaction history file.
std::string ZtxHistoryPath();

// The auto-lock choices, and what the combo shows for a stored timeout: the item holding it,
// or (index -1) the stored value itself ("2 min", "90 s") when it is none of them.
struct AutoLockChoice {
    int index = 0;
    std::string preview;
};
inline constexpr int kAutoLockSeconds[] = {0, 60, 300, 900, 1800, 3600};
inline constexpr const char* kAutoLockKeys[] = {"timeout_off",   "timeout_1min",  "timeout_5min",
                                                "timeout_15min", "timeout_30min", "timeout_1hour"};
AutoLockChoice DescribeAutoLock(int seconds);

// The toast of the About tab's save: "settings_saved" or "settings_save_failed".
const char* SaveToastKey(bool saved);

// The note the security card shows in place of the PIN buttons: "settings_encrypt_first_pin"
// for a wallet known to be unencrypted; null for an encrypted one, and while the wallet has not
// said (a wallet opened without its server is still encrypted).
const char* PinGateNoteKey(bool encrypted, bool encryptionKnown);

}  // namespace zentara::ui
