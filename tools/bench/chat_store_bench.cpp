// What receiving costs on the UI thread: a light snapshot hands the whole chat history over
// every two seconds, so a repeated ingest must stay cheap; new messages pay one key
// exchange and one decryption each; loading a wallet's chat decrypts every stored row.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "chat/chat_database.h"
#include "chat/chat_store.h"

namespace {

using namespace zentara::chat;

// Times the chat store's ingest of known and of new messages, and the database's load and insert.
// history plays the peer: it builds outgoing memos addressed to our identity and parses them back,
// and the store then ingests the result under the identity set on it. Keys come from fixed secrets
// through derive. The database rows work on a file in a ScratchDatabase, which has to outlive the
// ChatDatabase opened in it.
ChatIdentity derive(const std::string& secret) {
    ChatIdentity identity;
    deriveChatIdentity(secret, identity, true);
    return identity;
}

std::vector<ParsedChatMemo> history(const ChatIdentity& peer, const ChatIdentity& me, int count) {
    std::vector<ParsedChatMemo> memos;
    for (int i = 0; i < count; ++i) {
        OutgoingChatMemos out;
        // The conversation number wraps at 20, so messages 0 and 20 both go to c0, and a history
        // of 100 puts five messages in each conversation.
        buildMessageMemos(peer, publicKeyHex(peer), "zs1peer", publicKeyHex(me), "zs1me", "c" + std::to_string(i % 20),
                          "message number " + std::to_string(i) + " with a few words of text", out);
        // Header and payload take positions 0 and 1 of one transaction, whose id differs from
        // message to message.
        auto parsed = extractChatMessages({"tx" + std::to_string(i), {{0, out.headerMemo}, {1, out.payloadMemo}}}, true);
        // at throws when the parser found no message, so a mismatch between builder and parser
        // stops the run instead of timing an empty history.
        memos.push_back(std::move(parsed.memos.at(0)));
    }
    return memos;
}

// A database file of its own, removed with its folder afterwards.
struct ScratchDatabase {
    // The process id keeps two runs at the same time apart. Within one process the path repeats,
    // so one scratch folder must be gone before the next is used.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zentara-chat-bench-" + std::to_string(::getpid()));
    ~ScratchDatabase() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(dir, ignored);
    }
    std::string path() const { return (dir / "chat_messages.sqlite").string(); }
};

void BM_IngestRepeatedHistory(benchmark::State& state) {
    const auto me = derive("bench me");
    const auto memos = history(derive("bench peer"), me, static_cast<int>(state.range(0)));
    ChatStore store;
    store.setIdentity(me);
    // This first ingest is left untimed, so the loop meets messages the store has already been
    // given.
    store.ingestParsedMemos(memos, {}, 1700000000, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.ingestParsedMemos(memos, {}, 1700000000, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IngestRepeatedHistory)->Arg(100)->Arg(1000);

void BM_IngestNewMessages(benchmark::State& state) {
    const auto me = derive("bench me");
    const auto memos = history(derive("bench peer"), me, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new store in each iteration makes the whole history new again. Its construction and
        // destruction are part of the time.
        ChatStore store;
        store.setIdentity(me);
        benchmark::DoNotOptimize(store.ingestParsedMemos(memos, {}, 1700000000, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IngestNewMessages)->Arg(100);

void BM_DatabaseLoad(benchmark::State& state) {
    const auto me = derive("bench me");
    const auto memos = history(derive("bench peer"), me, static_cast<int>(state.range(0)));
    // Locals are destroyed in reverse order: the store, which was given the database's address,
    // goes first, then the database, then the folder.
    const ScratchDatabase scratch;
    ChatDatabase database(scratch.path());
    database.open("bench wallet");
    ChatStore store;
    store.setIdentity(me);
    // Attached before the ingest, so that the ingest can fill the rows that the loop loads.
    store.setDatabase(&database);
    store.ingestParsedMemos(memos, {}, 1700000000, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(database.loadMessages());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DatabaseLoad)->Arg(1000);

void BM_DatabaseInsert(benchmark::State& state) {
    const ScratchDatabase scratch;
    ChatDatabase database(scratch.path());
    database.open("bench wallet");
    ChatMessage message;
    message.conversationId = "c1";
    message.body = "message with a few words of text";
    std::uint64_t position = 0;
    for (auto _ : state) {
        message.txid = "tx";
        // The txid stays the same, so the rising position is what tells one message from the next.
        // Rows are not removed between iterations, so the table grows as the loop runs.
        message.position = position++;
        benchmark::DoNotOptimize(database.insertMessage(message));
    }
}
BENCHMARK(BM_DatabaseInsert);

}  // namespace

BENCHMARK_MAIN();
