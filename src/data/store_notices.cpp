/*
 * Holds the queue of notices between the threads that post them and the one that takes them. Every
 * access goes through one mutex, and callers get copies or the moved-out list, never a reference
 * into the queue.
 */
#include "data/store_notices.h"

#include <mutex>
#include <utility>

namespace zentara::data {

namespace {

std::mutex g_noticesMutex;
std::vector<StoreNotice> g_notices;  // guarded by g_noticesMutex

}  // namespace

StoreNotice makeStoreNotice(StoreKind kind, StoreEvent event, std::string path, std::string keptCopy) {
    StoreNotice notice;
    notice.kind = kind;
    notice.event = event;
    notice.path = std::move(path);
    notice.keptCopy = std::move(keptCopy);
    return notice;
}

void postStoreNotice(StoreNotice notice) {
    std::lock_guard lock(g_noticesMutex);
    // The same file found damaged twice in one run (the start-up reads settings twice) is one notice.
    for (StoreNotice& posted : g_notices) {
        if (posted.kind == notice.kind && posted.event == notice.event && posted.path == notice.path &&
            posted.keptCopy == notice.keptCopy) {
            // The flag is left out of the comparison and merged instead: once either report says
            // the choice was lost, the waiting notice says so.
            posted.serverChoiceLost = posted.serverChoiceLost || notice.serverChoiceLost;
            return;
        }
    }
    g_notices.push_back(std::move(notice));
}

std::vector<StoreNotice> takeStoreNotices() {
    std::lock_guard lock(g_noticesMutex);
    // Taking and emptying happen under one lock, so a notice posted meanwhile is neither lost nor
    // handed out twice.
    return std::exchange(g_notices, {});
}

std::vector<StoreNotice> pendingStoreNotices() {
    std::lock_guard lock(g_noticesMutex);
    return g_notices;
}

}  // namespace zentara::data
