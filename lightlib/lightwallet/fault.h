#pragma once

// A fault: a state a consistent wallet never reaches (a lock left damaged by a failed
// operation, an unknown chain name). It ends the command that met it; the library's command
// entry turns it into an error reply.

#include <stdexcept>
#include <string>

namespace lightwallet {

class Fault : public std::runtime_error {
public:
    explicit Fault(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace lightwallet
