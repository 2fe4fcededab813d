#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace websvc {

using json = nlohmann::ordered_json;

// What a route answers: a status, a body and its type.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string location;  // sent as the Location header when not empty
};

// A GET route of one service. It sees the path and the query parameters, never the control
// state; it runs without any lock held.
using Route = std::function<Reply(const httplib::Request&)>;

// A GET route that writes its own response (headers, status, a streamed body); for services
// whose answers a Reply cannot describe, such as byte ranges.
using RawRoute = std::function<void(const httplib::Request&, httplib::Response&)>;

// A file served as it is (release archives, signatures): with a Content-Length or chunked,
// optionally stalling (no more bytes, the connection held) after `stallAfter` bytes.
struct FileReply {
    std::string bytes;
    std::string contentType = "application/octet-stream";
    bool chunked = false;
    long long stallAfter = -1;  // -1: never
    int stallMs = 20000;
};

// A scripted answer for requests of one path ("*" for any), consumed `remaining` times
// (-1: until reset). Checked before the route runs.
struct Fault {
    std::string path = "*";
    int remaining = -1;
    int delayMs = 0;
    int status = 0;                   // 0 keeps the route's status
    std::optional<std::string> body;  // the reply body exactly as given
    bool drop = false;                // the connection ends before a body arrives
};

// One simulator for every web service the program reads (prices, exchanges, and what later
// services add), over HTTP and, with a certificate, HTTPS on 127.0.0.1. Every request is logged
// with its headers; tests script faults and replies through the control channel.
//
// Control channel (JSON bodies, no authentication, on both listeners):
//   GET  /control/requests  every logged request: seq, method, path, query, target, headers, tls,
//                           and "proxied" for one the simulator was asked to forward (below)
//   GET  /control/state     numbers of logged requests, of proxied ones and of active faults
// Set as a program's HTTP proxy, it logs every request sent through it ("CONNECT host:port",
// "GET http://host/path") with "proxied" and refuses it with 403: a test sees whether a program
// tried to leave this computer.
//   POST /control/reset     forgets requests, faults and replaced replies
//   POST /control/fault     {path ("*" = any), times (-1 = until reset), delay_ms, status,
//                           body (raw reply), drop (close the connection)}, or an array of them
//   POST /control/reply     {path, status, body, content_type, location}: answer the path so
//                           until reset
//   POST /control/file      {path, base64 (the bytes) or text, content_type, chunked,
//                           stall_after, stall_ms}: serve the path so until reset
//   POST /control/stop      ends the process
// Services add control handlers of their own (addControl), reset with the rest.
class WebServer {
public:
    WebServer();
    ~WebServer();

    void addRoute(const std::string& path, Route route);
    void addRawRoute(const std::string& path, RawRoute route);
    // A POST /control/<name> handler of a service; `reset` runs on /control/reset.
    void addControl(const std::string& name, std::function<json(const json&)> handler, std::function<void()> reset);

    // Blocks until stop(); the HTTPS listener runs only when a certificate, a key and a port (not
    // negative) are given. Port 0 is any free one: `bound` hears the ports taken, once all listen.
    bool run(int httpPort, int httpsPort, const std::string& certPath, const std::string& keyPath,
             const std::function<void(int httpPort, int httpsPort)>& bound = {});
    // Asks run() to stop its listeners and return; from any thread, at any time, more than once.
    void stop();
    bool stopping() const { return stopping_; }
    // Waits `ms`, or less once stop() is asked: a route that holds a connection lets go with it.
    void sleepInterruptibly(int ms);

private:
    void install(httplib::Server& server, bool tls);
    void sendFile(httplib::Response& res, std::shared_ptr<const FileReply> file);
    std::optional<Fault> takeFault(const std::string& path);

    std::map<std::string, Route> routes_;
    std::map<std::string, RawRoute> raw_routes_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<httplib::Server> https_;

    std::mutex mutex_;  // guards requests_, proxied_, faults_, replies_, files_, sequence_
    json requests_ = json::array();
    long long proxied_ = 0;  // requests that asked to be forwarded off this computer
    std::vector<Fault> faults_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, std::shared_ptr<const FileReply>> files_;
    std::map<std::string, std::function<json(const json&)>> controls_;
    std::vector<std::function<void()>> resets_;
    long long sequence_ = 0;

    std::atomic<bool> stopping_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepCv_;
};

// The price service (its v3 REST interface) and the two exchanges' candle interfaces.
void addMarketRoutes(WebServer& server);
// The pool statistics interface ("/api/stats", layout 0, or layout 1 with "?layout=1").
void addPoolRoutes(WebServer& server);
// The release server's feeds of the miner and node repositories, scripted through
// POST /control/releases {repository, releases}.
void addReleaseRoutes(WebServer& server);

// The chain bootstrap: "/ZENTARA.zip" with its size on HEAD and byte ranges (or not), and its
// ".sha256" and ".md5" companions, scripted through POST /control/bootstrap.
void addBootstrapRoutes(WebServer& server);

// Standard base64 with padding; throws std::invalid_argument on bad text.
std::string decodeBase64(const std::string& text);

}  // namespace websvc
