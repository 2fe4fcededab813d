#include "sim_support.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace grpcconnector::test {

LogCapture::LogCapture() {
    set_log_sink([state = state_](LogLevel level, std::string_view target, std::string_view message) {
        std::lock_guard lock(state->mutex);
        state->records.push_back(Record{level, std::string(target), std::string(message)});
        state->changed.notify_all();
    });
}

LogCapture::~LogCapture() { set_log_sink(nullptr); }

std::vector<LogCapture::Record> LogCapture::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::size_t LogCapture::count(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& r : state_->records) n += r.message.find(part) != std::string::npos;
    return n;
}

bool LogCapture::wait_for(const std::string& part, std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] {
        for (const auto& r : state_->records) {
            if (r.message.find(part) != std::string::npos) return true;
        }
        return false;
    });
}

TestPool::TestPool(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                    if (jobs_.empty()) return;
                    job = std::move(jobs_.front());
                    jobs_.pop();
                }
                job();
            }
        });
    }
}

TestPool::~TestPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

SubmitJob TestPool::submitter() {
    return [this](std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push(std::move(job));
        }
        ready_.notify_one();
    };
}

namespace {

std::string pem_of(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

std::string pem_of(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!ext) throw std::runtime_error("extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* make_cert(EVP_PKEY* key, const std::string& common_name, X509* issuer, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

}  // namespace

TestAuthority make_test_authority(const std::string& name, const std::string& host) {
    EVP_PKEY* ca_key = EVP_EC_gen("P-256");
    EVP_PKEY* leaf_key = EVP_EC_gen("P-256");
    X509* ca = make_cert(ca_key, name, nullptr, 1);
    add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    X509_sign(ca, ca_key, EVP_sha256());

    X509* leaf = make_cert(leaf_key, host, ca, 2);
    add_extension(leaf, ca, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(leaf, ca, NID_subject_alt_name, ("DNS:" + host).c_str());
    add_extension(leaf, ca, NID_ext_key_usage, "serverAuth");
    X509_sign(leaf, ca_key, EVP_sha256());

    TestAuthority authority{pem_of(ca), pem_of(leaf), pem_of(leaf_key)};
    X509_free(ca);
    X509_free(leaf);
    EVP_PKEY_free(ca_key);
    EVP_PKEY_free(leaf_key);
    return authority;
}

ClosedPort::ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { ::close(fd_); }

}  // namespace grpcconnector::test

#include <openssl/sha.h>

namespace grpcconnector::test {

std::string main_taddr(std::uint8_t fill) {
    std::vector<std::uint8_t> data = {0x3C};
    data.insert(data.end(), 20, fill);
    std::uint8_t first[32];
    std::uint8_t second[32];
    SHA256(data.data(), data.size(), first);
    SHA256(first, sizeof first, second);
    data.insert(data.end(), second, second + 4);

    static const char* alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::vector<std::uint8_t> digits;  // base 58, little-endian
    for (std::uint8_t byte : data) {
        int carry = byte;
        for (auto& d : digits) {
            carry += 256 * d;
            d = static_cast<std::uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry) {
            digits.push_back(static_cast<std::uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string text;
    for (std::uint8_t byte : data) {
        if (byte != 0) break;
        text += '1';
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += alphabet[*it];
    return text;
}

}  // namespace grpcconnector::test
