#include "ui/dialogs/shield_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentara::ui {
namespace {

TEST(ShieldOperation, ASourceWithNothingToSpendGivesWay) {
    using S = services::ShieldSource;
    auto counts = [](int t, int z) {
        services::ShieldScope scope;
        scope.transparentInputs = t;
        scope.shieldedInputs = z;
        scope.transparentTotal = t * 1.5;
        scope.shieldedTotal = z * 2.0;
        return scope;
    };
    struct Case {
        S source;
        int t;
        int z;
        bool consolidate;
        S expected;
    };
    const std::vector<Case> cases{
        {S::Transparent, 0, 3, false, S::Shielded}, {S::Transparent, 0, 0, false, S::Both},
        {S::Shielded, 2, 0, false, S::Transparent}, {S::Shielded, 0, 0, false, S::Both},
        {S::Both, 2, 0, false, S::Transparent},     {S::Both, 0, 3, false, S::Shielded},
        {S::Both, 2, 3, false, S::Both},            {S::Transparent, 2, 3, true, S::Shielded},
        {S::Transparent, 2, 0, true, S::Transparent},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(AdjustShieldSource(c.source, counts(c.t, c.z), c.consolidate), c.expected) << i;
    }
    EXPECT_EQ(SelectedShieldInputs(counts(2, 3), S::Both), 5);
    EXPECT_EQ(SelectedShieldInputs(counts(2, 3), S::Shielded), 3);
    EXPECT_DOUBLE_EQ(SelectedShieldTotal(counts(2, 3), S::Transparent), 3.0);
    EXPECT_DOUBLE_EQ(SelectedShieldTotal(counts(2, 3), S::Both), 9.0);
}

}  // namespace
}  // namespace zentara::ui
