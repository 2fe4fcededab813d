/*
 * Shared helpers for test processes: scratch folders, whole-file reading and writing, text
 * encodings, polling and starting child processes. Temporary folders all hang below one scratch
 * folder, created on first use and kept for the life of the process.
 */
#include "support/test_env.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <openssl/evp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace zentara::test {

namespace fs = std::filesystem;

const fs::path& scratchDir() {
    static const fs::path dir = [] {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "zentara-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return fs::path(pattern);
    }();
    return dir;
}

fs::path makeTempDir(const std::string& hint) {
    // One atomic counter serves all hints, so concurrent calls with the same hint still get
    // different folders.
    static std::atomic<int> counter{0};
    fs::path dir = scratchDir() / "tmp" / (hint + "-" + std::to_string(counter.fetch_add(1)));
    fs::create_directories(dir);
    return dir;
}

fs::path fixturePath(const std::string& name) {
    return fs::path(ZENTARA_FIXTURES_DIR) / name;
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (const std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string base64Of(const std::string& bytes) {
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // appends. For 4 bytes that is 4 * 2 + 1 = 9, cut to 8 below.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // limit, and once more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

unsigned fileMode(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

std::vector<std::string> environmentWithDataHome(const fs::path& dataHome) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // An inherited entry is dropped, so the child does not see two values for the name.
        if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("XDG_DATA_HOME=" + dataHome.string());
    return env;
}

pid_t spawnTiedToTest(std::vector<std::string> args, std::vector<std::string> env) {
    // Everything the child needs is made before the fork: between fork and exec a threaded
    // process may only make async-signal-safe calls.
    std::vector<char*> argv;
    // These pointers refer into the by-value parameters, which must not change before the exec.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Tests env, not envp, which always holds at least the closing null.
    char** const childEnv = env.empty() ? environ : envp.data();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // If the parent ended before prctl took effect, no death signal would come; the changed parent
    // id reveals that, and the child exits.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(126);
    ::execve(argv[0], argv.data(), childEnv);
    ::_exit(127);
}

}  // namespace zentara::test
