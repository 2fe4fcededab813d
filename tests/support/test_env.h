#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zentara::test {

// The process's private scratch folder (also its HOME); removed when the process ends.
const std::filesystem::path& scratchDir();

// A fresh, empty folder below scratchDir(), named after `hint`.
std::filesystem::path makeTempDir(const std::string& hint = "t");

// Path of a file under tests/fixtures/.
std::filesystem::path fixturePath(const std::string& name);

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// RFC 4648 Base64 of bytes, padded, on one line.
std::string base64Of(const std::string& bytes);

// Lower-case hexadecimal of bytes.
std::string hexOf(std::span<const std::uint8_t> bytes);

// Writes bytes to a file, creating parent folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The permission bits of a file or folder (with set-id and sticky bits); 0 when it cannot be stat'ed.
unsigned fileMode(const std::filesystem::path& path);

// How long a test waits for what must come: far above its slowest time on a busy machine under
// a sanitizer, yet inside CTest's limit of each test.
inline constexpr std::chrono::seconds kMustComeWithin{120};

// Whether this program is built with AddressSanitizer or ThreadSanitizer (GCC says so), where the
// Sapling work takes 25 times as long and more: a test that repeats a case for no added coverage
// repeats it less there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Polls `condition` every 10 ms until it holds or `limit` passes; whether it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kMustComeWithin);

// Starts `args` (args[0] a path) with `env` (empty: this process's environment) as a child that
// is killed when the thread that started it ends, however the test ends: a test that aborts
// leaves no simulator behind holding CTest's output open. -1 when it cannot be started; the
// caller reaps it.
pid_t spawnTiedToTest(std::vector<std::string> args, std::vector<std::string> env = {});

// This process's environment with XDG_DATA_HOME set to `dataHome`, for a program started with a
// data folder of its own.
std::vector<std::string> environmentWithDataHome(const std::filesystem::path& dataHome);

}  // namespace zentara::test
