// The chain bootstrap server: one archive with its checksum companions. Scripted through
//   POST /control/bootstrap {base64 or text (the archive), ranges (true: byte ranges are served,
//        the default), length (true: HEAD and GET announce the size, the default), sha256, md5
//        (companion texts; absent: 404), stall_after (whole-file offset after which no more bytes
//        come), stall_ms}
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "web_server.h"

namespace websvc {

namespace {

struct Archive {
    std::string bytes;
    bool ranges = true;
    bool length = true;
    std::optional<std::string> sha256;
    std::optional<std::string> md5;
    long long stallAfter = -1;
    int stallMs = 20000;
};

std::mutex g_mutex;
std::shared_ptr<const Archive> g_archive;

std::shared_ptr<const Archive> current() {
    std::lock_guard lock(g_mutex);
    return g_archive;
}

// "bytes=N-" (the only form a resuming download sends); nothing for anything else.
std::optional<size_t> rangeStart(const httplib::Request& req) {
    const std::string range = req.get_header_value("Range");
    if (range.rfind("bytes=", 0) != 0) return std::nullopt;
    char* end = nullptr;
    const unsigned long long start = std::strtoull(range.c_str() + 6, &end, 10);
    if (end == range.c_str() + 6 || *end != '-') return std::nullopt;
    return static_cast<size_t>(start);
}

// httplib cuts a body of known length to the requested range by itself (and adds
// Content-Range); a body of unknown length it sends whole.
void serveArchive(WebServer& server, const httplib::Request& req, httplib::Response& res) {
    const auto archive = current();
    if (!archive) {
        res.status = 404;
        res.set_content("no bootstrap published", "text/plain");
        return;
    }
    const bool asked = !req.get_header_value("Range").empty();
    if (archive->ranges && asked) {
        const auto from = rangeStart(req);
        if (!from || *from >= archive->bytes.size()) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(archive->bytes.size()));
            return;
        }
    }
    res.status = archive->ranges && asked ? 206 : 200;
    if (archive->ranges) res.set_header("Accept-Ranges", "bytes");
    const auto provide = [&server, archive](size_t offset, httplib::DataSink& sink) {
        const size_t size = archive->bytes.size();
        const size_t limit = archive->stallAfter >= 0 ? std::min(size, static_cast<size_t>(archive->stallAfter)) : size;
        if (offset < limit) return sink.write(archive->bytes.data() + offset, std::min<size_t>(limit - offset, 16384));
        if (offset < size) {
            // Held until the stall ends, the client goes or the simulator stops.
            for (int waited = 0; waited < archive->stallMs && sink.is_writable() && !server.stopping(); waited += 50) {
                server.sleepInterruptibly(50);
            }
            return false;
        }
        sink.done();
        return true;
    };
    // A server without ranges answers a range request with the whole file, length unannounced.
    if (archive->length && !(asked && !archive->ranges)) {
        res.set_content_provider(archive->bytes.size(), "application/zip",
                                 [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                     const bool more = provide(offset, sink);
                                     return more;
                                 });
    } else {
        res.set_chunked_content_provider("application/zip", provide);
    }
}

void serveCompanion(httplib::Response& res, const std::optional<std::string>& text) {
    if (!text) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    res.status = 200;
    res.set_content(*text, "text/plain");
}

}  // namespace

void addBootstrapRoutes(WebServer& server) {
    server.addRawRoute("/ZENTARA.zip", [&server](const httplib::Request& req, httplib::Response& res) {
        serveArchive(server, req, res);
    });
    server.addRawRoute("/ZENTARA.zip.sha256", [](const httplib::Request&, httplib::Response& res) {
        const auto archive = current();
        serveCompanion(res, archive ? archive->sha256 : std::nullopt);
    });
    server.addRawRoute("/ZENTARA.zip.md5", [](const httplib::Request&, httplib::Response& res) {
        const auto archive = current();
        serveCompanion(res, archive ? archive->md5 : std::nullopt);
    });
    server.addControl(
        "bootstrap",
        [](const json& body) -> json {
            auto archive = std::make_shared<Archive>();
            archive->bytes = body.contains("base64") ? decodeBase64(body["base64"].get<std::string>())
                                                     : body.value("text", std::string());
            archive->ranges = body.value("ranges", true);
            archive->length = body.value("length", true);
            if (body.contains("sha256") && body["sha256"].is_string()) archive->sha256 = body["sha256"].get<std::string>();
            if (body.contains("md5") && body["md5"].is_string()) archive->md5 = body["md5"].get<std::string>();
            archive->stallAfter = body.value("stall_after", -1LL);
            archive->stallMs = body.value("stall_ms", 20000);
            std::lock_guard lock(g_mutex);
            g_archive = std::move(archive);
            return {{"ok", true}, {"size", g_archive->bytes.size()}};
        },
        [] {
            std::lock_guard lock(g_mutex);
            g_archive.reset();
        });
}

}  // namespace websvc
