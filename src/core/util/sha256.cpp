// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/sha256.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Defined only for x86-64 builds with GCC or Clang, where cpuid.h and the SHA intrinsics exist;
// everywhere else only the portable rounds are compiled.
#define VENQUIL_SHA_EXTENSIONS 1
#endif

#include "util/files.h"

namespace venquil {
namespace {

// One constant per round, added to that round's schedule word. Block reads kRound[i], and the
// extension path loads four at a time from kRound.data() + 4 * k.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1..31, because a shift by 32 is undefined. Every call passes such a constant.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

#ifdef VENQUIL_SHA_EXTENSIONS
// The processor's SHA extensions compress a block in a few dozen instructions where the
// portable rounds take about four thousand. Four rounds at a time: each step takes four
// words of the message schedule, extends it by four more, and runs them with their
// constants through two double rounds. The state is held as ABEF and CDGH, the order the
// instructions want.
__attribute__((target("sha,sse4.1"))) void BlocksWithShaExtensions(std::uint32_t* state,
                                                                   const unsigned char* p,
                                                                   size_t blocks) {
    // The mask for _mm_shuffle_epi8 that turns the message's big-endian words into the integers
    // the rounds add, as the byte shifts in Block do.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // These loads and shuffles rearrange h_ (a..h in order) into the two registers the
    // instructions take; the shuffles and stores after the loop undo it.
    __m128i cdab =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i efgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, p += 64) {
        // Kept so that the state before the block can be added back after the 64 rounds, as Block
        // does with h_ += a and the rest.
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w[4];  // words 4k..4k+3 of the schedule, in w[k % 4]
        // Sixteen steps of four rounds. When step k begins, w[k % 4] still holds the words of step
        // k-4, which are the w[t-16] terms.
        for (int k = 0; k < 16; ++k) {
            __m128i& now = w[k % 4];
            if (k < 4) {
                now = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), byteSwap);
            } else {
                // w[t] = s1(w[t-2]) + w[t-7] + s0(w[t-15]) + w[t-16]
                const __m128i& before1 = w[(k + 3) % 4];  // words of step k-1
                const __m128i& before2 = w[(k + 2) % 4];  // of step k-2
                const __m128i& before3 = w[(k + 1) % 4];  // of step k-3
                // msg1 gives w[t-16] + s0(w[t-15]) from steps k-4 and k-3; the alignr gives
                // w[t-7]. For k = 4 (t = 16..19) the alignr takes words 8..15 and yields words
                // 9..12.
                now = _mm_add_epi32(_mm_sha256msg1_epu32(now, before3),
                                    _mm_alignr_epi8(before1, before2, 4));
                // s1 needs w[t-2], and for the group's last two words those are its own first two,
                // so msg2 finishes from the partial sums and step k-1.
                now = _mm_sha256msg2_epu32(now, before1);
            }
            __m128i message = _mm_add_epi32(
                now, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound.data() + 4 * k)));
            // After two rounds the old A, B, E, F are the new C, D, G, H, so the result goes into
            // cdgh and the registers swap roles for the next two rounds.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            // rnds2 reads only the two low words, so the third and fourth word-plus-constant are
            // moved there.
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

}  // namespace

// The cpuid checks run once per process in a static initialiser. Both SSE4.1 (leaf 1) and SHA
// (leaf 7) are required, matching the target attribute of the extension path.
bool Sha256::ProcessorHasExtensions() {
#ifdef VENQUIL_SHA_EXTENSIONS
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1)) return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA) != 0;
    }();
    return has;
#else
    return false;
#endif
}

// A single flag shared by every Sha256 object. Blocks reads it on each call, so setting it applies
// to later updates of existing objects too.
bool Sha256::portableOnly = false;

// The starting state that SHA-256 prescribes. Each block's result is added to it.
Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Chooses the path on each call. Given zero blocks, either path leaves h_ as it was.
void Sha256::Blocks(const unsigned char* p, size_t blocks) {
#ifdef VENQUIL_SHA_EXTENSIONS
    if (!portableOnly && ProcessorHasExtensions()) {
        BlocksWithShaExtensions(h_.data(), p, blocks);
        return;
    }
#endif
    for (; blocks > 0; --blocks, p += 64) Block(p);
}

// Reads the 64-byte block as sixteen big-endian words, extends them to 64 schedule words, and runs
// 64 rounds. Then it adds the result into h_; the unsigned arithmetic wraps modulo 2^32, as the
// algorithm requires.
void Sha256::Block(const unsigned char* p) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(p[4 * i]) << 24 | std::uint32_t(p[4 * i + 1]) << 16 |
               std::uint32_t(p[4 * i + 2]) << 8 | std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6],
                  h = h_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 =
            (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
}

// Whole blocks are compressed straight from the input. Only a partial tail is copied into buffer_,
// so buffered_ stays below 64 after every call. For example, with 60 bytes buffered and 10 given:
// 4 bytes fill and compress the buffer, and 6 stay buffered.
void Sha256::Update(std::string_view bytes) {
    length_ += bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (buffered_ > 0) {
        const size_t take = std::min(n, 64 - buffered_);
        std::copy(p, p + take, buffer_.begin() + buffered_);
        buffered_ += take;
        p += take;
        n -= take;
        if (buffered_ < 64) return;
        Blocks(buffer_.data(), 1);
        buffered_ = 0;
    }
    const size_t whole = n / 64;
    Blocks(p, whole);
    p += 64 * whole;
    n -= 64 * whole;
    std::copy(p, p + n, buffer_.begin());
    buffered_ = n;
}

std::array<std::uint8_t, 32> Sha256::Finish() {
    // Taken before padding, because the Update calls below also add to length_. The length wraps
    // modulo 2^64.
    const std::uint64_t bits = length_ * 8;
    const unsigned char one = 0x80;
    Update(std::string_view(reinterpret_cast<const char*>(&one), 1));
    const char zero[64] = {};
    // Zeros bring the buffer to 56 bytes so that the 8-byte length ends a block. With 55 message
    // bytes, the 0x80 makes 56, no zeros follow, and one block results. With 56, the 0x80 makes
    // 57, and 63 zeros plus the length make two blocks.
    Update(std::string_view(zero, (buffered_ <= 56 ? 56 : 120) - buffered_));
    char tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<char>(bits >> (56 - 8 * i));
    Update(std::string_view(tail, 8));
    std::array<std::uint8_t, 32> out;
    // Each state word is written big-endian, giving a 32-byte digest.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * j));
    return out;
}

namespace {
// Writes two lower-case digits per byte, high nibble first, so 32 bytes give 64 characters.
std::string Hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}
}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Update(bytes);
    return Hex(sha.Finish());
}

std::optional<std::string> Sha256OfFile(const std::filesystem::path& path) {
    // A file waiting in a joined batch for its name is read as written there.
    if (const std::string* bytes = FlushBatch::WaitingBytes(path)) return Sha256Hex(*bytes);
    std::error_code ec;
    // The error_code form does not throw; a path that does not exist gives nullopt below.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status))
        throw FileError("Cannot read " + path.string() + ": it is not a file.");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("Cannot read " + path.string() + ": " + SystemReason(errno) + ".");
    Sha256 sha;
    char piece[1 << 16];
    // The last piece is usually short: read() fails, but gcount() is still positive, so that piece
    // is hashed. The next read returns 0 and ends the loop. An empty file hashes the empty input.
    while (in.read(piece, sizeof piece) || in.gcount() > 0)
        sha.Update(std::string_view(piece, static_cast<size_t>(in.gcount())));
    // End of file sets only eof and fail; bad marks a real read error.
    if (in.bad()) throw FileError("Cannot read " + path.string() + ".");
    return Hex(sha.Finish());
}

}  // namespace venquil
