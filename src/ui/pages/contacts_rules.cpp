/*
 * Decides which contacts the address book page shows, in what order, and what a delete, an arrow
 * key or a form save does to them. VisibleContacts yields indices into book.entries, the sorts
 * reorder those indices, and MoveContactSelection walks the same list, so such a list is stale
 * once the book changes. Selection and pending delete are shared through ContactSelection, which
 * holds book indices, not positions on screen.
 */
#include "ui/pages/contacts_rules.h"

#include <algorithm>
#include <cctype>

#include "util/ascii.h"

namespace zentara::ui {

namespace {

// Column 0 and any unlisted number read the label, so an unexpected column still sorts. The
// reference points into the entry and lasts no longer than it does.
const std::string& field(const AddressBook::Entry& entry, int column) {
    switch (column) {
        case 1:
            return entry.address;
        case 2:
            return entry.notes;
        default:
            return entry.label;
    }
}

}  // namespace

std::string toLowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ContactVisibleInScope(const std::string& scope, const std::string& walletScope) {
    // rfind with position 0 is a prefix test: "w:abc" goes on to the wallet comparison, while
    // "abc" shows everywhere.
    if (scope.empty() || scope == "global" || scope.rfind("w:", 0) != 0) return true;
    return !walletScope.empty() && scope == walletScope;
}

std::vector<int> VisibleContacts(const AddressBook& book, const std::string& query, const std::string& walletScope) {
    std::vector<int> visible;
    for (std::size_t i = 0; i < book.entries.size(); ++i) {
        const AddressBook::Entry& entry = book.entries[i];
        // The query must arrive lower-cased, since just the entry's side is folded here: "Bob" as
        // a query would never match the label "Bob".
        const bool text = query.empty() || toLowerAscii(entry.label).find(query) != std::string::npos ||
                          toLowerAscii(entry.address).find(query) != std::string::npos ||
                          toLowerAscii(entry.notes).find(query) != std::string::npos;
        if (text && ContactVisibleInScope(entry.scope, walletScope)) visible.push_back(static_cast<int>(i));
    }
    return visible;
}

void SortContactsByLabel(const AddressBook& book, std::vector<int>& visible) {
    SortContactsByColumn(book, visible, 0, false);
}

void SortContactsByColumn(const AddressBook& book, std::vector<int>& visible, int column, bool descending) {
    std::stable_sort(visible.begin(), visible.end(), [&](int a, int b) {
        const std::string ka = toLowerAscii(field(book.entries[a], column));
        const std::string kb = toLowerAscii(field(book.entries[b], column));
        // Descending swaps the operands rather than negating the result. Equal keys then compare
        // as equal both ways, which keeps the ordering strict and leaves ties in their earlier
        // order.
        return descending ? kb < ka : ka < kb;
    });
}

DeleteOutcome DeleteSelectedContact(AddressBook& book, ContactSelection& selection) {
    if (!selection.valid(book)) return DeleteOutcome::Nothing;
    if (selection.pendingDeleteIndex != selection.selectedIndex) {
        selection.pendingDeleteIndex = selection.selectedIndex;
        return DeleteOutcome::Armed;
    }
    const bool saved = book.removeEntry(static_cast<std::size_t>(selection.selectedIndex));
    // Removal shifts the later indices down, so the old index would name another contact. Both are
    // reset even when the write failed, because the entry has left the list.
    selection.selectedIndex = -1;
    selection.pendingDeleteIndex = -1;
    return saved ? DeleteOutcome::Deleted : DeleteOutcome::SaveFailed;
}

void MoveContactSelection(ContactSelection& selection, const std::vector<int>& visible, ContactKey key) {
    if (key == ContactKey::None || visible.empty()) return;
    const auto it = std::find(visible.begin(), visible.end(), selection.selectedIndex);
    // -1 means the selection is filtered out or unset; either arrow then picks the first row. With
    // visible {4, 7, 9} and 7 selected, Down gives 9 and Up gives 4, and the ends do not wrap.
    const int e = it == visible.end() ? -1 : static_cast<int>(it - visible.begin());
    int next = 0;
    if (key == ContactKey::Down) {
        next = e < 0 ? 0 : std::min(e + 1, static_cast<int>(visible.size()) - 1);
    } else {
        next = e < 1 ? 0 : e - 1;
    }
    selection.selectedIndex = visible[static_cast<std::size_t>(next)];
    selection.pendingDeleteIndex = -1;
}

ContactSaveOutcome SaveContact(AddressBook& book, const ContactFormInput& input, const std::string& walletScope,
                               int selectedIndex) {
    AddressBook::Entry entry;
    entry.label = util::trimWhitespace(input.label);
    entry.address = util::trimWhitespace(input.address);
    entry.notes = input.notes;
    entry.avatar = input.avatar;
    const bool validSelection = selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < book.entries.size();
    if (input.global) {
        entry.scope = "global";
    } else if (!walletScope.empty()) {
        entry.scope = walletScope;
    } else if (input.editing && validSelection) {
        // With no wallet scope, an edit keeps the entry's own scope; an empty one is written back
        // as "global".
        const std::string& own = book.entries[static_cast<std::size_t>(selectedIndex)].scope;
        entry.scope = own.empty() ? "global" : own;
    } else {
        return ContactSaveOutcome::NoScope;
    }
    if (!input.editing) {
        if (book.hasDuplicate(entry.address, entry.scope, -1)) return ContactSaveOutcome::Duplicate;
        return book.addEntry(entry) ? ContactSaveOutcome::Saved : ContactSaveOutcome::SaveFailed;
    }
    if (!validSelection || book.hasDuplicate(entry.address, entry.scope, selectedIndex)) {
        return ContactSaveOutcome::UpdateRefused;
    }
    return book.updateEntry(static_cast<std::size_t>(selectedIndex), entry) ? ContactSaveOutcome::Saved
                                                                            : ContactSaveOutcome::SaveFailed;
}

}  // namespace zentara::ui
