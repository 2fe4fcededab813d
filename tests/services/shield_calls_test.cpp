#include "services/shield_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentara::services {
namespace {

using json = nlohmann::json;

TEST(ShieldCalls, AnOperationEndsOnlyOnAStatusObjectThatSaysSo) {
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

TEST(ShieldCalls, TheSubmissionNamesItsMethodAndTheOperationIdIsReadWithCare) {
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

}  // namespace
}  // namespace zentara::services
