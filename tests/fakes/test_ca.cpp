/*
 * Builds, in memory with OpenSSL, a self-signed certificate authority on a fresh P-256 key and a
 * server certificate on a second key that the authority signs, then keeps all three as PEM text.
 * The helpers run in the order the constructor needs: key, bare certificate with subject and
 * validity, issuer name, extensions, signature. PEM export comes last because a certificate must
 * be complete when written. writeCaFile only copies the CA PEM to disk.
 */
#include "test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace pellaro::fakes {
namespace {

// One deleter with an overload per OpenSSL type, so every unique_ptr alias here shares it.
struct Free {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(X509_EXTENSION *p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

// Every OpenSSL failure becomes a runtime_error naming the failed step after a common prefix.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test CA: ") + what);
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are both set so "hash" and "keyid" values are computed from the right
    // certificates.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext != nullptr && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

Cert newCert(EVP_PKEY *key, const std::string &commonName, long serial)
{
    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    // Version value 2 is X.509 v3, which extensions require. Validity runs from one hour back,
    // which tolerates small clock skew, to seven days ahead. Issuer and signature are left to the
    // caller.
    check(X509_set_version(cert.get(), 2) == 1, "version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial) == 1, "serial");
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");
    X509_NAME *name = X509_get_subject_name(cert.get());
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
              reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0)
            == 1,
        "subject");
    return cert;
}

// The BIO owns the bytes that data points to, so they are copied into the string before the BIO is
// freed.
std::string pem(const auto &write)
{
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr && write(bio.get()) == 1, "PEM");
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

TestCa::TestCa(const std::string &commonName)
{
    // Shared by every instance in the process, so serials never repeat: the first TestCa uses 1
    // and 2, the second 3 and 4.
    static long serial = 1;
    Key caKey = newKey();
    Cert ca = newCert(caKey.get(), commonName, serial++);
    check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Gives the server certificate's authority key identifier ("keyid:always") an identifier to
    // copy from the CA.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

    Key serverKey = newKey();
    Cert server = newCert(serverKey.get(), "127.0.0.1", serial++);
    check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    caPem_ = pem([&](BIO *b) { return PEM_write_bio_X509(b, ca.get()); });
    serverCertPem_ = pem([&](BIO *b) { return PEM_write_bio_X509(b, server.get()); });
    serverKeyPem_ = pem([&](BIO *b) {
        return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

void TestCa::writeCaFile(const std::string &path) const
{
    // Truncates any existing file. A failed open or write leaves the stream false and throws.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << caPem_;
    check(static_cast<bool>(out), "cannot write the CA file");
}

} // namespace pellaro::fakes
