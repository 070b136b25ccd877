// SPDX-License-Identifier: MIT
// Certificates made for one run of a loopback server (the development
// gateway, test servers): a fresh certificate authority and a server
// certificate it signs for 127.0.0.1 and localhost, valid for a day.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "core/result.h"

namespace quilo::gateway {

struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Handle = std::unique_ptr<X509, X509Free>;
using KeyHandle = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;

struct ServerCertificates {
  std::string ca_pem;         // the authority's certificate, for clients to trust
  X509Handle server_cert;     // signed by the authority
  KeyHandle server_key;
};

// A new authority and server certificate; "certificate_failed" if OpenSSL
// refuses a step.
Result<ServerCertificates> make_server_certificates();

}  // namespace quilo::gateway
