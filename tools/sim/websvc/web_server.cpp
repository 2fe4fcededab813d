#include "web_server.h"

#include <chrono>
#include <thread>

#include <httplib.h>

namespace websvc {

namespace {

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

}  // namespace

WebServer::WebServer() = default;
WebServer::~WebServer() = default;

void WebServer::addRoute(const std::string& path, Route route) {
    routes_[path] = std::move(route);
}

std::optional<Fault> WebServer::takeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->path != "*" && it->path != path) continue;
        Fault fault = *it;
        if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void WebServer::sleepInterruptibly(int ms) {
    std::unique_lock lock(sleepMutex_);
    sleepCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void WebServer::install(httplib::Server& server, bool tls) {
    // Stopping waits for idle keep-alive connections; keep that short.
    server.set_keep_alive_timeout(1);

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
        replyJson(res, {{"requests", requests_.size()}, {"faults", faults_.size()}});
    });
    server.Post("/control/reset", guarded([this](const json&) -> json {
        std::lock_guard lock(mutex_);
        requests_ = json::array();
        faults_.clear();
        replies_.clear();
        return {{"ok", true}};
    }));
    server.Post("/control/fault", guarded([this](const json& body) -> json {
        std::lock_guard lock(mutex_);
        if (body.is_array()) {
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
        replies_[body.at("path").get<std::string>()] = reply;
        return {{"ok", true}};
    }));
    server.Post("/control/stop", guarded([this](const json&) -> json {
        std::thread([this] { stop(); }).detach();
        return {{"ok", true}};
    }));

    // Every other GET is a service request: logged, then faulted, replaced or routed.
    server.Get(R"(/(?!control/).*)", [this, tls](const httplib::Request& req, httplib::Response& res) {
        json headers = json::object();
        for (const auto& [name, value] : req.headers) {
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
            headers[name] = value;
        }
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

        if (const auto fault = takeFault(req.path)) {
            if (fault->delayMs > 0) sleepInterruptibly(fault->delayMs);
            if (fault->drop) {
                // Headers go out, then the connection closes before any body.
                res.status = 200;
                res.set_chunked_content_provider("application/json",
                                                 [](size_t, httplib::DataSink&) { return false; });
                return;
            }
            if (fault->body || fault->status) {
                Reply reply;
                reply.status = fault->status ? fault->status : 200;
                reply.body = fault->body.value_or("");
                return send(res, reply);
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (const auto replaced = replies_.find(req.path); replaced != replies_.end()) {
                return send(res, replaced->second);
            }
        }
        const auto route = routes_.find(req.path);
        if (route == routes_.end()) {
            return send(res, {404, R"({"error":"Not Found"})", "application/json", ""});
        }
        send(res, route->second(req));
    });
}

bool WebServer::run(int httpPort, int httpsPort, const std::string& certPath, const std::string& keyPath) {
    http_ = std::make_unique<httplib::Server>();
    install(*http_, false);
    if (!http_->bind_to_port("127.0.0.1", httpPort)) return false;
    std::thread tlsThread;
    if (httpsPort > 0 && !certPath.empty() && !keyPath.empty()) {
        https_ = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
        if (!https_->is_valid()) return false;
        install(*https_, true);
        if (!https_->bind_to_port("127.0.0.1", httpsPort)) return false;
        tlsThread = std::thread([this] { https_->listen_after_bind(); });
    }
    const bool ok = http_->listen_after_bind();
    if (tlsThread.joinable()) {
        https_->stop();
        tlsThread.join();
    }
    return ok;
}

void WebServer::stop() {
    stopping_ = true;
    sleepCv_.notify_all();
    if (http_) http_->stop();
    if (https_) https_->stop();
}

}  // namespace websvc
