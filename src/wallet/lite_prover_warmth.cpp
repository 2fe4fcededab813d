#include "wallet/lite_prover_warmth.h"

namespace zentara::wallet {

LiteProverWarmth::Step LiteProverWarmth::update(bool formShown, bool walletOpen, Clock::time_point now) {
    if (formShown && walletOpen) {
        hiddenSince_.reset();
        if (warm_) return Step::Nothing;
        warm_ = true;
        return Step::Prepare;
    }
    if (!warm_) return Step::Nothing;
    if (!walletOpen) return close();
    if (!hiddenSince_) hiddenSince_ = now;
    // The user who looks at another page and comes back to send again finds them still decoded.
    if (now - *hiddenSince_ < kLetGoAfter) return Step::Nothing;
    return close();
}

LiteProverWarmth::Step LiteProverWarmth::close() {
    hiddenSince_.reset();
    if (!warm_) return Step::Nothing;
    warm_ = false;
    return Step::LetGo;
}

}  // namespace zentara::wallet
