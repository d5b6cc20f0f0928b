// Sixteen-pixel blocks for the point and neighbourhood kernels: SSE2 when
// the compiler targets it (every x86-64 does), else nothing, and the
// kernels fall back to their scalar loops. Every helper gives exactly the
// byte the scalar formula gives; each block loads all its inputs before it
// stores, so a kernel may write over the row it reads from.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define HALVORAN_SSE2 1

namespace simd {
using V = __m128i;
inline V load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
inline V splat(uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
// |a - b| of unsigned bytes.
inline V absdiff(V a, V b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
// (a + b) div 2 of unsigned bytes: the rounded mean less the lost half.
inline V half_sum(V a, V b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), splat(1)));
}
// Bytes widened to two halves of 16-bit lanes.
inline V lo16(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline V hi16(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// Two halves of 16-bit lanes narrowed to bytes, limited to 0..255.
inline V pack(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
}  // namespace simd
#endif

// Thirty-two-pixel blocks where the processor has AVX2, chosen at run time
// (the program is built for plain x86-64): the same helpers, twice as wide.
#if defined(HALVORAN_SSE2) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HALVORAN_AVX2 1
#define HALVORAN_WIDE __attribute__((target("avx2")))

namespace wide {
using W = __m256i;
HALVORAN_WIDE inline W load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const W*>(p)); }
HALVORAN_WIDE inline void store(uint8_t* p, W v) { _mm256_storeu_si256(reinterpret_cast<W*>(p), v); }
HALVORAN_WIDE inline W splat(uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
HALVORAN_WIDE inline W absdiff(W a, W b) { return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a)); }
HALVORAN_WIDE inline W half_sum(W a, W b) {
  return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), splat(1)));
}
}  // namespace wide
#endif

// Whether the wide blocks are used: on when the processor has AVX2; tests
// turn it off to check the 16-pixel blocks as well.
bool ops_wide_vectors();
void set_ops_wide_vectors(bool on);
