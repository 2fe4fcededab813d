/*
 * Checks the UI schema built into the program against values written out by hand. A static
 * catalogue names the containers and their elements, and one test looks up each entry and compares
 * the counts. Two further tests pin the theme data and a sample of typed style records. The tests
 * share no mutable state: each one loads its own schema from the same built-in text and stops at
 * once if that fails. A change to the built-in schema that touches a pinned name or value has to
 * be matched here.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ui/schema/ui_schema.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

// Every container of the base schema and the elements the pages look up in it.
struct Container {
    // Dotted path from the root of the schema, handed to findNode as it stands. It may name a
    // top-level table such as "fonts" or a nested one such as "tabs.balance.classic". A nested
    // container can have a row of its own and also be an element of its parent: "tabs.send" lists
    // send-button, and "tabs.send.send-button" has its own row.
    const char* path;
    // Number of names in the list below, kept by hand. It must change together with names, because
    // the test counts the words again and compares. It is an int so that it compares with the
    // test's own counter without mixing signedness.
    int count;
    // A long list is written as several adjacent literals, which the language joins with nothing
    // in between. Every piece except the last must therefore end in a space. Without the one after
    // "balance-lerp-speed", the next name would be glued on as "balance-lerp-speedhero-pad-top",
    // which is looked up as one unknown element and leaves that row at 55 names instead of 56.
    const char* names;  // separated by spaces
};

// To add an element, put its name in the row of its container, raise that row's count by one and
// raise the grand total in the test below by one. A new container needs a new row, and its own
// name in the parent's row if the parent is listed too. The order of rows and of names within a
// row does not affect the result. The array takes its length from the initializer, so there is no
// size to update. Rows hold plain pointers to string literals, which live as long as the program.
const Container kCatalogue[] = {
    {"tabs.balance", 56,
     "address-button action-button search-input balance-label sync-bar balance-lerp-speed "
     "hero-pad-top hero-pad-bottom card-min-height recent-tx-row-height button-row-right-margin "
     "connection-status sparkline-min-height sparkline-height min-buttons-position "
     "buttons-position recent-tx-row-min-height address-icon-min-size address-icon-size "
     "recent-tx-icon-min-size recent-tx-icon-size amount-right-min-margin amount-right-margin "
     "recent-tx-header-height row-hover-rounding status-pill-rounding recent-tx-reserve-ratio "
     "addr-list-min-height recent-tx-addr-offset recent-tx-addr-trunc recent-tx-time-margin "
     "overline-value-gap value-caption-gap card-stat-min-height accent-inset-ratio "
     "accent-left-offset accent-width accent-rounding hover-glow-alpha hover-glow-thickness "
     "compact-hero-pad empty-state-btn-width empty-state-btn-height layouts window "
     "address-table classic donut consolidated dashboard vertical-stack vertical-2x2 shield "
     "timeline two-row minimal"},
    {"tabs.balance.address-table", 1,
     "columns"},
    {"tabs.balance.classic", 15,
     "top-margin card-padding address-table-height card-height card-min-height sparkline-gap "
     "logo-opacity mining-dot-radius unconfirmed-badge-padding unconfirmed-badge-rounding "
     "ticker-gap card-num-cols card-compact-cols card-narrow-cols card-narrow-width"},
    {"tabs.balance.donut", 14,
     "top-margin card-padding address-table-height card-height hero-pad-ratio panel-min-height "
     "panel-height-ratio outer-radius-ratio inner-radius-ratio max-radius-ratio "
     "legend-dot-radius legend-x-offset legend-line-gap legend-section-gap"},
    {"tabs.balance.consolidated", 11,
     "top-margin card-padding address-table-height card-height card-min-height "
     "card-height-ratio divider-y-ratio bar-min-height bar-base-height divider-alpha "
     "divider-thickness"},
    {"tabs.balance.dashboard", 10,
     "top-margin card-padding address-table-height card-height hero-height compact-cutoff "
     "tile-min-height tile-height-ratio tile-num-cols tile-compact-cols"},
    {"tabs.balance.vertical-stack", 15,
     "top-margin card-padding address-table-height card-height stack-min-height "
     "stack-height-ratio row-gap row-min-height row-bg-alpha bar-width-ratio bar-min-height "
     "bar-height-ratio accent-inset sparkline-gap sparkline-pad"},
    {"tabs.balance.vertical-2x2", 16,
     "top-margin card-padding address-table-height card-height stack-min-height "
     "stack-height-ratio row-gap col-gap row-min-height row-bg-alpha bar-width-ratio "
     "bar-min-height bar-height-ratio accent-inset sparkline-gap sparkline-pad"},
    {"tabs.balance.shield", 14,
     "top-margin card-padding address-table-height card-height gauge-min-height "
     "gauge-height-ratio gauge-radius-ratio gauge-max-radius-ratio gauge-inner-ratio "
     "gauge-center-y-ratio needle-thickness good-threshold medium-threshold gauge-bg-alpha"},
    {"tabs.balance.timeline", 10,
     "top-margin card-padding address-table-height chart-height chart-min-height "
     "chart-height-ratio summary-card-height summary-min-height summary-height-ratio "
     "sparkline-alpha"},
    {"tabs.balance.two-row", 14,
     "top-margin card-padding address-table-height card-height mini-min-height mini-base-height "
     "action-btn-width mini-rounding-ratio mini-rounding-min indicator-radius sync-gap "
     "balance-decimals sparkline-gap sparkline-pad"},
    {"tabs.balance.minimal", 6,
     "top-margin address-table-height dash-length dash-gap separator-alpha separator-thickness"},
    {"tabs.send", 130,
     "address-input paste-button amount-input usd-equiv-label memo-input fee-input total-label "
     "clear-button confirm-button cancel-button address-label from-combo confirm-label "
     "suggestion-row-height suggestion-max-height suggestion-trunc-len fee-rounding "
     "amount-bar-max-btn-width amount-bar-height confirm-popup-max-width "
     "confirm-addr-card-height confirm-amount-card-height confirm-row-step confirm-val-col-x "
     "confirm-usd-col-x progress-card-height progress-card-height-txid progress-card-pad-x "
     "progress-card-pad-y cta-height cta-button-width cta-button-height action-btn-height "
     "cancel-btn-min-width clear-confirm-yes-width clear-confirm-keep-width "
     "toggle-currency-width memo-min-height memo-base-height confirm-btn-min-height "
     "confirm-btn-base-height sync-banner-min-height sync-banner-height progress-bar-min-width "
     "error-btn-min-height error-btn-height error-icon-inset error-btn-rounding "
     "progress-glass-rounding-ratio confirm-addr-card-min-height confirm-val-col-min-x "
     "confirm-usd-col-min-x confirm-amount-card-min-height confirm-row-step-min "
     "action-btn-min-height recent-icon-min-size recent-icon-size paste-btn-min-width "
     "paste-btn-width-ratio amount-input-min-width swap-icon-width swap-icon-gap "
     "row-hover-rounding status-pill-rounding fee-row-padding right-col-width-ratio "
     "sync-banner-bg-color addr-preview-trunc-min addr-preview-trunc-divisor "
     "addr-dropdown-trunc-min addr-dropdown-trunc-divisor default-addr-trunc-len "
     "max-suggestions suggestion-bg-color suggestion-list-padding suggestion-trunc-fallback "
     "fee-tier-gap fee-tier-active-bg-alpha amount-bar-track-alpha progress-threshold-ok "
     "progress-threshold-warn progress-fill-alpha progress-pct-text-alpha thumb-fill-alpha "
     "thumb-border-alpha thumb-border-thickness tx-success-timeout error-accent-bar-width "
     "error-icon-x-offset error-text-x-offset error-btn-area-padding error-btn-bg-alpha "
     "error-btn-hover-alpha progress-icon-text-gap txid-y-offset txid-display-threshold "
     "txid-trunc-len txid-label-x-offset txid-copy-btn-right-offset txid-copy-btn-y-offset "
     "confirm-popup-width-ratio confirm-glass-rounding-ratio confirm-addr-trunc-len "
     "confirm-divider-thickness confirm-usd-y-offset cancel-btn-width-ratio "
     "disabled-btn-bg-alpha cancel-btn-hover-alpha cancel-btn-border-size undo-btn-bg-alpha "
     "undo-btn-hover-alpha divider-thickness paste-preview-alpha paste-preview-max-chars "
     "input-overlay-text-alpha right-col-min-height memo-label-gap max-recent-sends "
     "recent-green-alpha row-hover-alpha row-divider-alpha recent-addr-trunc-len "
     "text-shadow-offset-x text-shadow-offset-y text-shadow-alpha status-min-x-ratio "
     "status-pill-bg-alpha status-pill-y-offset confirmed-threshold send-button"},
    {"tabs.send.send-button", 1,
     "@compact"},
    {"tabs.receive", 85,
     "left-panel copy-button explorer-button qr-code label-column amount-input address-label "
     "toggle-gap toggle-rounding qr-col-width-ratio currency-icon-width currency-icon-gap "
     "chip-rounding chip-gap chip-height sync-banner-min-height sync-banner-height "
     "toggle-btn-min-width toggle-btn-width copy-btn-min-width copy-btn-width new-btn-min-width "
     "new-btn-width recent-icon-min-size recent-icon-size empty-state-min-height "
     "empty-state-height memo-input-min-height memo-input-height action-btn-min-height "
     "action-btn-height row-hover-rounding status-pill-rounding skeleton-rounding "
     "sync-banner-bg-color default-addr-trunc-len toggle-active-text-alpha "
     "toggle-inactive-bg-alpha addr-preview-trunc-min addr-preview-trunc-divisor "
     "addr-dropdown-trunc-min addr-dropdown-trunc-divisor new-badge-timeout "
     "currency-toggle-width amount-input-min-width input-overlay-text-alpha swap-icon-arrow-gap "
     "swap-icon-arrow-length-ratio swap-icon-arrowhead-size swap-icon-line-thickness "
     "chip-active-bg-alpha memo-label-gap memo-max-display-chars clear-btn-hover-alpha "
     "qr-max-size qr-min-size qr-glass-rounding-ratio qr-glass-fill-alpha qr-glass-border-alpha "
     "qr-unavailable-text-offset action-btn-min-width action-btn-width-ratio btn-hover-alpha "
     "explorer-btn-border-size divider-thickness empty-state-subtitle-gap skeleton-height "
     "skeleton-bar1-height skeleton-bar1-width-ratio skeleton-bar2-top skeleton-bar2-bottom "
     "skeleton-bar2-width-ratio skeleton-text-bottom-offset max-recent-receives "
     "recent-green-alpha row-hover-alpha row-divider-alpha recent-addr-trunc-len "
     "text-shadow-offset-x text-shadow-offset-y text-shadow-alpha status-min-x-ratio "
     "status-pill-bg-alpha status-pill-y-offset confirmed-threshold"},
    {"tabs.transactions", 18,
     "search-input filter-combo filter-gap address-label txid-label summary-icon-size "
     "row-icon-size row-accent-width detail-btn-rounding bottom-reserve-min bottom-reserve-base "
     "list-min-height list-base-height row-hover-rounding status-pill-rounding "
     "accent-bar-rounding rows-per-page transaction-table"},
    {"tabs.transactions.transaction-table", 1,
     "columns"},
    {"tabs.mining", 36,
     "thread-slider start-button label-column btn-max-width-ratio cell-size cell-min-size "
     "cell-max-size cell-rounding active-dot-radius stats-left-width-ratio "
     "stats-min-line-height recent-row-height recent-row-min-height card-budget-min "
     "button-max-width-clamp cell-gap-min cell-gap-ratio control-card-min-height "
     "active-cell-border-thickness cell-border-thickness button-icon-y-ratio "
     "button-label-y-ratio chart-line-thickness details-card-min-height ram-bar "
     "stats-col1-value-x-ratio stats-col2-x-ratio mode-toggle-width mode-toggle-height "
     "mode-toggle-rounding pool-url-input pool-worker-input log-panel-height log-panel-min "
     "idle-row-height idle-combo-width"},
    {"tabs.peers", 33,
     "refresh-button stats-card-min-height stats-card-base-height row-accent-width "
     "peer-panel-height-ratio peer-panel-height-ratio-bans peer-panel-min-height "
     "row-selection-rounding row-accent-rounding ping-dot-radius-base ping-dot-radius-scale "
     "ping-dot-x-offset address-x-offset dir-pill-padding dir-pill-y-offset dir-pill-y-bottom "
     "dir-pill-rounding seed-badge-padding tls-badge-min-width tls-badge-width "
     "tls-badge-rounding banned-panel-min-height banned-row-height-padding banned-row-rounding "
     "banned-accent-rounding ban-dot-radius-base ban-dot-radius-scale ban-dot-x-offset "
     "banned-address-x-offset unban-btn-right-offset-multiplier banned-row-btn-reserve "
     "peer-table banned-table"},
    {"tabs.peers.peer-table", 1,
     "columns"},
    {"tabs.peers.banned-table", 1,
     "columns"},
    {"tabs.market", 36,
     "summary-panel stats-card-min-height chart-line-thickness btc-price-label change-24h-label "
     "volume-label volume-value-label market-cap-label market-cap-value-label chart "
     "portfolio-value-label portfolio-btc-label hero-card-min-height hero-card-height "
     "accent-stripe-inset-ratio accent-stripe-left-offset accent-stripe-width "
     "accent-stripe-rounding chart-y-axis-min-padding chart-y-axis-padding chart-dot-min-radius "
     "chart-dot-radius chart-hover-dot-min-radius chart-hover-dot-radius "
     "chart-hover-ring-min-radius chart-hover-ring-radius ratio-bar-min-height ratio-bar-height "
     "pair-bar-height pair-chip-height pair-chip-radius pair-chip-spacing pair-bar-fade-width "
     "pair-bar-arrow-size exchange-combo-width exchange-top-gap"},
    {"tabs.explorer", 10,
     "search-input-width search-button-width search-bar-height row-height row-rounding "
     "tx-row-height label-column detail-modal-width detail-max-height scroll-fade-zone"},
    {"tabs.console", 30,
     "bg-darken-alpha output scroll-multiplier selection-extension input-cursor-offset "
     "output-min-height output-min-height-ratio status-dot-radius-base status-dot-radius-scale "
     "filter-max-width filter-width-ratio popup-max-width popup-width-ratio popup-max-height "
     "popup-height-ratio cmd-name-col-width cmd-params-col-width cmd-min-width scanline-speed "
     "scanline-height scanline-alpha scanline-gap scanline-line-alpha scanline-glow-spread "
     "scanline-glow-intensity scanline-glow-color zoom-step zoom-min zoom-max input-area"},
    {"dialogs.about", 6,
     "window title-label version-label edition-label link-button close-button"},
    {"dialogs.faq", 1,
     "window"},
    {"dialogs.settings", 8,
     "window label combo connection-label port-input wallet-button save-button cancel-button"},
    {"dialogs.transaction-details", 8,
     "window label confirmations-label txid-input copy-button address-input memo-input "
     "bottom-button"},
    {"dialogs.key-export", 8,
     "window warning-box address-input reveal-button key-display toggle-button copy-button "
     "close-button"},
    {"dialogs.qr-popup", 4,
     "window qr-code address-input action-button"},
    {"dialogs.validate-address", 5,
     "window validate-button paste-button label close-button"},
    {"dialogs.address-book", 7,
     "window address-front-label address-back-label address-input notes-input action-button "
     "address-table"},
    {"dialogs.address-book.address-table", 1,
     "columns"},
    {"dialogs.shield", 8,
     "window address-label address-front-label address-back-label fee-input utxo-limit-input "
     "shield-button cancel-button"},
    {"dialogs.request-payment", 11,
     "window z-addr-label z-addr-front-label z-addr-back-label t-addr-label t-addr-front-label "
     "t-addr-back-label amount-input memo-input qr-code action-button"},
    {"dialogs.block-info", 7,
     "window height-input label hash-label hash-front-label hash-back-label close-button"},
    {"dialogs.export-all-keys", 3,
     "window export-button close-button"},
    {"dialogs.export-transactions", 3,
     "window export-button close-button"},
    {"dialogs.backup-wallet", 3,
     "window backup-button close-button"},
    {"dialogs.import-key", 7,
     "window key-input rescan-height-input import-button close-button paste-preview-alpha "
     "paste-preview-max-chars"},
    {"components.status-bar", 8,
     "text-style icon-text-gap section-gap separator-gap right-content version-label "
     "connection-dot window"},
    {"components.notifications", 16,
     "pill-margin-y pill-rounding padding-x glass-fill-alpha glass-border-alpha "
     "progress-bar-height duration-info duration-success duration-warning duration-error window "
     "viewport-padding stack-gap menu-bar-offset notification-text notification-progress"},
    {"components.modal-scrim", 2,
     "fill-alpha noise-alpha"},
    {"components.overlay-dialog", 1,
     "confirm-btn-height"},
    {"components.qr-code", 2,
     "module-scale border-modules"},
    {"components.sidebar", 36,
     "width collapsed-width collapse-anim-speed auto-collapse-threshold section-gap "
     "section-label-pad-left section-label-pad-bottom item-height item-pad-x min-height "
     "margin-top margin-bottom glass-margin-y glass-margin-left glass-margin-right strip-height "
     "nav-gap button-pad-collapsed button-pad-expanded icon-half-size icon-label-gap "
     "badge-radius-dot badge-radius-number button-spacing bottom-padding exit-icon-gap "
     "cutout-shadow-alpha cutout-highlight-alpha cutout-line-width cutout-glow-expand "
     "cutout-glow-alpha cutout-glow-line-width inset-shadow-threshold inset-shadow-inset "
     "inset-shadow-max-alpha inset-shadow-fade-ratio"},
    {"components.content-area", 4,
     "margin-top margin-bottom edge-fade-zone window"},
    {"components.main-window", 7,
     "padding-bottom page-fade-speed collapse-hysteresis header-icon coin-icon header-title "
     "window"},
    {"components.shutdown", 9,
     "content-height spinner-radius spinner-thickness spinner-speed panel-width-fraction "
     "panel-max-height panel-rounding panel-padding separator-pad-fraction"},
    {"components.settings-page", 33,
     "top-margin appearance-card-height combo-row-gap combo-inline-label-width "
     "compact-breakpoint wallet-btn-columns-wide wallet-btn-columns-narrow "
     "section-divider-alpha edge-fade-zone edge-fade-offset-top edge-fade-offset-bottom "
     "scroll-fade-color label-min-width label-width input-min-width refresh-btn-width "
     "theme-combo-min-width effects-input-min-width effects-input-offset save-btn-width "
     "reset-btn-width wallet-btn-min-height wallet-btn-height wallet-btn-min-width "
     "wallet-btn-padding rpc-label-min-width rpc-label-width security-combo-width "
     "node-grid-breakpoint port-input-min-width port-input-width-ratio idle-combo-width "
     "about-logo-size"},
    {"components.main-layout", 8,
     "app-bar-height status-bar-height drawer-width sync-bar-width sync-bar-height "
     "app-bar-button-size app-bar-btn-rounding title-font-height"},
    {"screens.loading", 10,
     "spinner-radius spinner-thickness spinner-speed title-font status-font progress-bar "
     "progress-width backdrop-alpha vertical-gap stall-timeout-sec"},
    {"screens.first-run", 9,
     "card logo title subtitle progress-bar primary-button skip-button trust-warning "
     "strength-bar"},
    {"screens.lock-screen", 7,
     "card logo title input unlock-button error-text mode-toggle"},
    {"banners.node-status", 2,
     "min-height height"},
    {"business", 8,
     "block-reward default-fee memo-max-length utxo-limit ram-base-mb ram-dataset-mb "
     "ram-cache-mb ram-per-thread-mb"},
    {"animations", 11,
     "pulse-speed-normal pulse-speed-slow pulse-speed-fast pulse-base-normal pulse-amp-normal "
     "pulse-base-glow pulse-amp-glow skeleton-base skeleton-amp heat-glow-speed "
     "heat-glow-phase-offset"},
    {"console", 5,
     "color-command color-result color-error color-daemon color-info"},
    {"backdrop", 20,
     "gradient-top-r gradient-top-g gradient-top-b gradient-top-a gradient-bottom-r "
     "gradient-bottom-g gradient-bottom-b gradient-bottom-a background-alpha surface-alpha "
     "frame-alpha surface-inline-alpha background-inline-alpha base-color-top base-color-bottom "
     "texture-tint-alpha noise-opacity noise-tile-scale noise-texture-size noise-max-alpha"},
    {"style", 17,
     "shadow-multiplier shadow-multiplier-light window-padding-x window-padding-y "
     "frame-padding-x frame-padding-y item-spacing-x item-spacing-y item-inner-spacing-x "
     "item-inner-spacing-y indent-spacing scrollbar-size grab-min-size border-width "
     "border-radius padding spacing"},
    {"responsive", 15,
     "glass-rounding card-inner-padding card-gap ref-width ref-height min-h-scale max-h-scale "
     "min-v-scale max-v-scale min-density max-density compact-width compact-height "
     "expanded-width expanded-height"},
    {"spacing", 4,
     "section item label-value separator"},
    {"spacing-tokens", 6,
     "xs sm md lg xl xxl"},
    {"button", 7,
     "min-width width width-lg height right-align-gap right-align-margin right-align-min-pos"},
    {"dialog", 9,
     "width-default width-lg width-xl min-width form-width action-width action-gap "
     "max-height-ratio compact-bottom-ratio"},
    {"input", 4,
     "min-width width-md width-lg search-width-ratio"},
    {"fonts", 16,
     "scale h1 h2 h3 h4 h5 h6 subtitle1 subtitle2 body1 body2 button button-sm button-lg "
     "caption overline"},
    {"inline-dialogs", 4,
     "about import-key backup export-key"},
    {"panels", 3,
     "summary side-panel table"},
    {"typography", 13,
     "h1 h2 h3 h4 h5 h6 subtitle1 subtitle2 body1 body2 button caption overline"},
    {"effects", 43,
     "hue-cycle-enabled hue-cycle-speed hue-cycle-saturation hue-cycle-value hue-cycle-range "
     "hue-cycle-offset rainbow-border-enabled rainbow-border-speed rainbow-border-alpha "
     "rainbow-border-stop-0 rainbow-border-stop-1 rainbow-border-stop-2 shimmer-enabled "
     "positional-hue-enabled positional-hue-top positional-hue-bottom positional-hue-strength "
     "glow-pulse-enabled glow-pulse-speed glow-pulse-min-alpha glow-pulse-max-alpha "
     "glow-pulse-radius glow-pulse-color edge-trace-enabled ember-rise-enabled ember-rise-count "
     "ember-rise-speed ember-rise-particle-size ember-rise-alpha ember-rise-color "
     "viewport-wash-enabled viewport-wash-alpha viewport-wash-tl viewport-wash-tr "
     "viewport-wash-bl viewport-wash-br viewport-wash-rotate viewport-wash-pulse "
     "viewport-wash-pulse-depth viewport-vignette-enabled viewport-vignette-color "
     "viewport-vignette-radius viewport-vignette-alpha"},
    {"security", 6,
     "auto-lock-timeout unlock-duration max-attempts-before-lockout lockout-base-delay "
     "pin-min-length pin-max-length"},
};

// Walks the catalogue row by row, splits each list into names and asks the schema for each one.
// Two kinds of mistake are told apart: a name the schema does not have fails the lookup, and a
// list that was edited without its number fails the count. The check runs from the catalogue to
// the schema, so an element added to the schema alone changes nothing here.
TEST(BaseSchemaCatalogue, EveryElementResolvesInTheCarriedSchema) {
    UISchema schema;
    // ASSERT leaves the test on failure, where EXPECT would go on. Without a loaded schema the
    // loops below would report close to a thousand missing elements and bury the real cause.
    ASSERT_TRUE(schema.loadFromString(util::builtInUiSchema(), "embedded"));
    // Sum of the names actually read over all rows, not of the declared counts. It lives outside
    // the loop because it is compared once, after the last row.
    int checked = 0;
    for (const Container& container : kCatalogue) {
        // A fresh stream for each row starts at the first name with no end-of-input state left
        // over from the row before. Extraction splits on whitespace and skips runs of it, so a
        // doubled or trailing space in a list does not produce an empty name.
        std::istringstream names(container.names);
        std::string name;
        // Starts again at zero for each container, since it is compared with that row's own
        // number.
        int count = 0;
        // The extraction turns false when no word is left, which ends the row. An empty list would
        // run the body zero times and match a count of 0.
        while (names >> name) {
            // Counted before the lookup, so a name missing from the schema still counts as listed.
            // Such a name gives one lookup failure and does not upset the row count or the total
            // as well.
            ++count;
            // EXPECT lets the loop continue, so one run reports every missing element and not just
            // the first. The streamed text is printed only on failure and gives the full dotted
            // name, for example "tabs.balance.minimal.dash-gap".
            EXPECT_NE(schema.findNode(container.path, name), nullptr) << container.path << "." << name;
        }
        // Guards the catalogue itself against slips in editing. The row "tabs.balance.minimal"
        // declares 6 and holds six words from top-margin to separator-thickness; deleting one of
        // them leaves 5, and the failure prints the container's path.
        EXPECT_EQ(count, container.count) << container.path;
        checked += count;
    }
    // The total is 999. It catches what the row checks cannot: a whole row removed from the
    // catalogue takes its count along, so every remaining row still agrees with itself. The
    // addends follow groups of rows: 131 is "tabs.send" with its send-button row (130 + 1), 191 is
    // the run from "business" to "security", and 677 is the sum of all the other rows. When a row
    // changes, adjust the addend of its group.
    EXPECT_EQ(checked, 677 + 131 + 191);
}

// Covers the parts of the schema that are reached through accessors of their own and not by
// container and element name, which is why the catalogue does not list them: theme name, dark
// flag, palette, images and breakpoints.
TEST(BaseSchemaCatalogue, ThemeTablesOfTheCarriedSchema) {
    UISchema schema;
    // Later expectations read theme values, so a failed load ends the test here and is not
    // reported again as a series of wrong values.
    ASSERT_TRUE(schema.loadFromString(util::builtInUiSchema(), "embedded"));
    EXPECT_EQ(schema.themeName(), "Zentara");
    EXPECT_TRUE(schema.dark());
    // The palette must hold exactly 94 variables. The number is pinned but the names are not, so
    // renaming a variable passes here, while adding or dropping one means changing this sum. The
    // unsigned suffixes match the unsigned type that size() returns.
    EXPECT_EQ(schema.paletteVars().size(), 89u + 5u);
    // For the two images it is enough that the theme names one. The text itself is not compared,
    // so replacing an image under another name needs no change here.
    EXPECT_FALSE(schema.backgroundImage().empty());
    EXPECT_FALSE(schema.logo().empty());
    // The reference stays usable for the rest of the test because schema is a local that is
    // destroyed only at the end of the scope.
    const Breakpoints& b = schema.breakpoints();
    // Compact is described by upper limits and expanded by lower limits, and the two do not meet.
    // A width of 700 is above the compact maximum of 500 and below the expanded minimum of 900, so
    // it lies in neither range; for heights the gap runs from 400 to 700.
    EXPECT_EQ(b.compact.maxWidth, 500.0f);
    EXPECT_EQ(b.compact.maxHeight, 400.0f);
    // The expanded minimum has to stay above the compact maximum on both axes, otherwise one
    // window size could satisfy both limits.
    EXPECT_EQ(b.expanded.minWidth, 900.0f);
    EXPECT_EQ(b.expanded.minHeight, 700.0f);
}

// Reads one or two samples of each kind of typed record, where the catalogue test only asks
// whether a node exists. This shows that the fields of a node end up in the right members of the
// style structs. The numbers are those of the built-in schema, so restyling one of these elements
// means updating its expectation.
TEST(BaseSchemaCatalogue, StyleRecordsOfTheCarriedSchema) {
    UISchema schema;
    // As in the other tests, nothing below is meaningful unless the load succeeded.
    ASSERT_TRUE(schema.loadFromString(util::builtInUiSchema(), "embedded"));
    // The lookup uses the same pair of container path and element name as the catalogue, where
    // version-label is listed under "dialogs.about".
    const LabelStyle version = schema.label("dialogs.about", "version-label");
    EXPECT_EQ(version.font, "caption");
    // The record keeps the color as the text of the variable reference. Turning such a reference
    // into a color value is a separate step, done with resolveColor further down.
    EXPECT_EQ(version.color, "var(--on-surface)");
    EXPECT_EQ(version.position, 120.0f);
    // send-button is both a record with its own fields and a container, since the catalogue lists
    // "@compact" inside it. The typed lookup must read the fields although a nested table sits
    // beside them.
    const ButtonStyle send = schema.button("tabs.send", "send-button");
    EXPECT_EQ(send.width, 180.0f);
    EXPECT_EQ(send.font, "button-lg");
    // The two paddings differ, 10 and 6, so a mix-up of the horizontal and vertical values would
    // show.
    EXPECT_EQ(send.paddingX, 10.0f);
    EXPECT_EQ(send.paddingY, 6.0f);
    // The same node has a catalogue row whose only element is "columns"; here its scalar fields
    // and one of its columns are read through the typed record.
    const TableStyle transactions = schema.table("tabs.transactions", "transaction-table");
    EXPECT_EQ(transactions.bottomReserve, 30.0f);
    EXPECT_EQ(transactions.rowHeight, 22.0f);
    // Columns are looked up by name, so this does not depend on the order in which the schema
    // declares them.
    EXPECT_EQ(transactions.columns.at("amount").align, "right");
    // Neither name appears in the catalogue. The lookup must still return a usable record, a
    // thickness of 1 and a vertical margin of 8, so a caller can draw a separator without first
    // testing whether a style exists.
    const SeparatorStyle separator = schema.separator("nowhere", "none");
    EXPECT_EQ(separator.thickness, 1.0f);
    EXPECT_EQ(separator.marginY, 8.0f);
    // The generic element record carries its number in size whatever the number means: a font size
    // of 14 here, an opacity of 0.38 in the next check.
    EXPECT_EQ(schema.element("fonts", "body1").size, 14.0f);
    // EXPECT_EQ compares without tolerance. 14 has an exact binary form but 0.38 does not, so the
    // expected value needs the f suffix: the float nearest to 0.38 differs from the double nearest
    // to it, and comparing the two would fail.
    EXPECT_EQ(schema.element("backdrop", "background-alpha").size, 0.38f);
    // Only inequality is tested, so the theme may change this color freely. The second argument is
    // the same 0 that the result must differ from, so a call that merely handed that argument back
    // would fail.
    EXPECT_NE(schema.resolveColor("var(--glass-fill)", 0), 0u);
    // findNode gives access to the raw table, for data that has no style struct of its own. The
    // pointer refers to a node and is null if there is none, which is the condition the catalogue
    // test relies on.
    const toml::table* layouts = schema.findNode("tabs.balance", "layouts");
    // Has to be an ASSERT: the next line goes through the pointer, and EXPECT would carry on with
    // a null one.
    ASSERT_NE(layouts, nullptr);
    // Ten options match the ten layout containers the catalogue lists under "tabs.balance", from
    // classic to minimal; address-table is not one of them. Adding a layout therefore means
    // raising this number as well as extending the catalogue.
    EXPECT_EQ(layouts->get_as<toml::array>("options")->size(), 10u);
}

}  // namespace
}  // namespace zentara::ui
