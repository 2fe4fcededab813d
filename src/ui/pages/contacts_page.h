#pragma once

#include <string>

#include "ui/pages/contacts_avatar_files.h"
#include "ui/pages/contacts_rules.h"

namespace zentara::ui {

class DialogHost;

// Page 4: the address book, searched, in cards, a list or a table, with the add/edit form and
// the contacts settings dialog. UI thread only.
void RenderContactsTab(DialogHost& host);

// The two-step delete and the copy of the selected contact (toolbar, row actions, context menu,
// Delete and Ctrl+C).
void deleteSelectedContact(DialogHost& host);
void copySelectedContactAddress(DialogHost& host);

// Opens the contacts settings dialog (avatar shape, list scale), as the gear button does.
void openContactsSettings();

// The page's selection, which the form edits.
ContactSelection& ContactsSelection();

// The add/edit form.
void openContactAdd();
void openContactEdit(DialogHost& host);
bool ContactFormOpen();
void RenderContactForm(DialogHost& host, const std::string& walletScope);

// The image picker's result: the picture is copied into the contact-avatars folder and becomes
// the form's avatar.
void importAvatarImage(const std::string& path);

// The screenshot sweep's hooks: demo values in the edit form with avatar kind 0 badge, 1 icon,
// 2 image; and the reset between surfaces.
void prefillContactFormForSweep(int kind);
void resetContactFormsForSweep();

// The form's fields and its Add/Save button (tests drive the form through these).
struct ContactFormFields {
    std::string label;
    std::string address;
    std::string notes;
    bool global = false;
    std::string avatar;
};
ContactFormFields ContactFormContents();
void SetContactFormContents(const ContactFormFields& fields);
void SubmitContactForm(DialogHost& host, const std::string& walletScope);

}  // namespace zentara::ui
