/*
 * Answers getaddrinfo for the whole process: a node that names another computer is recorded and
 * refused with a stored code, and the rest goes on to the next definition of the function. The
 * list, its mutex and the code are function-local statics, built on first use, so a lookup made
 * during static initialisation finds them ready. Resolver threads may call in at once, hence the
 * lock and the atomic.
 */
#include "support/name_lookups.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <mutex>
#include <string_view>

namespace zentara::test {

namespace {

std::mutex& lookupsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& lookups() {
    static std::vector<std::string> names;
    return names;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool namesThisComputer(std::string_view name) {
    // The leading dot matters: "app.localhost" matches, "notlocalhost" does not.
    if (name == "localhost" || name == "localhost." || endsWith(name, ".localhost") ||
        endsWith(name, ".localhost.")) {
        return true;
    }
    // inet_pton needs a terminating NUL, which a string_view does not promise.
    const std::string text(name);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::atomic<int>& refusal() {
    static std::atomic<int> code{EAI_NONAME};
    return code;
}

using LookupFunction = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

LookupFunction systemLookup() {
    // RTLD_NEXT skips this program's own definition, which would otherwise call itself without
    // end.
    static const LookupFunction next = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next;
}

}  // namespace

std::vector<std::string> namesLookedUpOffThisComputer() {
    // The copy is made before the lock is released.
    std::lock_guard lock(lookupsMutex());
    return lookups();
}

void refuseNamesOffThisComputerWith(int code) { refusal().store(code); }

}  // namespace zentara::test

// Defined in the program itself, so the shared libraries' calls (libcurl's resolver thread
// among them) come here before the C library's own.
extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* __restrict node,
                                                                  const char* __restrict service,
                                                                  const struct addrinfo* __restrict hints,
                                                                  struct addrinfo** __restrict result) {
    using namespace zentara::test;
    // A null node carries no name to refuse.
    if (node && !namesThisComputer(node)) {
        std::lock_guard lock(lookupsMutex());
        lookups().emplace_back(node);
        return refusal().load();
    }
    const LookupFunction next = systemLookup();
    if (!next) return EAI_SYSTEM;
    return next(node, service, hints, result);
}
