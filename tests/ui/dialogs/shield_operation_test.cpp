#include "ui/dialogs/shield_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentara::ui {
namespace {

using json = nlohmann::json;

TEST(ShieldOperation, AnOperationEndsOnlyOnAStatusObjectThatSaysSo) {
    struct Case {
        const char* what;
        ShieldCall call;
        ShieldOperationState state;
        const char* message;
    };
    const std::vector<Case> cases{
        {"success", {json::parse(R"([{"id":"opid-1","status":"success"}])"), ""}, ShieldOperationState::Succeeded, ""},
        {"failed with the node's text",
         {json::parse(R"([{"status":"failed","error":{"code":-6,"message":"Insufficient funds"}}])"), ""},
         ShieldOperationState::Failed, "Insufficient funds"},
        {"failed without a text", {json::parse(R"([{"status":"failed"}])"), ""}, ShieldOperationState::Failed, ""},
        {"failed with a text that is no string", {json::parse(R"([{"status":"failed","error":{"message":7}}])"), ""},
         ShieldOperationState::Failed, ""},
        {"executing", {json::parse(R"([{"status":"executing"}])"), ""}, ShieldOperationState::Running, ""},
        {"queued", {json::parse(R"([{"status":"queued"}])"), ""}, ShieldOperationState::Running, ""},
        // A status of the wrong type once threw inside the UI thread's callback.
        {"a status that is no string", {json::parse(R"([{"status":5}])"), ""}, ShieldOperationState::Running, ""},
        {"no status", {json::parse(R"([{"id":"opid-1"}])"), ""}, ShieldOperationState::Running, ""},
        {"an empty list", {json::array(), ""}, ShieldOperationState::Running, ""},
        {"a list of no object", {json::parse(R"(["success"])"), ""}, ShieldOperationState::Running, ""},
        {"an object, not a list", {json::parse(R"({"status":"success"})"), ""}, ShieldOperationState::Running, ""},
        {"a failed call", {json::parse(R"([{"status":"success"}])"), "couldn't connect to server"},
         ShieldOperationState::Running, ""},
    };
    for (const Case& c : cases) {
        const ShieldOperationStatus status = ReadShieldOperationStatus(c.call);
        EXPECT_EQ(status.state, c.state) << c.what;
        EXPECT_EQ(status.message, c.message) << c.what;
    }
}

TEST(ShieldOperation, TheSubmissionNamesItsMethodAndTheOperationIdIsReadWithCare) {
    const ShieldSubmission merge =
        BuildShieldSubmission(ShieldMode::Merge, ShieldSource::Shielded, "ignored", "zs1to", 0.0002, 30);
    EXPECT_STREQ(merge.method, "z_mergetoaddress");
    EXPECT_EQ(merge.params, json::parse(R"([["ANY_SAPLING"],"zs1to",0.0002,30,30])"));
    const ShieldSubmission coinbase =
        BuildShieldSubmission(ShieldMode::ShieldCoinbase, ShieldSource::Both, "*", "zs1to", 0.0001, 50);
    EXPECT_STREQ(coinbase.method, "z_shieldcoinbase");
    EXPECT_EQ(coinbase.params, json::parse(R"(["*","zs1to",0.0001,50])"));

    struct Case {
        const char* answer;
        const char* opid;
    };
    for (const Case& c : {Case{R"({"opid":"opid-7"})", "opid-7"}, Case{R"({"opid":7})", ""}, Case{R"({})", ""},
                          Case{R"("opid-7")", ""}, Case{R"(null)", ""}}) {
        EXPECT_EQ(SubmittedOperationId(json::parse(c.answer)), c.opid) << c.answer;
    }
}

TEST(ShieldOperation, ASourceWithNothingToSpendGivesWay) {
    using S = ShieldSource;
    auto counts = [](int t, int z) {
        ShieldScope scope;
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
