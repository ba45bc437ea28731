// libcrypto's entries the network library and the platform SDK call, loaded from the library at
// the first call that needs one (runtime/LibraryOnDemand.h). Linked, the library was mapped,
// relocated and started at every launch, and about 3.4 MiB of its pages stayed resident in a game
// that without a server never makes a TLS connection: the SDK's persistence seals its saves and
// its session id takes its random bytes from libraries the process maps anyway
// (sdk/core/VantaEncryptor.h), so an offline launch now maps none of libcrypto; the first
// connection, hash or key loads it.
//
// Each entry keeps the library's own declaration, so its callers are written as for the linked
// library. Entries taking variadic arguments cannot be passed on and are not used.
#include "runtime/LibraryOnDemand.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/md5.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

namespace {

template <typename F>
F* Entry(const char* name) {
    // The library's file as the linked program asked for it: the version the build's headers
    // are of.
    return reinterpret_cast<F*>(Zazi::LibraryOnDemand::Entry("libcrypto.so.3", name));
}

} // namespace

#define VUDUDA_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

VUDUDA_HIDDEN void BN_CTX_end(BN_CTX* ctx) {
    static auto* const entry = Entry<decltype(BN_CTX_end)>("BN_CTX_end");
    entry(ctx);
}

VUDUDA_HIDDEN void BN_CTX_free(BN_CTX* c) {
    static auto* const entry = Entry<decltype(BN_CTX_free)>("BN_CTX_free");
    entry(c);
}

VUDUDA_HIDDEN BIGNUM* BN_CTX_get(BN_CTX* ctx) {
    static auto* const entry = Entry<decltype(BN_CTX_get)>("BN_CTX_get");
    return entry(ctx);
}

VUDUDA_HIDDEN BN_CTX* BN_CTX_new() {
    static auto* const entry = Entry<decltype(BN_CTX_new)>("BN_CTX_new");
    return entry();
}

VUDUDA_HIDDEN void BN_CTX_start(BN_CTX* ctx) {
    static auto* const entry = Entry<decltype(BN_CTX_start)>("BN_CTX_start");
    entry(ctx);
}

VUDUDA_HIDDEN void BN_MONT_CTX_free(BN_MONT_CTX* mont) {
    static auto* const entry = Entry<decltype(BN_MONT_CTX_free)>("BN_MONT_CTX_free");
    entry(mont);
}

VUDUDA_HIDDEN BN_MONT_CTX* BN_MONT_CTX_new() {
    static auto* const entry = Entry<decltype(BN_MONT_CTX_new)>("BN_MONT_CTX_new");
    return entry();
}

VUDUDA_HIDDEN int BN_MONT_CTX_set(BN_MONT_CTX* mont, const BIGNUM *mod, BN_CTX *ctx) {
    static auto* const entry = Entry<decltype(BN_MONT_CTX_set)>("BN_MONT_CTX_set");
    return entry(mont, mod, ctx);
}

VUDUDA_HIDDEN BIGNUM* BN_bin2bn(const unsigned char* s, int len, BIGNUM *ret) {
    static auto* const entry = Entry<decltype(BN_bin2bn)>("BN_bin2bn");
    return entry(s, len, ret);
}

VUDUDA_HIDDEN int BN_bn2binpad(const BIGNUM* a, unsigned char *to, int tolen) {
    static auto* const entry = Entry<decltype(BN_bn2binpad)>("BN_bn2binpad");
    return entry(a, to, tolen);
}

VUDUDA_HIDDEN void BN_clear(BIGNUM* a) {
    static auto* const entry = Entry<decltype(BN_clear)>("BN_clear");
    entry(a);
}

VUDUDA_HIDDEN void BN_clear_free(BIGNUM* a) {
    static auto* const entry = Entry<decltype(BN_clear_free)>("BN_clear_free");
    entry(a);
}

VUDUDA_HIDDEN int BN_cmp(const BIGNUM* a, const BIGNUM *b) {
    static auto* const entry = Entry<decltype(BN_cmp)>("BN_cmp");
    return entry(a, b);
}

VUDUDA_HIDDEN BIGNUM* BN_copy(BIGNUM* a, const BIGNUM *b) {
    static auto* const entry = Entry<decltype(BN_copy)>("BN_copy");
    return entry(a, b);
}

VUDUDA_HIDDEN int BN_div(BIGNUM* dv, BIGNUM *rem, const BIGNUM *m, const BIGNUM *d, BN_CTX *ctx) {
    static auto* const entry = Entry<decltype(BN_div)>("BN_div");
    return entry(dv, rem, m, d, ctx);
}

VUDUDA_HIDDEN void BN_free(BIGNUM* a) {
    static auto* const entry = Entry<decltype(BN_free)>("BN_free");
    entry(a);
}

VUDUDA_HIDDEN int BN_is_one(const BIGNUM* a) {
    static auto* const entry = Entry<decltype(BN_is_one)>("BN_is_one");
    return entry(a);
}

VUDUDA_HIDDEN int BN_mod_exp_mont(BIGNUM* r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m, BN_CTX *ctx, BN_MONT_CTX *m_ctx) {
    static auto* const entry = Entry<decltype(BN_mod_exp_mont)>("BN_mod_exp_mont");
    return entry(r, a, p, m, ctx, m_ctx);
}

VUDUDA_HIDDEN int BN_mod_exp_mont_consttime(BIGNUM* rr, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m, BN_CTX *ctx, BN_MONT_CTX *in_mont) {
    static auto* const entry = Entry<decltype(BN_mod_exp_mont_consttime)>("BN_mod_exp_mont_consttime");
    return entry(rr, a, p, m, ctx, in_mont);
}

VUDUDA_HIDDEN int BN_mod_mul(BIGNUM* r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m, BN_CTX *ctx) {
    static auto* const entry = Entry<decltype(BN_mod_mul)>("BN_mod_mul");
    return entry(r, a, b, m, ctx);
}

VUDUDA_HIDDEN int BN_mul(BIGNUM* r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx) {
    static auto* const entry = Entry<decltype(BN_mul)>("BN_mul");
    return entry(r, a, b, ctx);
}

VUDUDA_HIDDEN BIGNUM* BN_new() {
    static auto* const entry = Entry<decltype(BN_new)>("BN_new");
    return entry();
}

VUDUDA_HIDDEN void BN_set_flags(BIGNUM* b, int n) {
    static auto* const entry = Entry<decltype(BN_set_flags)>("BN_set_flags");
    entry(b, n);
}

VUDUDA_HIDDEN int BN_sub_word(BIGNUM* a, unsigned long w) {
    static auto* const entry = Entry<decltype(BN_sub_word)>("BN_sub_word");
    return entry(a, w);
}

VUDUDA_HIDDEN const BIGNUM* BN_value_one() {
    static auto* const entry = Entry<decltype(BN_value_one)>("BN_value_one");
    return entry();
}

VUDUDA_HIDDEN void CRYPTO_free(void* ptr, const char *file, int line) {
    static auto* const entry = Entry<decltype(CRYPTO_free)>("CRYPTO_free");
    entry(ptr, file, line);
}

VUDUDA_HIDDEN int CRYPTO_memcmp(const void* in_a, const void *in_b, size_t len) {
    static auto* const entry = Entry<decltype(CRYPTO_memcmp)>("CRYPTO_memcmp");
    return entry(in_a, in_b, len);
}

VUDUDA_HIDDEN int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void *ptr) {
    static auto* const entry = Entry<decltype(EVP_CIPHER_CTX_ctrl)>("EVP_CIPHER_CTX_ctrl");
    return entry(ctx, type, arg, ptr);
}

VUDUDA_HIDDEN void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
    static auto* const entry = Entry<decltype(EVP_CIPHER_CTX_free)>("EVP_CIPHER_CTX_free");
    entry(c);
}

VUDUDA_HIDDEN EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    static auto* const entry = Entry<decltype(EVP_CIPHER_CTX_new)>("EVP_CIPHER_CTX_new");
    return entry();
}

VUDUDA_HIDDEN int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) {
    static auto* const entry = Entry<decltype(EVP_CIPHER_CTX_set_padding)>("EVP_CIPHER_CTX_set_padding");
    return entry(c, pad);
}

VUDUDA_HIDDEN EVP_CIPHER* EVP_CIPHER_fetch(OSSL_LIB_CTX* ctx, const char *algorithm, const char *properties) {
    static auto* const entry = Entry<decltype(EVP_CIPHER_fetch)>("EVP_CIPHER_fetch");
    return entry(ctx, algorithm, properties);
}

VUDUDA_HIDDEN int EVP_CIPHER_get_key_length(const EVP_CIPHER* cipher) {
    static auto* const entry = Entry<decltype(EVP_CIPHER_get_key_length)>("EVP_CIPHER_get_key_length");
    return entry(cipher);
}

VUDUDA_HIDDEN int EVP_CipherInit_ex2(EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, const unsigned char *key, const unsigned char *iv, int enc, const OSSL_PARAM params[]) {
    static auto* const entry = Entry<decltype(EVP_CipherInit_ex2)>("EVP_CipherInit_ex2");
    return entry(ctx, cipher, key, iv, enc, params);
}

VUDUDA_HIDDEN int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in, int inl) {
    static auto* const entry = Entry<decltype(EVP_CipherUpdate)>("EVP_CipherUpdate");
    return entry(ctx, out, outl, in, inl);
}

VUDUDA_HIDDEN int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char *outm, int *outl) {
    static auto* const entry = Entry<decltype(EVP_DecryptFinal_ex)>("EVP_DecryptFinal_ex");
    return entry(ctx, outm, outl);
}

VUDUDA_HIDDEN int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, ENGINE *impl, const unsigned char *key, const unsigned char *iv) {
    static auto* const entry = Entry<decltype(EVP_DecryptInit_ex)>("EVP_DecryptInit_ex");
    return entry(ctx, cipher, impl, key, iv);
}

VUDUDA_HIDDEN int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in, int inl) {
    static auto* const entry = Entry<decltype(EVP_DecryptUpdate)>("EVP_DecryptUpdate");
    return entry(ctx, out, outl, in, inl);
}

VUDUDA_HIDDEN int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl) {
    static auto* const entry = Entry<decltype(EVP_EncryptFinal_ex)>("EVP_EncryptFinal_ex");
    return entry(ctx, out, outl);
}

VUDUDA_HIDDEN int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, ENGINE *impl, const unsigned char *key, const unsigned char *iv) {
    static auto* const entry = Entry<decltype(EVP_EncryptInit_ex)>("EVP_EncryptInit_ex");
    return entry(ctx, cipher, impl, key, iv);
}

VUDUDA_HIDDEN int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in, int inl) {
    static auto* const entry = Entry<decltype(EVP_EncryptUpdate)>("EVP_EncryptUpdate");
    return entry(ctx, out, outl, in, inl);
}

VUDUDA_HIDDEN void EVP_PKEY_CTX_free(EVP_PKEY_CTX* ctx) {
    static auto* const entry = Entry<decltype(EVP_PKEY_CTX_free)>("EVP_PKEY_CTX_free");
    entry(ctx);
}

VUDUDA_HIDDEN EVP_PKEY_CTX* EVP_PKEY_CTX_new_from_name(OSSL_LIB_CTX* libctx, const char *name, const char *propquery) {
    static auto* const entry = Entry<decltype(EVP_PKEY_CTX_new_from_name)>("EVP_PKEY_CTX_new_from_name");
    return entry(libctx, name, propquery);
}

VUDUDA_HIDDEN EVP_PKEY_CTX* EVP_PKEY_CTX_new_from_pkey(OSSL_LIB_CTX* libctx, EVP_PKEY *pkey, const char *propquery) {
    static auto* const entry = Entry<decltype(EVP_PKEY_CTX_new_from_pkey)>("EVP_PKEY_CTX_new_from_pkey");
    return entry(libctx, pkey, propquery);
}

VUDUDA_HIDDEN int EVP_PKEY_CTX_set_group_name(EVP_PKEY_CTX* ctx, const char *name) {
    static auto* const entry = Entry<decltype(EVP_PKEY_CTX_set_group_name)>("EVP_PKEY_CTX_set_group_name");
    return entry(ctx, name);
}

VUDUDA_HIDDEN int EVP_PKEY_CTX_set_rsa_padding(EVP_PKEY_CTX* ctx, int pad_mode) {
    static auto* const entry = Entry<decltype(EVP_PKEY_CTX_set_rsa_padding)>("EVP_PKEY_CTX_set_rsa_padding");
    return entry(ctx, pad_mode);
}

VUDUDA_HIDDEN int EVP_PKEY_copy_parameters(EVP_PKEY* to, const EVP_PKEY *from) {
    static auto* const entry = Entry<decltype(EVP_PKEY_copy_parameters)>("EVP_PKEY_copy_parameters");
    return entry(to, from);
}

VUDUDA_HIDDEN int EVP_PKEY_derive(EVP_PKEY_CTX* ctx, unsigned char *key, size_t *keylen) {
    static auto* const entry = Entry<decltype(EVP_PKEY_derive)>("EVP_PKEY_derive");
    return entry(ctx, key, keylen);
}

VUDUDA_HIDDEN int EVP_PKEY_derive_init(EVP_PKEY_CTX* ctx) {
    static auto* const entry = Entry<decltype(EVP_PKEY_derive_init)>("EVP_PKEY_derive_init");
    return entry(ctx);
}

VUDUDA_HIDDEN int EVP_PKEY_derive_set_peer_ex(EVP_PKEY_CTX* ctx, EVP_PKEY *peer, int validate_peer) {
    static auto* const entry = Entry<decltype(EVP_PKEY_derive_set_peer_ex)>("EVP_PKEY_derive_set_peer_ex");
    return entry(ctx, peer, validate_peer);
}

VUDUDA_HIDDEN void EVP_PKEY_free(EVP_PKEY* pkey) {
    static auto* const entry = Entry<decltype(EVP_PKEY_free)>("EVP_PKEY_free");
    entry(pkey);
}

VUDUDA_HIDDEN int EVP_PKEY_fromdata(EVP_PKEY_CTX* ctx, EVP_PKEY **ppkey, int selection, OSSL_PARAM param[]) {
    static auto* const entry = Entry<decltype(EVP_PKEY_fromdata)>("EVP_PKEY_fromdata");
    return entry(ctx, ppkey, selection, param);
}

VUDUDA_HIDDEN int EVP_PKEY_fromdata_init(EVP_PKEY_CTX* ctx) {
    static auto* const entry = Entry<decltype(EVP_PKEY_fromdata_init)>("EVP_PKEY_fromdata_init");
    return entry(ctx);
}

VUDUDA_HIDDEN int EVP_PKEY_generate(EVP_PKEY_CTX* ctx, EVP_PKEY **ppkey) {
    static auto* const entry = Entry<decltype(EVP_PKEY_generate)>("EVP_PKEY_generate");
    return entry(ctx, ppkey);
}

VUDUDA_HIDDEN size_t EVP_PKEY_get1_encoded_public_key(EVP_PKEY* pkey, unsigned char **ppub) {
    static auto* const entry = Entry<decltype(EVP_PKEY_get1_encoded_public_key)>("EVP_PKEY_get1_encoded_public_key");
    return entry(pkey, ppub);
}

VUDUDA_HIDDEN int EVP_PKEY_keygen_init(EVP_PKEY_CTX* ctx) {
    static auto* const entry = Entry<decltype(EVP_PKEY_keygen_init)>("EVP_PKEY_keygen_init");
    return entry(ctx);
}

VUDUDA_HIDDEN EVP_PKEY* EVP_PKEY_new() {
    static auto* const entry = Entry<decltype(EVP_PKEY_new)>("EVP_PKEY_new");
    return entry();
}

VUDUDA_HIDDEN EVP_PKEY* EVP_PKEY_new_raw_public_key(int type, ENGINE *e, const unsigned char *pub, size_t len) {
    static auto* const entry = Entry<decltype(EVP_PKEY_new_raw_public_key)>("EVP_PKEY_new_raw_public_key");
    return entry(type, e, pub, len);
}

VUDUDA_HIDDEN int EVP_PKEY_set1_encoded_public_key(EVP_PKEY* pkey, const unsigned char *pub, size_t publen) {
    static auto* const entry = Entry<decltype(EVP_PKEY_set1_encoded_public_key)>("EVP_PKEY_set1_encoded_public_key");
    return entry(pkey, pub, publen);
}

VUDUDA_HIDDEN int EVP_PKEY_sign(EVP_PKEY_CTX* ctx, unsigned char *sig, size_t *siglen, const unsigned char *tbs, size_t tbslen) {
    static auto* const entry = Entry<decltype(EVP_PKEY_sign)>("EVP_PKEY_sign");
    return entry(ctx, sig, siglen, tbs, tbslen);
}

VUDUDA_HIDDEN int EVP_PKEY_sign_init(EVP_PKEY_CTX* ctx) {
    static auto* const entry = Entry<decltype(EVP_PKEY_sign_init)>("EVP_PKEY_sign_init");
    return entry(ctx);
}

VUDUDA_HIDDEN int EVP_PKEY_up_ref(EVP_PKEY* pkey) {
    static auto* const entry = Entry<decltype(EVP_PKEY_up_ref)>("EVP_PKEY_up_ref");
    return entry(pkey);
}

VUDUDA_HIDDEN const EVP_CIPHER* EVP_aes_256_gcm() {
    static auto* const entry = Entry<decltype(EVP_aes_256_gcm)>("EVP_aes_256_gcm");
    return entry();
}

VUDUDA_HIDDEN const EVP_MD* EVP_sha256() {
    static auto* const entry = Entry<decltype(EVP_sha256)>("EVP_sha256");
    return entry();
}

VUDUDA_HIDDEN unsigned char* HMAC(const EVP_MD* evp_md, const void *key, int key_len, const unsigned char *data, size_t data_len, unsigned char *md, unsigned int *md_len) {
    static auto* const entry = Entry<decltype(HMAC)>("HMAC");
    return entry(evp_md, key, key_len, data, data_len, md, md_len);
}

VUDUDA_HIDDEN int MD5_Final(unsigned char* md, MD5_CTX *c) {
    static auto* const entry = Entry<decltype(MD5_Final)>("MD5_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int MD5_Init(MD5_CTX *c) {
    static auto* const entry = Entry<decltype(MD5_Init)>("MD5_Init");
    return entry(c);
}

VUDUDA_HIDDEN int MD5_Update(MD5_CTX *c, const void *data, size_t len) {
    static auto* const entry = Entry<decltype(MD5_Update)>("MD5_Update");
    return entry(c, data, len);
}

VUDUDA_HIDDEN void OPENSSL_cleanse(void* ptr, size_t len) {
    static auto* const entry = Entry<decltype(OPENSSL_cleanse)>("OPENSSL_cleanse");
    entry(ptr, len);
}

VUDUDA_HIDDEN void OSSL_PARAM_BLD_free(OSSL_PARAM_BLD* bld) {
    static auto* const entry = Entry<decltype(OSSL_PARAM_BLD_free)>("OSSL_PARAM_BLD_free");
    entry(bld);
}

VUDUDA_HIDDEN OSSL_PARAM_BLD* OSSL_PARAM_BLD_new() {
    static auto* const entry = Entry<decltype(OSSL_PARAM_BLD_new)>("OSSL_PARAM_BLD_new");
    return entry();
}

VUDUDA_HIDDEN int OSSL_PARAM_BLD_push_BN(OSSL_PARAM_BLD* bld, const char *key, const BIGNUM *bn) {
    static auto* const entry = Entry<decltype(OSSL_PARAM_BLD_push_BN)>("OSSL_PARAM_BLD_push_BN");
    return entry(bld, key, bn);
}

VUDUDA_HIDDEN OSSL_PARAM* OSSL_PARAM_BLD_to_param(OSSL_PARAM_BLD* bld) {
    static auto* const entry = Entry<decltype(OSSL_PARAM_BLD_to_param)>("OSSL_PARAM_BLD_to_param");
    return entry(bld);
}

VUDUDA_HIDDEN void OSSL_PARAM_free(OSSL_PARAM* p) {
    static auto* const entry = Entry<decltype(OSSL_PARAM_free)>("OSSL_PARAM_free");
    entry(p);
}

VUDUDA_HIDDEN int RAND_bytes(unsigned char* buf, int num) {
    static auto* const entry = Entry<decltype(RAND_bytes)>("RAND_bytes");
    return entry(buf, num);
}

VUDUDA_HIDDEN int SHA1_Final(unsigned char* md, SHA_CTX *c) {
    static auto* const entry = Entry<decltype(SHA1_Final)>("SHA1_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int SHA1_Init(SHA_CTX* c) {
    static auto* const entry = Entry<decltype(SHA1_Init)>("SHA1_Init");
    return entry(c);
}

VUDUDA_HIDDEN int SHA1_Update(SHA_CTX* c, const void *data, size_t len) {
    static auto* const entry = Entry<decltype(SHA1_Update)>("SHA1_Update");
    return entry(c, data, len);
}

VUDUDA_HIDDEN int SHA224_Final(unsigned char* md, SHA256_CTX *c) {
    static auto* const entry = Entry<decltype(SHA224_Final)>("SHA224_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int SHA224_Init(SHA256_CTX *c) {
    static auto* const entry = Entry<decltype(SHA224_Init)>("SHA224_Init");
    return entry(c);
}

VUDUDA_HIDDEN int SHA256_Final(unsigned char* md, SHA256_CTX *c) {
    static auto* const entry = Entry<decltype(SHA256_Final)>("SHA256_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int SHA256_Init(SHA256_CTX *c) {
    static auto* const entry = Entry<decltype(SHA256_Init)>("SHA256_Init");
    return entry(c);
}

VUDUDA_HIDDEN int SHA256_Update(SHA256_CTX *c, const void *data, size_t len) {
    static auto* const entry = Entry<decltype(SHA256_Update)>("SHA256_Update");
    return entry(c, data, len);
}

VUDUDA_HIDDEN int SHA384_Final(unsigned char* md, SHA512_CTX *c) {
    static auto* const entry = Entry<decltype(SHA384_Final)>("SHA384_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int SHA384_Init(SHA512_CTX *c) {
    static auto* const entry = Entry<decltype(SHA384_Init)>("SHA384_Init");
    return entry(c);
}

VUDUDA_HIDDEN int SHA512_Final(unsigned char* md, SHA512_CTX *c) {
    static auto* const entry = Entry<decltype(SHA512_Final)>("SHA512_Final");
    return entry(md, c);
}

VUDUDA_HIDDEN int SHA512_Init(SHA512_CTX *c) {
    static auto* const entry = Entry<decltype(SHA512_Init)>("SHA512_Init");
    return entry(c);
}

VUDUDA_HIDDEN int SHA512_Update(SHA512_CTX *c, const void *data, size_t len) {
    static auto* const entry = Entry<decltype(SHA512_Update)>("SHA512_Update");
    return entry(c, data, len);
}

} // extern "C"

