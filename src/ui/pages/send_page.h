#pragma once

#include "ui/pages/wallet_pages_host.h"

namespace zentara::ui {

// The send page: source, recipient, amount and memo, the review bar, the result panel and the
// recent sends.
void RenderSendTab(WalletPagesHost* app);
// The confirmation dialog; drawn every frame after the page, whatever the page.
void RenderSendConfirmPopup(WalletPagesHost* app);

}  // namespace zentara::ui
