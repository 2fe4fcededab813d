#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace zentara::ui {

struct FaqEntry {
    const char* questionKey;
    const char* answerKey;
};

struct FaqSection {
    const char* titleKey;
    std::vector<FaqEntry> entries;
};

std::vector<FaqSection> BuildFaqSections();
// Built once, kept for the run.
const std::vector<FaqSection>& GetFaqSections();

struct FaqWindowState {
    char search[128] = {};
    std::unordered_map<std::string, bool> expanded;  // by question key; only grows
};
FaqWindowState& FaqState();

struct FaqMatch {
    const FaqSection* section = nullptr;
    std::vector<const FaqEntry*> entries;
};
// The sections to show for `search` over the translated texts (all of them for an empty
// search); sections without a match are left out.
std::vector<FaqMatch> FilterFaq(const std::string& search);

// The "Help & FAQ" overlay while *open; Escape and Close clear it.
void RenderFaqWindow(bool* open);
void RenderFaqAnswer(const char* answerKey);

}  // namespace zentara::ui
