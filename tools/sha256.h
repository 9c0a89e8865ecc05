// SHA-256 of a stream of bytes, for the backup manifest.
//
// A thin wrapper over Nettle's sha256 (Debian's libnettle8, which
// libarchive already pulls in), so no hash code of our own to trust.
// Feed any number of pieces, then take the hex digest once.
#pragma once

#include <nettle/sha2.h>

#include <string>
#include <string_view>

namespace qor::tools {

class Sha256 {
public:
    Sha256() { sha256_init(&context_); }
    void add(std::string_view bytes)
    {
        sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    // 64 lowercase hex digits; the object is reset afterwards.
    std::string hex()
    {
        std::uint8_t digest[SHA256_DIGEST_SIZE];
        sha256_digest(&context_, SHA256_DIGEST_SIZE, digest);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (std::uint8_t b : digest) {
            text.push_back(kDigits[b >> 4]);
            text.push_back(kDigits[b & 15]);
        }
        return text;
    }

private:
    sha256_ctx context_;
};

}  // namespace qor::tools
