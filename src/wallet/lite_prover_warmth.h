#pragma once

// When the light library decodes its proving parameters ahead of a send, and when it lets them
// go. Decoded, they take some 53 MB, and decoding them inside the click made a first send wait;
// so they are decoded on a worker as the send form opens with a wallet open, and let go once the
// form has been out of view for a while (a send already under way keeps its own).

#include <chrono>
#include <cstdint>
#include <optional>

namespace zentara::wallet {

// The library's two calls; null in a build without the light library.
struct LiteProverHooks {
    void (*prepare)() = nullptr;  // decode on a worker and keep; returns at once
    void (*letGo)() = nullptr;    // need not be kept any more
};

LiteProverHooks builtinLiteProverHooks();

class LiteProverWarmth {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLetGoAfter{20};

    enum class Step : std::int32_t { Nothing = 0, Prepare = 1, LetGo = 2 };

    // Called every frame: whether the send form is in view, whether a wallet is open.
    Step update(bool formShown, bool walletOpen, Clock::time_point now);
    // A wallet closing or a controller shutting down: what is kept goes at once.
    Step close();
    bool warm() const { return warm_; }

private:
    bool warm_ = false;
    std::optional<Clock::time_point> hiddenSince_;
};

}  // namespace zentara::wallet
