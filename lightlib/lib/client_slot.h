#pragma once

// The one light client of the process that the entry points serve.

#include <memory>
#include <mutex>

#include "lightlib/lightclient/client.h"

namespace litelib {

class ClientSlot {
public:
    std::shared_ptr<lightclient::LightClient> get() const {
        std::lock_guard lock(mutex_);
        return client_;
    }
    // The previous client is released outside the lock.
    std::shared_ptr<lightclient::LightClient> replace(std::shared_ptr<lightclient::LightClient> client) {
        std::lock_guard lock(mutex_);
        client_.swap(client);
        return client;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<lightclient::LightClient> client_;
};

ClientSlot& client_slot();

}  // namespace litelib
