// What the wallet pages ask of the App beyond its node and address operations.
#include "app/app.h"

namespace zentara {

bool App::lightMode() const { return hasLiteWallet(); }

// The light wallet makes addresses itself; a node only while it answers.
bool App::canCreateAddresses() const { return hasLiteWallet() || (state_.connected && rpc_ && worker_); }

}  // namespace zentara
