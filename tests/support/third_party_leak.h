#pragma once

#include "platform/quick_exit.h"

namespace zentara::test {

// While one lives, LeakSanitizer ignores what is allocated: for the single call of a test that
// takes a third-party path known to leak, whose frames a leak report cannot name (the library is
// built without frame pointers, so its allocations show only our caller). Nothing else is hidden.
class ThirdPartyLeak {
public:
    ThirdPartyLeak() {
#ifdef ZENTARA_LEAK_CHECK_AT_EXIT
        __lsan_disable();
#endif
    }
    ~ThirdPartyLeak() {
#ifdef ZENTARA_LEAK_CHECK_AT_EXIT
        __lsan_enable();
#endif
    }
    ThirdPartyLeak(const ThirdPartyLeak&) = delete;
    ThirdPartyLeak& operator=(const ThirdPartyLeak&) = delete;
};

}  // namespace zentara::test
