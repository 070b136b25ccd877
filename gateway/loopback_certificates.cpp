// SPDX-License-Identifier: MIT
#include "gateway/loopback_certificates.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace quilo::gateway {

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ExtensionFree {
  void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
};

// Every OpenSSL failure becomes the same "certificate_failed" error, with only the failing step in
// the message.
std::unexpected<Error> refused(std::string_view step) {
  return fail("certificate_failed", "OpenSSL refused: " + std::string(step));
}

// A certificate for `key` named `common_name`, signed by `issuer_key`; an
// issuer of null makes it self-signed. Extensions are OpenSSL config strings.
Result<X509Handle> make_certificate(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
                                    EVP_PKEY* issuer_key,
                                    std::initializer_list<std::pair<int, const char*>> extensions) {
  X509Handle cert(X509_new());
  if (!cert) return refused("X509_new");
  X509* c = cert.get();
  X509_NAME* subject = X509_get_subject_name(c);
  // Version 2 means X.509 v3, which the extensions below need. The validity window runs from one
  // hour before now to 86400 seconds (a day) after, so a client whose clock is up to an hour
  // behind still accepts it. Without an issuer, the issuer name is the subject itself.
  bool ok = X509_set_version(c, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(c), serial) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(c), -3600) && X509_gmtime_adj(X509_getm_notAfter(c), 86400) &&
            X509_set_pubkey(c, key) == 1 &&
            X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0) == 1 &&
            X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : subject) == 1;
  if (!ok) return refused("certificate fields");

  X509V3_CTX context;
  // The context names the signing certificate, or this one when self-signed, so that
  // "keyid:always" can take the authority's subject key identifier; the authority therefore gets
  // "hash" for that identifier.
  X509V3_set_ctx(&context, issuer ? issuer : c, c, nullptr, nullptr, 0);
  for (auto [nid, value] : extensions) {
    std::unique_ptr<X509_EXTENSION, ExtensionFree> ext(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // The message names the config string OpenSSL rejected; the unique_ptr frees each extension at
    // the end of its iteration.
    if (!ext || X509_add_ext(c, ext.get(), -1) != 1) return refused(value);
  }
  // Signing comes after every field and extension is set, because later changes would not be
  // covered by the signature; for the authority, issuer_key is its own key.
  if (X509_sign(c, issuer_key, EVP_sha256()) == 0) return refused("X509_sign");
  return cert;
}

Result<std::string> pem_of(X509* cert) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return refused("PEM_write_bio_X509");
  char* data = nullptr;
  // The memory BIO's data is not NUL-terminated, so the string is built from pointer and length
  // before the BIO is freed.
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

Result<ServerCertificates> make_server_certificates() {
  // Separate P-256 keys for the authority and the server.
  KeyHandle ca_key(EVP_EC_gen("P-256"));
  KeyHandle server_key(EVP_EC_gen("P-256"));
  if (!ca_key || !server_key) return refused("EVP_EC_gen");

  X509Handle ca = TRY(make_certificate(ca_key.get(), "Quilo Loopback Authority", 1, nullptr, ca_key.get(),
                                       {{NID_basic_constraints, "critical,CA:TRUE"},
                                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                        {NID_subject_key_identifier, "hash"}}));
  X509Handle server = TRY(make_certificate(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get(),
                                           {{NID_basic_constraints, "critical,CA:FALSE"},
                                            {NID_key_usage, "critical,digitalSignature"},
                                            {NID_ext_key_usage, "serverAuth"},
                                            {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                            {NID_authority_key_identifier, "keyid:always"}}));
  // The authority's certificate and key are freed on return, so only its PEM leaves and nothing
  // more can be signed with it.
  return ServerCertificates{TRY(pem_of(ca.get())), std::move(server), std::move(server_key)};
}

}  // namespace quilo::gateway
