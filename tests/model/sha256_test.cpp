// SHA-256 against the test vectors of FIPS 180-2 (Appendix B) and NIST's examples: messages
// whose padding takes one last block (3, 112 and a million bytes) or two (56 bytes).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/Usha256.h"

namespace {

std::string Hex(const Sha256Digest& d) {
    std::string s;
    char b[3];
    for (uint8_t v : d) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

std::string DigestOf(const std::string& text) {
    return Hex(Sha256(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

} // namespace

TEST(Sha256, PublishedVectors) {
    struct Case {
        const char* name;
        std::string message;
        const char* digest;
    } cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one block", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block, a second one is padded.
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DigestOf(c.message), c.digest);
    }
}
