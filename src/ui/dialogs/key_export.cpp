/*
 * Fetches one address's private or viewing key and shows it in a modal dialog, as text and as a QR
 * picture. show prepares an empty State, the Reveal button leads to startFetch, and the key
 * arrives from a callback of the node or, in light mode, from lightExport, which render repeats
 * while the answer is pending. stateArea draws whichever stage applies. The opening number ties a
 * late answer to the dialog it was asked for. The stored key and its QR source are wiped on
 * closing, so code that adds another copy must wipe that as well.
 */
#include "ui/dialogs/key_export.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/qr_texture.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/secret_json.h"

namespace zentara::ui {

namespace {

constexpr const char* kSection = "dialogs.key-export";

struct State {
    bool open = false;
    std::string address;
    KeyExportDialog::KeyKind kind = KeyExportDialog::KeyKind::Private;
    std::string key;
    std::string error;
    bool revealed = false;
    bool busy = false;
    bool lightPending = false;  // the light wallet is still fetching
    std::uint64_t opening = 0;  // raised by every show and hide
    QrTextureSlot qr;
    // The key the present QR texture was made from; a second copy of the secret, wiped together
    // with it.
    std::string qrSource;
};

State& state() { return CurrentPageStates().get<State>(); }

bool viewing() { return state().kind == KeyExportDialog::KeyKind::Viewing; }

void wipeKey() {
    State& s = state();
    WipeString(s.key);
    s.revealed = false;
    s.qr.release();
    WipeString(s.qrSource);
}

// Called once by startFetch and then each frame by render until the host's answer is no longer
// pending; until then busy stays true and the key and error are untouched.
void lightExport(DialogHost& host) {
    State& s = state();
    LightKeyExport reply = host.exportLightKeys(s.address);
    s.lightPending = reply.pending;
    if (reply.pending) return;
    if (!reply.ok) {
        s.error = reply.error;
    } else {
        std::optional<std::string> key = PickLightKey(reply.reply, s.address, viewing());
        if (key) {
            WipeString(s.key);
            s.key.swap(*key);
            s.revealed = viewing() && IsShieldedKeyAddress(s.address);
            WipeString(*key);
        } else {
            s.error = tr("grpc_key_not_available");
        }
    }
    WipeString(reply.reply);
    s.busy = false;
}

ButtonStyle buttonStyle(const char* name) { return UISchema::instance().button(kSection, name); }

bool styledButton(const char* label, const ButtonStyle& style) {
    return TactileButton(label, ImVec2(style.width > 0 ? style.width * DialogScale() : 0, 0),
                         UISchema::instance().fontByName(style.font));
}

void keyDisplay(DialogHost& host) {
    State& s = state();
    const float scale = DialogScale();
    const float available = ImGui::GetContentRegionAvail().x;
    // The QR side is 30% of the width, held between 200 and 340 scaled. At scale 1, 700 available
    // gives q = 210 and a text box of 478 beside it; 400 gives q = 200, leaves only 188, and the
    // QR goes below a box of full width.
    const float q = std::min(std::max(200 * scale, 0.3f * available), 340 * scale);
    const bool beside = available - q - 12 * scale >= 200 * scale;
    const float boxWidth = beside ? available - q - 12 * scale : available;

    std::string shown = KeyDisplayText(s.key, s.revealed);
    ImGui::BeginGroup();
    // The box shows spaced or masked text, but the copy takes the key itself, even while it is
    // hidden.
    if (CopyableTextBox("##keycopy", shown, boxWidth, 0, false)) host.copyToClipboardWithAutoClear(s.key);
    WipeString(shown);
    ImGui::Spacing();
    if (TactileButton(tr(s.revealed ? "hide" : "show"), ImVec2(0, 0), Typography::instance().font(TypeStyle::Subtitle1))) {
        s.revealed = !s.revealed;
    }
    ImGui::EndGroup();
    if (beside) ImGui::SameLine(0, 12 * scale);

    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + q, min.y + q);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (s.revealed && !s.key.empty()) {
        if (s.qrSource != s.key) {
            WipeString(s.qrSource);
            s.qr.set(s.key.c_str());
            s.qrSource = s.key;
        }
        if (s.qr.texture()) {
            draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 255), 4);
            DrawQrTexture(s.qr.texture(), q);
            return;
        }
    } else {
        const PackedColor onSurface = GetColorPalette().onSurface & ~IM_COL32_A_MASK;
        draw->AddRectFilled(min, max, onSurface | (8u << IM_COL32_A_SHIFT), 6);
        draw->AddRect(min, max, onSurface | (45u << IM_COL32_A_SHIFT), 6, 0, 1);
    }
    ImGui::Dummy(ImVec2(q, q));
}

// The order of the tests decides what shows: fetching hides an old error, an error hides a key,
// and the Reveal button appears only for a valid address with no key yet.
void stateArea(DialogHost& host) {
    State& s = state();
    if (s.busy) {
        ImGui::TextColored(ImVec4(1, 1, 0, 1), "%s", tr("key_export_fetching"));
    } else if (!s.error.empty()) {
        ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "%s", formatText(tr("error_format"), s.error).c_str());
        ImGui::Spacing();
        if (styledButton(tr("retry"), buttonStyle("reveal-button"))) KeyExportDialog::retry();
    } else if (!s.key.empty()) {
        keyDisplay(host);
    } else if (!IsValidKeyAddress(s.address)) {
        ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "%s", tr("invalid_address"));
    } else {
        if (styledButton(tr("key_export_reveal"), buttonStyle("reveal-button"))) KeyExportDialog::startFetch(host);
        ImGui::SameLine();
        ImGui::TextDisabled("%s", tr("key_export_click_retrieve"));
    }
}

}  // namespace

// Judged by shape alone: more than 50 characters, or a leading z. Searching with rfind from
// position 0 looks at the first character only, and an empty address gives false.
bool IsShieldedKeyAddress(const std::string& address) { return address.size() > 50 || address.rfind('z', 0) == 0; }

bool IsValidKeyAddress(const std::string& address) { return address.size() >= 26; }

// Accepts an array of objects, where the first one with the address wins, or a single object,
// which may lack an address but must match if it has one. Unreadable JSON, no match, or a key that
// is missing or not a string gives nullopt.
std::optional<std::string> PickLightKey(const std::string& replyJson, const std::string& address, bool viewingKey) {
    // The reply holds keys: read where it lies, and only the one key asked for copied out.
    const std::optional<util::SecretJson> root = util::SecretJson::read(replyJson);
    if (!root) return std::nullopt;
    const util::SecretJson::Node* taken = nullptr;
    auto matches = [&](const util::SecretJson::Node& item) {
        const util::SecretJson::Node* member = root->member(item, "address");
        return member && root->stringEquals(*member, address);
    };
    const util::SecretJson::Node& top = root->root();
    if (top.kind == util::SecretJson::Kind::Array) {
        for (const util::SecretJson::Node& item : top.items) {
            if (item.kind == util::SecretJson::Kind::Object && matches(item)) {
                taken = &item;
                break;
            }
        }
    } else if (top.kind == util::SecretJson::Kind::Object && (!root->member(top, "address") || matches(top))) {
        taken = &top;
    }
    if (!taken) return std::nullopt;
    const util::SecretJson::Node* member = root->member(*taken, viewingKey ? "viewing_key" : "private_key");
    if (!member || member->kind != util::SecretJson::Kind::String) return std::nullopt;
    return root->string(*member);
}

// Groups the text in fours, apart from a leading prefix. Revealed, "ab1cdefgh" has its first '1'
// at index 2 after letters only, so it becomes "ab 1cde fgh"; hidden, it is "**** **** *".
std::string KeyDisplayText(const std::string& key, bool revealed) {
    // Drawn every frame: the text is built in one buffer sized once, so no copy of the key is
    // left in memory freed on the way.
    const auto at = [&](std::size_t i) { return revealed ? key[i] : '*'; };
    // Not searched while masked, so the position of the space does not give away the prefix
    // length.
    const std::size_t p = revealed ? key.find('1') : std::string::npos;
    const bool prefixed = p != std::string::npos && p >= 1 &&
                          std::all_of(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(p),
                                      [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    const std::size_t from = prefixed ? p : 0;
    std::string shown;
    // One space per four characters plus one for the prefix is the most that can be added, so the
    // string never outgrows this and never reallocates.
    shown.reserve(key.size() + key.size() / 4 + 2);
    for (std::size_t i = 0; i < from; ++i) shown.push_back(at(i));
    if (prefixed) shown.push_back(' ');
    for (std::size_t i = from; i < key.size(); ++i) {
        if (i > from && (i - from) % 4 == 0) shown.push_back(' ');
        shown.push_back(at(i));
    }
    return shown;
}

void KeyExportDialog::show(const std::string& address, KeyKind kind) {
    State& s = state();
    ++s.opening;
    s.open = true;
    s.busy = false;
    wipeKey();
    s.kind = kind;
    s.address = address;
    s.error.clear();
}

void KeyExportDialog::hide() {
    State& s = state();
    ++s.opening;
    s.open = false;
    s.busy = false;
    wipeKey();
    s.error.clear();
}

bool KeyExportDialog::isOpen() { return state().open; }
bool KeyExportDialog::busy() { return state().busy; }
const std::string& KeyExportDialog::error() { return state().error; }
const std::string& KeyExportDialog::key() { return state().key; }
bool KeyExportDialog::revealed() { return state().revealed; }
void KeyExportDialog::setRevealed(bool revealed) { state().revealed = revealed; }
// Clears only the error; the Reveal button then returns and a new fetch waits for it to be
// pressed.
void KeyExportDialog::retry() { state().error.clear(); }

// Sets busy before anything is asked, so each way out has to clear it: the refusal here,
// lightExport, the callback or a failed post. Viewing keys are refused for addresses that are not
// shielded.
void KeyExportDialog::startFetch(DialogHost& host) {
    State& s = state();
    s.busy = true;
    s.lightPending = false;
    const bool shielded = IsShieldedKeyAddress(s.address);
    if (viewing() && !shielded) {
        s.error = tr("key_export_viewing_keys_zonly");
        s.busy = false;
        return;
    }
    if (host.lightMode()) {
        lightExport(host);
        return;
    }
    const bool viewingKey = viewing();
    const services::NodeKey kind = viewingKey ? services::NodeKey::ShieldedViewing
                                   : shielded ? services::NodeKey::ShieldedSpending
                                              : services::NodeKey::TransparentPrivate;
    // The callback captures this number and the kind by value, since s.opening and s.kind may have
    // changed by the time it runs; it fetches State anew as well.
    const std::uint64_t opening = s.opening;
    const bool posted = host.node().fetchKey(s.address, kind, [viewingKey, opening](const services::NodeKeyResult& result) {
        State& s = state();
        // A key fetched for an earlier opening (another address, or a closed dialog) is dropped.
        if (opening != s.opening || !s.open) return;
        if (!result.error.empty()) {
            s.error = result.error;
        } else {
            WipeString(s.key);
            s.key = result.key;
            s.revealed = viewingKey;
        }
        s.busy = false;
    });
    // Without a post no callback will come, so busy is cleared here or the dialog would show
    // fetching for good.
    if (!posted) {
        s.error = "Not connected";
        s.busy = false;
    }
}

void KeyExportDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    if (s.busy && s.lightPending) lightExport(host);
    const float scale = DialogScale();
    // The spaces are for reading only: copying hands over s.address unspaced. The dialog's width
    // follows this text, up to 85% of the viewport.
    const std::string grouped = InsertGroupSpaces(s.address, 4);
    const float padding = ImGui::GetStyle().FramePadding.x;
    const float addressWidth = ImGui::CalcTextSize(grouped.c_str()).x + 2 * (padding + 4) + 2;

    const OverlayDialogOptions options = StandardOverlay(tr(viewing() ? "export_viewing_key" : "export_private_key"), &s.open, std::min(addressWidth + 70, 0.85f * ImGui::GetMainViewport()->Size.x) / scale, "keyexport");
    if (BeginOverlayDialog(options)) {
        WarningRow(tr(viewing() ? "key_export_viewing_warning" : "key_export_private_warning"));
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("address_label"));
        const float available = ImGui::GetContentRegionAvail().x;
        const float boxWidth = std::min(available, addressWidth);
        if (available > boxWidth) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - boxWidth) * 0.5f);
        if (CopyableTextBox("##addrcopy", grouped, boxWidth, 0, true)) ImGui::SetClipboardText(s.address.c_str());
        ImGui::Spacing();
        ImGui::TextUnformatted(tr(viewing() ? "key_export_viewing_key" : "key_export_private_key"));
        stateArea(host);

        ImGui::Spacing();
        const ButtonStyle close = buttonStyle("close-button");
        const float closeWidth = close.width > 0 ? close.width * scale : 120 * scale;
        if (CenteredButton(tr("close"), closeWidth, UISchema::instance().fontByName(close.font))) s.open = false;
        EndOverlayDialog();
    }
    // Does for a closing from inside the dialog what hide does for a call from outside: late
    // answers go stale and the key is wiped. The error text is left for the next show to clear.
    if (!s.open) {
        ++s.opening;
        s.busy = false;
        wipeKey();
    }
}

}  // namespace zentara::ui
