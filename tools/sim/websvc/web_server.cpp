/*
 * Serves scripted web services over HTTP and optionally HTTPS, with control requests that change
 * the answers while it runs. Both listeners share one log and one set of faults, replacement
 * replies and files, guarded by mutex_. A service request is logged, may meet a fault, and is then
 * answered by a scripted reply, a file, a raw route or a plain route, in that order. Routes and
 * controls must be added before run(), which installs them, blocks until stop() is called or a
 * listener ends, and then shuts everything down. Stopping and interruptible waits share
 * sleepMutex_ and sleepCv_.
 */
#include "web_server.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>
#include <openssl/evp.h>

#include "../exclusive_port.h"

namespace websvc {

namespace {

// With no fields given, the fault matches every path, never runs out and changes nothing. A status
// of 0 means that none was scripted.
Fault faultFromJson(const json& body) {
    Fault fault;
    fault.path = body.value("path", std::string("*"));
    fault.remaining = body.value("times", -1);
    fault.delayMs = body.value("delay_ms", 0);
    fault.status = body.value("status", 0);
    if (body.contains("body")) fault.body = body["body"].get<std::string>();
    fault.drop = body.value("drop", false);
    return fault;
}

void replyJson(httplib::Response& res, const json& value, int status = 200) {
    res.status = status;
    res.set_content(value.dump(), "application/json");
}

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    res.set_content(reply.body, reply.contentType.c_str());
}

// When both are given, base64 wins over text. A negative stall_after means the file is sent
// without a stall.
FileReply fileFromJson(const json& body) {
    FileReply file;
    if (body.contains("base64")) {
        file.bytes = decodeBase64(body["base64"].get<std::string>());
    } else {
        file.bytes = body.value("text", std::string());
    }
    file.contentType = body.value("content_type", std::string("application/octet-stream"));
    file.chunked = body.value("chunked", false);
    file.stallAfter = body.value("stall_after", -1LL);
    file.stallMs = body.value("stall_ms", 20000);
    return file;
}

}  // namespace

// Throws std::invalid_argument on bad input, which the control wrapper turns into a 400 answer.
// For "TWE=" the buffer holds 3 bytes, the decoder returns 3, one padding sign is counted, and the
// 2 bytes "Ma" remain.
std::string decodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("base64 length is not a multiple of 4");
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) throw std::invalid_argument("not base64");
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i) ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

WebServer::WebServer() = default;
WebServer::~WebServer() = default;

// Adding the same path again replaces the route. The route maps are read without a lock while
// serving, so they must not change once run() has begun.
void WebServer::addRoute(const std::string& path, Route route) {
    routes_[path] = std::move(route);
}

void WebServer::addRawRoute(const std::string& path, RawRoute route) {
    raw_routes_[path] = std::move(route);
}

// The reset runs with mutex_ held during /control/reset, so it must not call anything that takes
// mutex_ again. The handler itself is called without that lock.
void WebServer::addControl(const std::string& name, std::function<json(const json&)> handler,
                           std::function<void()> reset) {
    controls_["/control/" + name] = std::move(handler);
    if (reset) resets_.push_back(std::move(reset));
}

// The first matching fault in order of arrival wins, so an earlier "*" hides a later fault for one
// path. With remaining at 2, two requests meet the fault, the second erases it and a third passes.
std::optional<Fault> WebServer::takeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->path != "*" && it->path != path) continue;
        // Copied before the entry may be erased, so the caller can use it after the lock is gone.
        Fault fault = *it;
        if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void WebServer::sendFile(httplib::Response& res, std::shared_ptr<const FileReply> file) {
    res.status = 200;
    // The library calls this repeatedly after the handler has returned. Holding the shared pointer
    // keeps the bytes alive even when a reset empties files_ in the middle of a download.
    const auto provide = [this, file](size_t offset, httplib::DataSink& sink) {
        const size_t size = file->bytes.size();
        const size_t limit = file->stallAfter >= 0 ? std::min(size, static_cast<size_t>(file->stallAfter)) : size;
        // Each call sends at most 16384 bytes. For a file of 50000 bytes with stallAfter 20000,
        // the writes are 16384 and 3616 bytes, and the call at offset 20000 stalls.
        if (offset < limit) {
            return sink.write(file->bytes.data() + offset, std::min<size_t>(limit - offset, 16384));
        }
        if (offset < size) {
            // Stalled: nothing more comes for a while (or until the client goes), then the
            // connection drops.
            for (int waited = 0; waited < file->stallMs && sink.is_writable() && !stopping_; waited += 100) {
                // Short slices let the loop notice a departed client; a stop ends the slice at
                // once.
                sleepInterruptibly(100);
            }
            return false;
        }
        // A chunked body has no announced length, so its end must be signalled here.
        if (file->chunked) sink.done();
        return true;
    };
    if (file->chunked) {
        res.set_chunked_content_provider(file->contentType, provide);
    } else {
        res.set_content_provider(
            file->bytes.size(), file->contentType,
            [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
    }
}

// The predicate makes the wait return at once if a stop has already been asked for, and keeps
// other notifications on sleepCv_, such as a listener ending, from cutting it short.
void WebServer::sleepInterruptibly(int ms) {
    std::unique_lock lock(sleepMutex_);
    sleepCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// Runs once for each listener; the handlers differ only in the tls flag they log.
void WebServer::install(httplib::Server& server, bool tls) {
    // Stopping waits for idle keep-alive connections; keep that short.
    server.set_keep_alive_timeout(1);

    // Set as a program's proxy (http_proxy, https_proxy, all_proxy), the simulator sees every
    // request the program sends off this computer: "CONNECT host:443" or "GET http://host/...".
    // They are logged with "proxied" set and refused; nothing is forwarded.
    server.set_pre_routing_handler([this, tls](const httplib::Request& req, httplib::Response& res) {
        // An ordinary request names a path beginning with "/" and goes on to the routes. CONNECT
        // and absolute addresses are what a client sends to a proxy.
        if (req.method != "CONNECT" && req.target.rfind("/", 0) == 0) return httplib::Server::HandlerResponse::Unhandled;
        {
            // Number and entry are written under one lock, so the log stays in the order of seq.
            std::lock_guard lock(mutex_);
            ++proxied_;
            requests_.push_back({{"seq", ++sequence_},
                                 {"method", req.method},
                                 {"path", req.path},
                                 {"query", ""},
                                 {"target", req.target},
                                 {"headers", json::object()},
                                 {"tls", tls},
                                 {"proxied", true}});
        }
        res.status = 403;
        res.set_content(R"({"error":"the web-services simulator forwards nothing"})", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });

    // An empty body counts as an empty object. Exceptions from parsing, a missing field or a wrong
    // type become a 400 answer with their message.
    const auto guarded = [](std::function<json(const json&)> handler) {
        return [handler](const httplib::Request& req, httplib::Response& res) {
            try {
                replyJson(res, handler(req.body.empty() ? json::object() : json::parse(req.body)));
            } catch (const std::exception& error) {
                replyJson(res, {{"error", error.what()}}, 400);
            }
        };
    };

    server.Get("/control/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        replyJson(res, requests_);
    });
    server.Get("/control/state", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        // Whoever started us checks the pid: another simulator may answer on a port we lost.
        replyJson(res, {{"requests", requests_.size()},
                        {"proxied", proxied_},
                        {"faults", faults_.size()},
                        {"pid", static_cast<long long>(::getpid())}});
    });
    server.Post("/control/reset", guarded([this](const json&) -> json {
        std::lock_guard lock(mutex_);
        // The sequence number is not set back, so entries logged after a reset continue the
        // earlier numbering.
        requests_ = json::array();
        proxied_ = 0;
        faults_.clear();
        replies_.clear();
        files_.clear();
        for (const auto& reset : resets_) reset();
        return {{"ok", true}};
    }));
    server.Post("/control/file", guarded([this](const json& body) -> json {
        // Decoded before the lock is taken, so a large file does not hold up other requests.
        auto file = std::make_shared<const FileReply>(fileFromJson(body));
        std::lock_guard lock(mutex_);
        files_[body.at("path").get<std::string>()] = std::move(file);
        return {{"ok", true}};
    }));
    for (const auto& [path, handler] : controls_) server.Post(path, guarded(handler));
    server.Post("/control/fault", guarded([this](const json& body) -> json {
        std::lock_guard lock(mutex_);
        if (body.is_array()) {
            // Faults keep the order of the array, which is the order takeFault searches.
            for (const auto& one : body) faults_.push_back(faultFromJson(one));
        } else {
            faults_.push_back(faultFromJson(body));
        }
        return {{"faults", faults_.size()}};
    }));
    server.Post("/control/reply", guarded([this](const json& body) -> json {
        Reply reply;
        reply.status = body.value("status", 200);
        reply.body = body.value("body", std::string());
        reply.contentType = body.value("content_type", std::string("application/json"));
        reply.location = body.value("location", std::string());
        std::lock_guard lock(mutex_);
        // A second reply for the same path replaces the first and stays until a reset; unlike a
        // fault, it is not used up.
        replies_[body.at("path").get<std::string>()] = reply;
        return {{"ok", true}};
    }));
    server.Post("/control/stop", guarded([this](const json&) -> json {
        // Only asks: run() stops the listeners, after this answer has gone out.
        stop();
        return {{"ok", true}};
    }));

    // Every other GET is a service request: logged, then faulted, replaced or routed.
    server.Get(R"(/(?!control/).*)", [this, tls](const httplib::Request& req, httplib::Response& res) {
        json headers = json::object();
        for (const auto& [name, value] : req.headers) {
            // The library adds these entries itself; they were not sent by the client.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
            headers[name] = value;
        }
        // The query is cut from the raw target, so tests see it still percent-encoded, as the
        // program sent it.
        const size_t question = req.target.find('?');
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({{"seq", ++sequence_},
                                 {"method", req.method},
                                 {"path", req.path},
                                 {"query", question == std::string::npos ? "" : req.target.substr(question + 1)},
                                 {"target", req.target},
                                 {"headers", headers},
                                 {"tls", tls}});
        }

        // takeFault locks mutex_ itself, so the block above must have released it first.
        if (const auto fault = takeFault(req.path)) {
            // A fault with only a delay falls through to the normal answer afterwards.
            if (fault->delayMs > 0) sleepInterruptibly(fault->delayMs);
            if (fault->drop) {
                // Headers go out, then the connection closes before any body.
                res.status = 200;
                res.set_chunked_content_provider("application/json",
                                                 [](size_t, httplib::DataSink&) { return false; });
                return;
            }
            // Either one is enough: a body alone goes out with status 200, a status alone with an
            // empty body.
            if (fault->body || fault->status) {
                Reply reply;
                reply.status = fault->status ? fault->status : 200;
                reply.body = fault->body.value_or("");
                return send(res, reply);
            }
        }
        std::shared_ptr<const FileReply> file;
        {
            std::lock_guard lock(mutex_);
            if (const auto replaced = replies_.find(req.path); replaced != replies_.end()) {
                return send(res, replaced->second);
            }
            // Only the pointer is taken under the lock; the sending happens without it.
            if (const auto found = files_.find(req.path); found != files_.end()) file = found->second;
        }
        if (file) return sendFile(res, file);
        if (const auto raw = raw_routes_.find(req.path); raw != raw_routes_.end()) return raw->second(req, res);
        const auto route = routes_.find(req.path);
        if (route == routes_.end()) {
            return send(res, {404, R"({"error":"Not Found"})", "application/json", ""});
        }
        send(res, route->second(req));
    });
}

// Returns false when a port cannot be bound or the certificate pair is not usable; otherwise the
// result is that of the HTTP listener. bound receives the real ports, with -1 for HTTPS when it is
// not served.
bool WebServer::run(int httpPort, int httpsPort, const std::string& certPath, const std::string& keyPath,
                    const std::function<void(int httpPort, int httpsPort)>& bound) {
    // The port taken, or -1.
    const auto bindTo = [](httplib::Server& server, int port) {
        zentara::sim::holdPortAlone(server);
        if (port == 0) return server.bind_to_any_port("127.0.0.1");
        return server.bind_to_port("127.0.0.1", port) ? port : -1;
    };
    http_ = std::make_unique<httplib::Server>();
    install(*http_, false);
    const int httpBound = bindTo(*http_, httpPort);
    if (httpBound < 0) return false;
    int httpsBound = -1;
    // HTTPS needs a port and both files; if one is lacking, only HTTP is served.
    if (httpsPort >= 0 && !certPath.empty() && !keyPath.empty()) {
        https_ = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
        if (!https_->is_valid()) return false;
        install(*https_, true);
        httpsBound = bindTo(*https_, httpsPort);
        if (httpsBound < 0) return false;
    }
    // Called only after every wanted port is bound, so whoever learns the numbers gets the final
    // ones.
    if (bound) bound(httpBound, httpsBound);

    // The listeners are stopped here and nowhere else: stop() may come from the signal thread
    // or a request at any moment, even before a listener runs, when the library would let a
    // stop pass unnoticed.
    struct Listener {
        httplib::Server* server = nullptr;
        bool ok = false;
        bool ended = false;  // guarded by sleepMutex_
        std::thread thread;
    };
    std::vector<std::unique_ptr<Listener>> listeners;
    for (httplib::Server* server : {http_.get(), https_.get()}) {
        if (!server) continue;
        // Each listener has its own allocation because its thread keeps a reference to it, and a
        // growing vector would move plain elements.
        auto& listener = *listeners.emplace_back(std::make_unique<Listener>());
        listener.server = server;
        listener.thread = std::thread([this, &listener] {
            const bool ok = listener.server->listen_after_bind();
            {
                // Set under the mutex that run() waits with, so the wait below cannot miss the
                // change.
                std::lock_guard lock(sleepMutex_);
                listener.ok = ok;
                listener.ended = true;
            }
            sleepCv_.notify_all();
        });
    }
    const auto anyEnded = [&] {
        return std::any_of(listeners.begin(), listeners.end(), [](const auto& l) { return l->ended; });
    };
    std::unique_lock lock(sleepMutex_);
    // A listener that ends by itself also wakes this wait, and the other one is then stopped too.
    sleepCv_.wait(lock, [&] { return stopping_.load() || anyEnded(); });
    for (const auto& listener : listeners) {
        // Waits until the listener either runs, so that a stop takes effect, or has ended. The
        // lock is let go during the sleep because the listener thread needs it to record its end.
        while (!listener->ended && !listener->server->is_running()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lock.lock();
        }
        if (!listener->ended) listener->server->stop();
    }
    // Joining with the lock held would deadlock: the threads take it to set ended, and handlers
    // take it in sleepInterruptibly.
    lock.unlock();
    for (const auto& listener : listeners) listener->thread.join();
    // The first listener is the HTTP one. Its thread has been joined, so the field can be read
    // without the lock.
    return listeners.front()->ok;
}

void WebServer::stop() {
    {
        // Setting the flag under the lock keeps a waiter from checking it and then falling asleep
        // just as the notification passes. The flag is never cleared, so a stop before run() still
        // ends it.
        std::lock_guard lock(sleepMutex_);
        stopping_ = true;
    }
    sleepCv_.notify_all();
}

}  // namespace websvc
