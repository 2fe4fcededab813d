#pragma once

#include <string>
#include <utility>

// What became of a send that the wallet handed on, as its caller hears of it: taken, failed, or
// not known. A send whose answer may have reached the server is never told as either of the
// others: sending again could pay twice, and it may never have gone.
namespace zentara {

enum class SendFate {
    Sent,     // taken; `txid` names it
    Failed,   // refused, or nothing was sent; `text` says why, and a new send may be made
    Unknown,  // it may have reached the server; `text` says so, `txid` names it when known
};

struct SendOutcome {
    SendFate fate = SendFate::Failed;
    std::string txid;
    std::string text;  // in the user's words

    bool sent() const { return fate == SendFate::Sent; }

    static SendOutcome sentAs(std::string txid) { return {SendFate::Sent, std::move(txid), {}}; }
    static SendOutcome failed(std::string text) { return {SendFate::Failed, {}, std::move(text)}; }
    static SendOutcome unknown(std::string text, std::string txid = {}) {
        return {SendFate::Unknown, std::move(txid), std::move(text)};
    }
};

}  // namespace zentara
