#pragma once

#include <string>

namespace zentara::test {

struct TestAuthority {
    std::string ca_pem;           // the authority's certificate
    std::string server_cert_pem;  // leaf for the host, signed by it
    std::string server_key_pem;
};

// A fresh authority and a server certificate for `host`, made with OpenSSL at test time.
TestAuthority make_test_authority(const std::string& name, const std::string& host = "localhost");

}  // namespace zentara::test
