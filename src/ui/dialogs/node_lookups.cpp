/*
 * Draws two dialogs, one that checks an address and one that shows a block by its height. Each
 * keeps its state in the current page states; show() resets it, and render() runs once a frame,
 * reads the input and starts requests. Node answers arrive later through callbacks that fill the
 * state, and the next frame draws it. A request carries a number, and an answer whose number is no
 * longer the current one is dropped. In light mode an address is checked on the spot against the
 * wallet's own lists, without the node.
 */
#include "ui/dialogs/node_lookups.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "address/address.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/format/text_format.h"
#include "util/ascii.h"
#include "util/format/time_format.h"

namespace zentara::ui {

namespace {

using services::AddressVerdict;
using services::BlockFacts;
using services::BlockLookup;

// A position of zero or less in the schema counts as not set and gives way to the fallback.
float labelPosition(const char* section, float fallback) {
    const float position = UISchema::instance().label(section, "label").position;
    return position > 0 ? position : fallback;
}

bool styledButton(const char* label, const ButtonStyle& style, float fallbackWidth) {
    const float width = style.width > 0 ? style.width : fallbackWidth;
    return TactileButton(label, ImVec2(width, 0), UISchema::instance().fontByName(style.font));
}

// Clears only the open flag. The rest of the state stays as it was until the next show() resets
// it.
void centredClose(const char* section, bool& open) {
    const ButtonStyle close = UISchema::instance().button(section, "close-button");
    if (CenteredButton(tr("close"), close.width > 0 ? close.width : 100, UISchema::instance().fontByName(close.font))) {
        open = false;
    }
}

// ---- validation state ----

constexpr const char* kValidateSection = "dialogs.validate-address";

// Between calls, busy and hasResult are never both true. The result has meaning only while
// hasResult is set, and kindText only when that result is valid and has no error, because a failed
// request leaves the earlier text in place.
struct ValidateState {
    bool open = false;
    // Edited in place by the input field as a zero-terminated string, so it holds at most 511
    // bytes of text.
    std::array<char, 512> input{};
    bool busy = false;
    bool hasResult = false;
    AddressVerdict result;
    std::string kindText;
    std::uint64_t request = 0;  // raised by every request, paste and opening
};

ValidateState& validation() { return CurrentPageStates().get<ValidateState>(); }

// ---- block state ----

constexpr const char* kBlockSection = "dialogs.block-info";

// The facts are replaced only by a successful answer, so they may belong to an earlier block;
// hasResult tells whether they may be shown. The height is at least 1 once show() has run.
struct BlockState {
    bool open = false;
    int height = 0;
    bool loading = false;
    bool hasResult = false;
    std::string error;
    BlockFacts facts;
    std::uint64_t request = 0;  // raised by every request, height change and opening
};

BlockState& block() { return CurrentPageStates().get<BlockState>(); }

int chainHeight(const DialogHost& host) { return host.state().blocks; }

// Brings the height into 1 to the chain height. A chain height of 0 or less counts as unknown and
// sets no upper limit. With a chain of 800, 0 becomes 1 and 900 becomes 800; with a chain of 0,
// 900 stays.
void clampHeight(int& height, const DialogHost& host) {
    height = std::max(height, 1);
    const int chain = chainHeight(host);
    if (chain > 0 && height > chain) height = chain;
}

// The limits come from the schema, with fallbacks for values that are not positive. By the
// fallbacks a hash of 50 characters is returned whole, while one of 64 is cut with 20 for the
// front and 20 for the back.
std::string shortHash(const std::string& hash) {
    UISchema& schema = UISchema::instance();
    auto truncateOf = [&](const char* name, int fallback) {
        const int value = schema.label(kBlockSection, name).truncate;
        return value > 0 ? value : fallback;
    };
    if (static_cast<int>(hash.size()) <= truncateOf("hash-label", 50)) return hash;
    return util::truncateKeepEnds(hash, truncateOf("hash-front-label", 20), truncateOf("hash-back-label", 20));
}

// A clickable coloured text with a tooltip; true on the click.
bool linkText(const std::string& text, const ImVec4& color, const char* tooltip, bool wrap) {
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    if (wrap) {
        ui::TextWrappedWhole(text);
    } else {
        ImGui::TextUnformatted(text.c_str());
    }
    // The colour is popped before the tooltip is drawn, or the tooltip would take on the link's
    // colour too.
    ImGui::PopStyleColor();
    // This asks about the item submitted last, so nothing else may be drawn between the text and
    // this call.
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ThemedTooltip("%s", tooltip);
    }
    // IsMouseClicked is true only in the frame the button goes down, so holding it doesn't repeat
    // the action.
    return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

}  // namespace

// ---- validation ----

services::AddressVerdict LightAddressVerdict(const std::string& input, const std::string& chainName,
                                             const WalletState& wallet) {
    // Judges an address without a node: its format on the named chain decides validity and kind,
    // and the wallet's rows decide ownership. Surrounding white space is trimmed first, so a
    // pasted line break does no harm. Text of no known kind returns early with only the two flags
    // above set.
    AddressVerdict verdict;
    const std::string text = util::trimWhitespace(input);
    const std::optional<address::AddressKind> kind = address::addressKindOnChain(text, chainName);
    verdict.valid = kind.has_value();
    verdict.shielded = kind == address::AddressKind::Shielded;
    if (!verdict.valid) return verdict;
    // Only the list of the address's own kind is searched.
    const std::vector<AddressInfo>& rows = verdict.shielded ? wallet.shieldedAddresses : wallet.transparentAddresses;
    // A row with the same address but without isMine doesn't count as owned.
    verdict.mine = std::any_of(rows.begin(), rows.end(),
                               [&](const AddressInfo& row) { return row.isMine && row.address == text; });
    return verdict;
}

// Raising the number cuts off an answer still on its way from an earlier opening: if request 4 is
// out, reopening makes the number 5 and the callback for 4 returns without touching the new state.
void ValidateAddressDialog::show() {
    ValidateState& s = validation();
    ++s.request;
    s.open = true;
    s.hasResult = false;
    s.busy = false;
    s.result = AddressVerdict{};
    s.input.fill(0);
    s.kindText.clear();
}

// Hiding doesn't raise the request number, so a late answer may still be stored while the dialog
// is closed; show() clears it.
void ValidateAddressDialog::hide() { validation().open = false; }
bool ValidateAddressDialog::isOpen() { return validation().open; }
bool ValidateAddressDialog::busy() { return validation().busy; }
bool ValidateAddressDialog::hasResult() { return validation().hasResult; }
const AddressVerdict& ValidateAddressDialog::result() { return validation().result; }
const std::string& ValidateAddressDialog::kindText() { return validation().kindText; }

void ValidateAddressDialog::setInput(const std::string& text) {
    CopyToBuffer(validation().input, text);
}

// Null text changes nothing, so the old input and its result stay. Otherwise the result goes with
// the text it belonged to, and busy is cleared so the new text can be checked at once.
void ValidateAddressDialog::paste(const char* clipboard) {
    if (!clipboard) return;
    ValidateState& s = validation();
    setInput(clipboard);
    s.hasResult = false;
    // An answer for the text that was there before belongs to no input now.
    ++s.request;
    s.busy = false;
}

// Looks only at the first byte, so input of blanks alone also passes. Light mode needs no
// connection because its check is local.
bool ValidateAddressDialog::canValidate(const DialogHost& host) {
    const ValidateState& s = validation();
    return s.input[0] != '\0' && !s.busy && (host.lightMode() || host.state().connected);
}

// Doesn't test canValidate itself; render() does so before calling. In light mode the result is
// ready on return, otherwise busy stays set until the callback answers.
void ValidateAddressDialog::startValidation(DialogHost& host) {
    ValidateState& s = validation();
    s.busy = true;
    s.hasResult = false;
    s.result.error.clear();
    // Raised before the request is sent and captured by value, so the callback can compare its own
    // number with the newest one.
    const std::uint64_t request = ++s.request;
    if (host.lightMode()) {
        // Without settings the chain name falls back to "main".
        const Settings* settings = host.settings();
        s.result = LightAddressVerdict(s.input.data(), settings ? settings->lite_wallet.chain_name : "main",
                                       host.state());
        s.kindText = tr(s.result.shielded ? "validate_shielded_type" : "validate_transparent_type");
        s.hasResult = true;
        s.busy = false;
        return;
    }
    const bool posted = host.node().validateAddress(s.input.data(), [request](const AddressVerdict& verdict) {
        ValidateState& s = validation();
        // Only the latest request's answer belongs to what the dialog shows.
        if (request != s.request) return;
        s.result = verdict;
        if (verdict.error.empty()) {
            s.kindText = tr(verdict.shielded ? "validate_shielded_type" : "validate_transparent_type");
        }
        s.hasResult = true;
        s.busy = false;
    });
    // When the request could not be posted, busy must be cleared here, or canValidate would refuse
    // another try until a paste or a new opening. The failure is stored as a result, so render()
    // shows it like an error from the node.
    if (!posted) {
        s.busy = false;
        s.hasResult = true;
        s.result = AddressVerdict{};
        s.result.error = "RPC worker unavailable";
    }
}

void ValidateAddressDialog::render(DialogHost& host) {
    ValidateState& s = validation();
    if (!s.open) return;
    UISchema& schema = UISchema::instance();
    const WindowStyle window = schema.window(kValidateSection, "window");
    const OverlayDialogOptions options = StandardOverlay(tr("validate_title"), &s.open, window.width > 0 ? window.width : 500, "validateaddr");
    // When the overlay doesn't begin, nothing is drawn and EndOverlayDialog is not called. After a
    // successful begin the code must run through to the end call, even if the dialog is closed on
    // the way.
    if (!BeginOverlayDialog(options)) return;

    ui::TextWrappedWhole(tr("validate_description"));
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("address_label"));
    ImGui::SetNextItemWidth(-1);
    const bool entered = ImGui::InputText("##ValidateAddr", s.input.data(), s.input.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::Spacing();
    const bool enabled = canValidate(host);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = styledButton(tr("validate_btn"), schema.button(kValidateSection, "validate-button"), 100);
    ImGui::EndDisabled();
    // BeginDisabled covers only the button, so Enter in the text field needs the same test here.
    // Without it, Enter could start a second request while one is running or send empty input.
    if ((clicked || entered) && enabled) startValidation(host);
    ImGui::SameLine();
    if (styledButton(tr("paste"), schema.button(kValidateSection, "paste-button"), 80)) paste(ImGui::GetClipboardText());
    if (s.busy) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1, 1, 0, 1), "%s", tr("validating"));
    }

    ImGui::Spacing();
    const float labelX = labelPosition(kValidateSection, 100);
    const ImVec4 green(0.3f, 0.8f, 0.3f, 1);
    const ImVec4 red(1, 0.3f, 0.3f, 1);
    if (s.hasResult) {
        ImGui::TextUnformatted(tr("validate_results"));
        ImGui::Spacing();
        // An error comes first because the verdict's other fields say nothing about the address
        // then.
        if (!s.result.error.empty()) {
            ImGui::TextColored(red, "%s", formatText(tr("error_format"), s.result.error).c_str());
        } else {
            ImGui::TextUnformatted(tr("validate_status"));
            ImGui::SameLine(labelX);
            ImGui::TextColored(s.result.valid ? green : red, "%s", tr(s.result.valid ? "validate_valid" : "validate_invalid"));
            if (s.result.valid) {
                ImGui::TextUnformatted(tr("validate_type"));
                ImGui::SameLine(labelX);
                ImGui::TextUnformatted(s.kindText.c_str());
                ImGui::TextUnformatted(tr("validate_ownership"));
                ImGui::SameLine(labelX);
                if (s.result.mine) {
                    ImGui::TextColored(green, "%s", tr("validate_is_mine"));
                } else {
                    ImGui::TextDisabled("%s", tr("validate_not_mine"));
                }
            }
        }
    } else if (host.lightMode() || host.state().connected) {
        ImGui::Spacing();
        const char* placeholder = tr("validate_results_placeholder");
        // Centres the text by half the free space: 400 wide with a text of 160 moves it by 120.
        // The lower bound of 0 keeps a text wider than the dialog from starting left of the
        // margin.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                             std::max(0.0f, (ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(placeholder).x) * 0.5f));
        ImGui::TextDisabled("%s", placeholder);
    } else {
        ImGui::TextColored(ImVec4(1, 0.6f, 0, 1), "%s", tr("not_connected"));
    }
    ImGui::Spacing();
    centredClose(kValidateSection, s.open);
    EndOverlayDialog();
}

// ---- block information ----

std::string BlockSizeText(int size) {
    // The limits are exclusive: 1024 gives "1024 bytes", 1536 gives "1.50 KB", 1048576 still gives
    // "1024.00 KB" and 1572864 gives "1.50 MB".
    char text[64];
    if (size > 1048576) {
        std::snprintf(text, sizeof text, "%.2f MB", size / 1048576.0);
    } else if (size > 1024) {
        std::snprintf(text, sizeof text, "%.2f KB", size / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%d bytes", size);
    }
    return text;
}

// Only the lower bound is applied, since the chain height needs a host. The first render() passes
// the height through setHeight, which applies the upper one.
void BlockInfoDialog::show(int height) {
    BlockState& s = block();
    ++s.request;
    s.open = true;
    s.error.clear();
    s.loading = false;
    s.hasResult = false;
    s.height = std::max(height, 1);
}

bool BlockInfoDialog::isOpen() { return block().open; }
int BlockInfoDialog::height() { return block().height; }
bool BlockInfoDialog::loading() { return block().loading; }
bool BlockInfoDialog::hasResult() { return block().hasResult; }
const std::string& BlockInfoDialog::error() { return block().error; }
const BlockFacts& BlockInfoDialog::facts() { return block().facts; }

void BlockInfoDialog::setHeight(int height, const DialogHost& host) {
    BlockState& s = block();
    clampHeight(height, host);
    // render() calls this each frame, so an unchanged height must leave here. Otherwise the
    // request number would rise every frame and no answer would ever be accepted. Clamping comes
    // before the comparison, so at the tip of a chain of 800 a typed 900 becomes 800 and counts as
    // no change.
    if (height == s.height) return;
    s.height = height;
    // The block on the way was asked for another height.
    ++s.request;
    s.loading = false;
}

// Moves the height and drops the block shown, but doesn't fetch the new one; that takes a call of
// requestBlock. The result is dropped even when clamping leaves the height as it was.
void BlockInfoDialog::navigate(int step, const DialogHost& host) {
    BlockState& s = block();
    setHeight(s.height + step, host);
    s.hasResult = false;
}

void BlockInfoDialog::requestBlock(DialogHost& host) {
    BlockState& s = block();
    const services::NodeRequests node = host.node();
    // Without a connection or worker nothing changes, so a block already shown stays.
    if (!node.connected() || !node.hasWorker()) return;
    s.error.clear();
    s.loading = true;
    s.hasResult = false;
    const std::uint64_t request = ++s.request;
    node.lookUpBlock(s.height, [request](const BlockLookup& lookup) {
        BlockState& s = block();
        // Only the latest request's block belongs to the height shown.
        if (request != s.request) return;
        s.loading = false;
        // On a fault hasResult stays false, as set when the request began, so the message appears
        // without block details.
        if (lookup.fault != services::BlockLookupFault::None) {
            s.error = services::BlockLookupMessage(lookup);
            return;
        }
        s.facts = lookup.facts;
        s.hasResult = true;
    });
}

void BlockInfoDialog::render(DialogHost& host) {
    BlockState& s = block();
    if (!s.open) return;
    UISchema& schema = UISchema::instance();
    const float scale = DialogScale();
    const WindowStyle window = schema.window(kBlockSection, "window");
    const InputStyle heightInput = schema.input(kBlockSection, "height-input");
    const ButtonStyle close = schema.button(kBlockSection, "close-button");
    ImFont* buttonFont = schema.fontByName(close.font);
    const OverlayDialogOptions options = StandardOverlay(tr("block_info_title"), &s.open, window.width > 0 ? window.width : 550, nullptr, 0.94f);
    if (!BeginOverlayDialog(options)) return;

    ImGui::TextUnformatted(tr("block_height"));
    ImGui::SetNextItemWidth((heightInput.width > 0 ? heightInput.width : 150) * scale);
    // The field edits a copy, so setHeight can compare the new value with the stored one and react
    // only to a real change.
    int height = s.height;
    ImGui::InputInt("##Height", &height, 1, 100);
    setHeight(height, host);
    const int chain = chainHeight(host);
    if (chain > 0) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", formatText(tr("grpa_current_block_paren"), chain).c_str());
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(s.loading);
    const bool fetch = TactileButton(tr("block_get_info"), ImVec2(0, 0), buttonFont);
    ImGui::EndDisabled();
    if (fetch) requestBlock(host);
    if (s.loading) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", tr("loading"));
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    if (!s.error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.4f, 0.4f, 1));
        ui::TextWrappedWhole(s.error);
        ImGui::PopStyleColor();
    }

    const ImVec4 link(0.6f, 0.8f, 1.0f, 1);
    if (s.hasResult) {
        // Refers to the stored facts, which navigate() leaves alone. A link clicked below can
        // therefore clear hasResult while the rest of this section still draws from intact data.
        const BlockFacts& f = s.facts;
        ImGui::TextUnformatted(tr("block_hash"));
        if (linkText(f.hash, link, tr("click_to_copy"), true)) {
            ImGui::SetClipboardText(f.hash.c_str());
            Notifications::instance().push(tr("block_hash_copied"), NotificationLevel::Success,
                                           Notifications::durationFor("duration-success", 2.5f));
        }
        ImGui::Spacing();
        const float labelX = labelPosition(kBlockSection, 150);
        auto row = [&](const char* label, const std::string& value) {
            ImGui::TextUnformatted(tr(label));
            ImGui::SameLine(labelX);
            ImGui::TextUnformatted(value.c_str());
        };
        ImGui::TextUnformatted(tr("block_timestamp"));
        ImGui::SameLine(labelX);
        if (f.time > 0) {
            ImGui::TextUnformatted(util::formatDateTime(f.time, true).c_str());
        } else {
            ImGui::TextDisabled("%s", tr("unknown"));
        }
        // One buffer serves several rows; each row() call makes its own string from it and draws
        // it before the next write.
        char number[64];
        std::snprintf(number, sizeof number, "%d", f.confirmations);
        row("confirmations", number);
        std::snprintf(number, sizeof number, "%d", f.transactions);
        row("block_transactions", number);
        row("block_size", BlockSizeText(f.size));
        std::snprintf(number, sizeof number, "%.4f", f.difficulty);
        row("difficulty", number);
        row("block_bits", f.bits);
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("block_merkle_root"));
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.7f, 0.7f, 0.7f, 1));
        ui::TextWrappedWhole(f.merkleRoot);
        ImGui::PopStyleColor();
        ImGui::Spacing();
        if (!f.previousHash.empty()) {
            ImGui::TextUnformatted(tr("block_previous"));
            // The link is drawn before the height is tested, so at height 1 it would still be
            // visible but a click would do nothing. Swapping the two conditions would hide it
            // there.
            if (linkText(shortHash(f.previousHash), link, tr("block_click_prev"), false) && s.height > 1) navigate(-1, host);
        }
        if (!f.nextHash.empty()) {
            ImGui::TextUnformatted(tr("block_next"));
            // With the chain height unknown, the presence of a next hash alone allows the step.
            if (linkText(shortHash(f.nextHash), link, tr("block_click_next"), false) && (chain <= 0 || s.height < chain)) {
                navigate(1, host);
            }
        }
    }
    ImGui::Spacing();
    ImGui::Spacing();
    // Tested again because a link clicked above may have cleared the result in this very frame;
    // the navigation buttons are then left out.
    if (s.hasResult) {
        bool sameLine = false;
        if (s.height > 1) {
            if (TactileButton(tr("block_nav_prev"), ImVec2(0, 0), buttonFont)) {
                navigate(-1, host);
                s.error.clear();
            }
            sameLine = true;
        }
        if (!s.facts.nextHash.empty() && (chain <= 0 || s.height < chain)) {
            // At height 1 there is no previous button, and the next button must start its own line
            // instead of joining whatever was drawn before.
            if (sameLine) ImGui::SameLine();
            if (TactileButton(tr("block_nav_next"), ImVec2(0, 0), buttonFont)) {
                navigate(1, host);
                s.error.clear();
            }
        }
    }
    ImGui::Spacing();
    centredClose(kBlockSection, s.open);
    EndOverlayDialog();
}

}  // namespace zentara::ui
