/*
 * Covers the path a picked picture takes to become a contact's avatar: the file name made for the
 * copy, then the import that copies it and points the open contact form at it. The second test
 * builds its expected target with the name function that the first one pins down.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"
#include "ui/dialogs/write_png.h"
#include "ui/pages/contacts_page.h"
#include "ui/widgets/notifications.h"

namespace zentara::ui {
namespace {

// The newest notification is at the back. An empty history gives an empty string, because back()
// on an empty container is undefined.
std::string lastToast() {
    const auto& history = Notifications::instance().history;
    return history.empty() ? std::string() : history.back().message;
}

TEST(ContactAvatarImport, NamesKeepStemHashAndExtension) {
    const std::string name = AvatarImportName("/home/u/Pictures/cat.PNG");
    EXPECT_EQ(name.rfind("cat-", 0), 0u);
    EXPECT_EQ(name.size(), std::string("cat-").size() + 8 + 4);
    EXPECT_EQ(name.substr(name.size() - 4), ".PNG");
    EXPECT_EQ(AvatarImportName("/home/u/Pictures/cat.PNG"), name);
    // The same file name in another folder must give another name, so the hash has to depend on
    // the folder too.
    EXPECT_NE(AvatarImportName("/home/u/Other/cat.PNG"), name);

    EXPECT_EQ(AvatarImportName("/p/" + std::string(60, 's') + ".png").find('-'), 40u);
    // 14 three-byte characters are 42 bytes: the cut falls before the fourteenth.
    std::string wide;
    for (int i = 0; i < 14; ++i) wide += "\xE2\x82\xAC";
    EXPECT_EQ(AvatarImportName("/p/" + wide + ".gif").find('-'), 39u);
}

TEST(ContactAvatarImport, CopiesPicturesAndRefusesOthers) {
    const auto folder = test::makeTempDir("source");
    const std::string picture = (folder / "face.png").string();
    ASSERT_TRUE(test::WriteSolidPng(picture, 16, 16, 10, 20, 30));
    openContactAdd();
    importAvatarImage(picture);
    const std::string target = ContactAvatarsFolder() + "/" + AvatarImportName(picture);
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    EXPECT_EQ(ContactFormContents().avatar, "img:" + target);

    const std::string fake = (folder / "fake.png").string();
    test::writeFile(fake, "not a picture");
    // The extension is right and the content is not, so refusal cannot rest on the name.
    importAvatarImage(fake);
    EXPECT_EQ(lastToast(), "That image couldn't be loaded.");
    EXPECT_FALSE(std::filesystem::exists(ContactAvatarsFolder() + "/" + AvatarImportName(fake)));
    EXPECT_EQ(ContactFormContents().avatar, "img:" + target);
}

}  // namespace
}  // namespace zentara::ui
