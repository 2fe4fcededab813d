#pragma once

#include <cstdint>
#include <string>

#include "security/decrypt_workflow.h"

namespace zentara::ui {

enum class DecryptDialogAction { None, Start, TryAgain };

// The remove-encryption dialog over the workflow's progress record: the passphrase entry,
// the live step list, and the failure screen. The passphrase buffer is zeroed whenever the
// dialog is closed at the end of a frame.
DecryptDialogAction RenderDecryptWalletDialog(bool* show, char (&passphrase)[256],
                                              const security::DecryptWorkflowState& progress, std::int64_t nowNs,
                                              float uiScale);

// "(59s)" below a minute, "(1m 00s)" from it on, after the step's name.
std::string DecryptStepElapsedLabel(const char* name, std::int64_t elapsedNs);

}  // namespace zentara::ui
