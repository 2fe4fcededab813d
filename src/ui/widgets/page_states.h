#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zentara::ui {

// What the pages and dialogs of one window keep between frames: one value of each state type,
// made on first use and destroyed with its owner. The window (the App) owns one and binds it;
// a test binds its own, so no two windows and no two tests share a page's state, and none has
// to be reset by hand. UI thread only.
class PageStates {
public:
    PageStates() = default;
    PageStates(const PageStates&) = delete;
    PageStates& operator=(const PageStates&) = delete;
    ~PageStates();

    // The owner's value of T, default-made on first use.
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = slotOf<T>();
        if (!slot) keep(slot, std::make_shared<T>());
        return *static_cast<T*>(slot.get());
    }

    // The owner's value of T, made by `make` on first use.
    template <class T, class Make>
    T& get(Make&& make) {
        std::shared_ptr<void>& slot = slotOf<T>();
        if (!slot) keep(slot, std::make_shared<T>(std::forward<Make>(make)()));
        return *static_cast<T*>(slot.get());
    }

private:
    template <class T>
    std::shared_ptr<void>& slotOf() {
        return slots_[std::type_index(typeid(T))];
    }
    void keep(std::shared_ptr<void>& slot, std::shared_ptr<void> value) {
        slot = std::move(value);
        order_.push_back(&slot);
    }

    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
    // Values go in the reverse order of their making, as function-local statics did.
    std::vector<std::shared_ptr<void>*> order_;
};

// The bound owner, else the process's own (for code run before any window exists).
PageStates& CurrentPageStates();

// Binds `states` for its lifetime and then restores the binding it found.
class ScopedPageStates {
public:
    explicit ScopedPageStates(PageStates& states);
    ~ScopedPageStates();
    ScopedPageStates(const ScopedPageStates&) = delete;
    ScopedPageStates& operator=(const ScopedPageStates&) = delete;

private:
    PageStates* previous_;
};

}  // namespace zentara::ui
