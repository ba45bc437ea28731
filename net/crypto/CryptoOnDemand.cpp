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

// The library's file as the linked program asked for it: the version the build's headers are of.
#define CRYPTO_ENTRY(ret, name, params, args) VUDUDA_LIBRARY_ENTRY("libcrypto.so.3", ret, name, params, args)

extern "C" {

// Each entry gives the return type, the name, the parameter list and the arguments to pass on. The
// parameters must agree with the OpenSSL header, since extern "C" functions of one name cannot
// differ in type. The arguments must keep the parameters' order: swapping two of the same type,
// such as a and m in BN_mod_mul, would still compile. Names stand in byte order, capitals before
// small letters. CRYPTO_free is here because the OPENSSL_free macro expands to it. SHA-224 and
// SHA-384 use the context types of SHA-256 and SHA-512, so SHA256_Update and SHA512_Update serve
// them too.
CRYPTO_ENTRY(void, BN_CTX_end, (BN_CTX* ctx), (ctx))
CRYPTO_ENTRY(void, BN_CTX_free, (BN_CTX* c), (c))
CRYPTO_ENTRY(BIGNUM*, BN_CTX_get, (BN_CTX* ctx), (ctx))
CRYPTO_ENTRY(BN_CTX*, BN_CTX_new, (), ())
CRYPTO_ENTRY(void, BN_CTX_start, (BN_CTX* ctx), (ctx))
CRYPTO_ENTRY(void, BN_MONT_CTX_free, (BN_MONT_CTX* mont), (mont))
CRYPTO_ENTRY(BN_MONT_CTX*, BN_MONT_CTX_new, (), ())
CRYPTO_ENTRY(int, BN_MONT_CTX_set, (BN_MONT_CTX* mont, const BIGNUM *mod, BN_CTX *ctx), (mont, mod, ctx))
CRYPTO_ENTRY(BIGNUM*, BN_bin2bn, (const unsigned char* s, int len, BIGNUM *ret), (s, len, ret))
CRYPTO_ENTRY(int, BN_bn2binpad, (const BIGNUM* a, unsigned char *to, int tolen), (a, to, tolen))
CRYPTO_ENTRY(void, BN_clear, (BIGNUM* a), (a))
CRYPTO_ENTRY(void, BN_clear_free, (BIGNUM* a), (a))
CRYPTO_ENTRY(int, BN_cmp, (const BIGNUM* a, const BIGNUM *b), (a, b))
CRYPTO_ENTRY(BIGNUM*, BN_copy, (BIGNUM* a, const BIGNUM *b), (a, b))
CRYPTO_ENTRY(int, BN_div, (BIGNUM* dv, BIGNUM *rem, const BIGNUM *m, const BIGNUM *d, BN_CTX *ctx), (dv, rem, m, d,
             ctx))
CRYPTO_ENTRY(void, BN_free, (BIGNUM* a), (a))
CRYPTO_ENTRY(int, BN_is_one, (const BIGNUM* a), (a))
CRYPTO_ENTRY(int, BN_mod_exp_mont, (BIGNUM* r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m, BN_CTX *ctx,
             BN_MONT_CTX *m_ctx), (r, a, p, m, ctx, m_ctx))
CRYPTO_ENTRY(int, BN_mod_exp_mont_consttime, (BIGNUM* rr, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
             BN_CTX *ctx, BN_MONT_CTX *in_mont), (rr, a, p, m, ctx, in_mont))
CRYPTO_ENTRY(int, BN_mod_mul, (BIGNUM* r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m, BN_CTX *ctx), (r, a, b,
             m, ctx))
CRYPTO_ENTRY(int, BN_mul, (BIGNUM* r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx), (r, a, b, ctx))
CRYPTO_ENTRY(BIGNUM*, BN_new, (), ())
CRYPTO_ENTRY(void, BN_set_flags, (BIGNUM* b, int n), (b, n))
CRYPTO_ENTRY(int, BN_sub_word, (BIGNUM* a, unsigned long w), (a, w))
CRYPTO_ENTRY(const BIGNUM*, BN_value_one, (), ())
CRYPTO_ENTRY(void, CRYPTO_free, (void* ptr, const char *file, int line), (ptr, file, line))
CRYPTO_ENTRY(int, CRYPTO_memcmp, (const void* in_a, const void *in_b, size_t len), (in_a, in_b, len))
CRYPTO_ENTRY(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX* ctx, int type, int arg, void *ptr), (ctx, type, arg, ptr))
CRYPTO_ENTRY(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX* c), (c))
CRYPTO_ENTRY(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (), ())
CRYPTO_ENTRY(int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX* c, int pad), (c, pad))
CRYPTO_ENTRY(EVP_CIPHER*, EVP_CIPHER_fetch, (OSSL_LIB_CTX* ctx, const char *algorithm, const char *properties), (ctx,
             algorithm, properties))
CRYPTO_ENTRY(int, EVP_CIPHER_get_key_length, (const EVP_CIPHER* cipher), (cipher))
CRYPTO_ENTRY(int, EVP_CipherInit_ex2, (EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, const unsigned char *key,
             const unsigned char *iv, int enc, const OSSL_PARAM params[]), (ctx, cipher, key, iv, enc, params))
CRYPTO_ENTRY(int, EVP_CipherUpdate, (EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in,
             int inl), (ctx, out, outl, in, inl))
CRYPTO_ENTRY(int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char *outm, int *outl), (ctx, outm, outl))
CRYPTO_ENTRY(int, EVP_DecryptInit_ex, (EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, ENGINE *impl,
             const unsigned char *key, const unsigned char *iv), (ctx, cipher, impl, key, iv))
CRYPTO_ENTRY(int, EVP_DecryptUpdate, (EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in,
             int inl), (ctx, out, outl, in, inl))
CRYPTO_ENTRY(int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl), (ctx, out, outl))
CRYPTO_ENTRY(int, EVP_EncryptInit_ex, (EVP_CIPHER_CTX* ctx, const EVP_CIPHER *cipher, ENGINE *impl,
             const unsigned char *key, const unsigned char *iv), (ctx, cipher, impl, key, iv))
CRYPTO_ENTRY(int, EVP_EncryptUpdate, (EVP_CIPHER_CTX* ctx, unsigned char *out, int *outl, const unsigned char *in,
             int inl), (ctx, out, outl, in, inl))
CRYPTO_ENTRY(void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX* ctx), (ctx))
CRYPTO_ENTRY(EVP_PKEY_CTX*, EVP_PKEY_CTX_new_from_name, (OSSL_LIB_CTX* libctx, const char *name,
             const char *propquery), (libctx, name, propquery))
CRYPTO_ENTRY(EVP_PKEY_CTX*, EVP_PKEY_CTX_new_from_pkey, (OSSL_LIB_CTX* libctx, EVP_PKEY *pkey,
             const char *propquery), (libctx, pkey, propquery))
CRYPTO_ENTRY(int, EVP_PKEY_CTX_set_group_name, (EVP_PKEY_CTX* ctx, const char *name), (ctx, name))
CRYPTO_ENTRY(int, EVP_PKEY_CTX_set_rsa_padding, (EVP_PKEY_CTX* ctx, int pad_mode), (ctx, pad_mode))
CRYPTO_ENTRY(int, EVP_PKEY_copy_parameters, (EVP_PKEY* to, const EVP_PKEY *from), (to, from))
CRYPTO_ENTRY(int, EVP_PKEY_derive, (EVP_PKEY_CTX* ctx, unsigned char *key, size_t *keylen), (ctx, key, keylen))
CRYPTO_ENTRY(int, EVP_PKEY_derive_init, (EVP_PKEY_CTX* ctx), (ctx))
CRYPTO_ENTRY(int, EVP_PKEY_derive_set_peer_ex, (EVP_PKEY_CTX* ctx, EVP_PKEY *peer, int validate_peer), (ctx, peer,
             validate_peer))
CRYPTO_ENTRY(void, EVP_PKEY_free, (EVP_PKEY* pkey), (pkey))
CRYPTO_ENTRY(int, EVP_PKEY_fromdata, (EVP_PKEY_CTX* ctx, EVP_PKEY **ppkey, int selection, OSSL_PARAM param[]), (ctx,
             ppkey, selection, param))
CRYPTO_ENTRY(int, EVP_PKEY_fromdata_init, (EVP_PKEY_CTX* ctx), (ctx))
CRYPTO_ENTRY(int, EVP_PKEY_generate, (EVP_PKEY_CTX* ctx, EVP_PKEY **ppkey), (ctx, ppkey))
CRYPTO_ENTRY(size_t, EVP_PKEY_get1_encoded_public_key, (EVP_PKEY* pkey, unsigned char **ppub), (pkey, ppub))
CRYPTO_ENTRY(int, EVP_PKEY_keygen_init, (EVP_PKEY_CTX* ctx), (ctx))
CRYPTO_ENTRY(EVP_PKEY*, EVP_PKEY_new, (), ())
CRYPTO_ENTRY(EVP_PKEY*, EVP_PKEY_new_raw_public_key, (int type, ENGINE *e, const unsigned char *pub, size_t len),
             (type, e, pub, len))
CRYPTO_ENTRY(int, EVP_PKEY_set1_encoded_public_key, (EVP_PKEY* pkey, const unsigned char *pub, size_t publen), (pkey,
             pub, publen))
CRYPTO_ENTRY(int, EVP_PKEY_sign, (EVP_PKEY_CTX* ctx, unsigned char *sig, size_t *siglen, const unsigned char *tbs,
             size_t tbslen), (ctx, sig, siglen, tbs, tbslen))
CRYPTO_ENTRY(int, EVP_PKEY_sign_init, (EVP_PKEY_CTX* ctx), (ctx))
CRYPTO_ENTRY(int, EVP_PKEY_up_ref, (EVP_PKEY* pkey), (pkey))
CRYPTO_ENTRY(const EVP_CIPHER*, EVP_aes_256_gcm, (), ())
CRYPTO_ENTRY(const EVP_MD*, EVP_sha256, (), ())
CRYPTO_ENTRY(unsigned char*, HMAC, (const EVP_MD* evp_md, const void *key, int key_len, const unsigned char *data,
             size_t data_len, unsigned char *md, unsigned int *md_len), (evp_md, key, key_len, data, data_len, md,
             md_len))
CRYPTO_ENTRY(int, MD5_Final, (unsigned char* md, MD5_CTX *c), (md, c))
CRYPTO_ENTRY(int, MD5_Init, (MD5_CTX *c), (c))
CRYPTO_ENTRY(int, MD5_Update, (MD5_CTX *c, const void *data, size_t len), (c, data, len))
CRYPTO_ENTRY(void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
CRYPTO_ENTRY(void, OSSL_PARAM_BLD_free, (OSSL_PARAM_BLD* bld), (bld))
CRYPTO_ENTRY(OSSL_PARAM_BLD*, OSSL_PARAM_BLD_new, (), ())
CRYPTO_ENTRY(int, OSSL_PARAM_BLD_push_BN, (OSSL_PARAM_BLD* bld, const char *key, const BIGNUM *bn), (bld, key, bn))
CRYPTO_ENTRY(OSSL_PARAM*, OSSL_PARAM_BLD_to_param, (OSSL_PARAM_BLD* bld), (bld))
CRYPTO_ENTRY(void, OSSL_PARAM_free, (OSSL_PARAM* p), (p))
CRYPTO_ENTRY(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
CRYPTO_ENTRY(int, SHA1_Final, (unsigned char* md, SHA_CTX *c), (md, c))
CRYPTO_ENTRY(int, SHA1_Init, (SHA_CTX* c), (c))
CRYPTO_ENTRY(int, SHA1_Update, (SHA_CTX* c, const void *data, size_t len), (c, data, len))
CRYPTO_ENTRY(int, SHA224_Final, (unsigned char* md, SHA256_CTX *c), (md, c))
CRYPTO_ENTRY(int, SHA224_Init, (SHA256_CTX *c), (c))
CRYPTO_ENTRY(int, SHA256_Final, (unsigned char* md, SHA256_CTX *c), (md, c))
CRYPTO_ENTRY(int, SHA256_Init, (SHA256_CTX *c), (c))
CRYPTO_ENTRY(int, SHA256_Update, (SHA256_CTX *c, const void *data, size_t len), (c, data, len))
CRYPTO_ENTRY(int, SHA384_Final, (unsigned char* md, SHA512_CTX *c), (md, c))
CRYPTO_ENTRY(int, SHA384_Init, (SHA512_CTX *c), (c))
CRYPTO_ENTRY(int, SHA512_Final, (unsigned char* md, SHA512_CTX *c), (md, c))
CRYPTO_ENTRY(int, SHA512_Init, (SHA512_CTX *c), (c))
CRYPTO_ENTRY(int, SHA512_Update, (SHA512_CTX *c, const void *data, size_t len), (c, data, len))

} // extern "C"

