#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/address_book.h"

namespace zentara::ui {

enum class ContactsViewMode : int { Cards = 0, List = 1, Table = 2 };

// Every byte through the C tolower.
std::string toLowerAscii(std::string text);

// A contact is shielded when its address begins with "z".
inline bool IsShieldedContact(const std::string& address) { return !address.empty() && address[0] == 'z'; }

// Global contacts ("global" or empty scope) and legacy scopes show in every wallet; "w:" scopes
// only in their own wallet.
bool ContactVisibleInScope(const std::string& scope, const std::string& walletScope);

// The book indices shown for the query (lower-cased, matched in label, address and notes) in
// book order.
std::vector<int> VisibleContacts(const AddressBook& book, const std::string& query, const std::string& walletScope);

// Stable sorts: by lower-cased label (Cards, List), or by column 0 label, 1 address, 2 notes.
void SortContactsByLabel(const AddressBook& book, std::vector<int>& visible);
void SortContactsByColumn(const AddressBook& book, std::vector<int>& visible, int column, bool descending);

// The page's selection and its two-step delete.
struct ContactSelection {
    int selectedIndex = -1;
    int pendingDeleteIndex = -1;

    bool valid(const AddressBook& book) const {
        return selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < book.entries.size();
    }
    void select(int index) {
        if (index != selectedIndex) pendingDeleteIndex = -1;
        selectedIndex = index;
    }
};

enum class DeleteOutcome { Nothing, Armed, Deleted, SaveFailed };
// The first press arms, a second press on the same entry removes it; a removal the book could
// not write says so (the entry is gone from the list either way).
DeleteOutcome DeleteSelectedContact(AddressBook& book, ContactSelection& selection);

enum class ContactKey { None, Down, Up };
// Moves the selection through the visible list; arrows disarm a pending delete.
void MoveContactSelection(ContactSelection& selection, const std::vector<int>& visible, ContactKey key);

// What the contact form saves.
struct ContactFormInput {
    std::string label;
    std::string address;
    std::string notes;
    std::string avatar;
    bool global = false;
    bool editing = false;
};

enum class ContactSaveOutcome { Saved, NoScope, Duplicate, SaveFailed, UpdateRefused };
// Trims label and address, picks the scope (global, the wallet's, the edited entry's own) and
// adds or updates. A duplicate is asked first; a failed write keeps the contact in the book in
// memory and says so.
ContactSaveOutcome SaveContact(AddressBook& book, const ContactFormInput& input, const std::string& walletScope,
                               int selectedIndex);

}  // namespace zentara::ui
