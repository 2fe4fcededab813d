// scripts/install-desktop-entry: the wallet as this user's handler of payment links.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(ZENTARA_SOURCE_DIR) + "/scripts/install-desktop-entry";
const std::string kProgram = std::string(ZENTARA_BINARY_DIR) + "/src/app/vantormorvellite";

// Commands run through `run` see a temporary home and XDG folders, so installing and removing the
// entry does not touch the handlers of whoever runs the tests.
class DesktopEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell gives 0 only when both tools are found; a skip here returns before home_ is
        // set, and the test body does not run.
        if (std::system("command -v xdg-mime >/dev/null && command -v desktop-file-validate >/dev/null") != 0) {
            GTEST_SKIP() << "xdg-utils or desktop-file-utils missing (scripts/setup installs them)";
        }
        home_ = test::makeTempDir("desktop");
    }

    // Runs `command` with the temporary home; its exit code, and its output in `output`.
    int run(const std::string& command, std::string* output = nullptr) const {
        const fs::path out = home_ / "out.txt";
        // Assignments written before a command reach that command alone, so `command` has to be a
        // single simple command, without `&&` or `;`.
        const std::string env = "HOME='" + home_.string() + "' XDG_DATA_HOME='" + (home_ / "share").string() +
                                "' XDG_CONFIG_HOME='" + (home_ / "config").string() + "' ";
        // The redirection empties out.txt on each run, so the text read back belongs to this
        // command, its error messages included.
        const int status = std::system((env + command + " > '" + out.string() + "' 2>&1").c_str());
        if (output) *output = test::readFile(out);
        // std::system returns a wait status, not the exit code: on Linux, exit code 3 arrives as
        // 768. A shell that did not exit normally gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path home_;
};

TEST_F(DesktopEntryTest, InstallsAValidEntryThatOwnsBothSchemesAndRemovesIt) {
    std::string output;
    ASSERT_EQ(run("'" + kScript + "' '" + kProgram + "'", &output), 0) << output;
    ASSERT_EQ(run("'" + kScript + "' '" + kProgram + "'", &output), 0) << output;  // again: the same result
    const fs::path entry = home_ / "share/applications/vantormorvellite.desktop";
    EXPECT_EQ(run("desktop-file-validate '" + entry.string() + "'", &output), 0) << output;
    const std::string text = test::readFile(entry);
    // %u is where the opened link is passed to the program; the newline in the pattern makes sure
    // nothing follows it.
    EXPECT_NE(text.find("Exec=" + kProgram + " %u\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=x-scheme-handler/znta;x-scheme-handler/pellin;\n"), std::string::npos);
    for (const char* scheme : {"znta", "pellin"}) {
        ASSERT_EQ(run(std::string("xdg-mime query default x-scheme-handler/") + scheme, &output), 0);
        EXPECT_EQ(output, "vantormorvellite.desktop\n") << scheme;
    }

    ASSERT_EQ(run("'" + kScript + "' --remove", &output), 0) << output;
    EXPECT_FALSE(fs::exists(entry));
    // The exit code is ignored: another handler or none at all is a fine answer, as long as it is
    // not this entry.
    run("xdg-mime query default x-scheme-handler/znta", &output);
    EXPECT_EQ(output.find("vantormorvellite"), std::string::npos) << output;
}

TEST_F(DesktopEntryTest, RefusesAMissingProgram) {
    std::string output;
    // A nonzero code alone would also fit a script that writes the entry and then fails, hence the
    // look for the file afterwards.
    EXPECT_NE(run("'" + kScript + "' '" + (home_ / "nothing").string() + "'", &output), 0);
    EXPECT_FALSE(fs::exists(home_ / "share/applications/vantormorvellite.desktop"));
}

}  // namespace
}  // namespace zentara
