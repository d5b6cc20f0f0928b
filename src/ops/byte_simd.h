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
}  // namespace wide
#endif

// Whether the wide blocks are used: on when the processor has AVX2; tests
// turn it off to check the 16-pixel blocks as well.
bool ops_wide_vectors();
void set_ops_wide_vectors(bool on);

// Blocks as compiler vectors, N bytes wide, for kernels written once for
// both widths: Lanes<16> everywhere (the compiler lowers it to what the
// target has, WebAssembly SIMD included), Lanes<32> inside HALVORAN_WIDE
// functions. The helpers are always inlined, so a 32-byte vector never
// crosses a call and the ABI note about passing one does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include <cstring>
#define HALVORAN_INLINE inline __attribute__((always_inline))

template <int N>
struct Lanes {
  static constexpr int width = N;
  typedef uint8_t B __attribute__((vector_size(N)));   // N pixels
  typedef uint16_t W __attribute__((vector_size(N)));  // N / 2 pixel pairs
  typedef int16_t S __attribute__((vector_size(N)));
  typedef uint32_t D __attribute__((vector_size(2 * N)));  // the pairs widened
  HALVORAN_INLINE static B load(const uint8_t* p) {
    B v;
    std::memcpy(&v, p, N);
    return v;
  }
  // A load kept in a register: GCC would fold a 32-byte block used twice
  // (as by the min and the max of a difference) into both instructions,
  // loading it twice, which costs the kernels that are bound by their
  // loads (16-byte blocks measured faster as the compiler has them). Clang
  // neither folds so nor takes a 32-byte vector in this constraint.
  HALVORAN_INLINE static B fetch(const uint8_t* p) {
    B v = load(p);
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
    if constexpr (N == 32) __asm__("" : "+x"(v));
#endif
    return v;
  }
  HALVORAN_INLINE static void store(uint8_t* p, B v) { std::memcpy(p, &v, N); }
  // The even pixels (0, 2, 4 ...) and the odd ones as 16-bit lanes, and
  // back: join takes lanes that each hold 0..255.
  HALVORAN_INLINE static S even(B v) { return reinterpret_cast<S>(reinterpret_cast<W>(v) & 0xFF); }
  HALVORAN_INLINE static S odd(B v) { return reinterpret_cast<S>(reinterpret_cast<W>(v) >> 8); }
  HALVORAN_INLINE static B join(S e, S o) {
    return reinterpret_cast<B>(reinterpret_cast<W>(e) | static_cast<W>(reinterpret_cast<W>(o) << 8));
  }
  HALVORAN_INLINE static B absdiff(B a, B b) { return (a > b ? a : b) - (a > b ? b : a); }
};

using Lanes16 = Lanes<16>;
using Lanes32 = Lanes<32>;

// (a + b + 1) div 2 of bytes, and the high half of 16-bit products, where
// the generic vector forms compile poorly: by the block's type. The generic
// forms serve every other block (clang refuses a call that passes a 32-byte
// vector from a function built without AVX, which the kernels' templates are).
template <class B>
HALVORAN_INLINE B mean_up(B a, B b) {
  return (a | b) - ((a ^ b) >> 1);
}
template <class S>
HALVORAN_INLINE S mul_high(S a, uint16_t m) {
  using W = typename Lanes<sizeof(S)>::W;
  using D = typename Lanes<sizeof(S)>::D;
  return reinterpret_cast<S>(__builtin_convertvector((__builtin_convertvector(reinterpret_cast<W>(a), D) * m) >> 16, W));
}
// Even and odd pixels from 16-bit lanes of any value, each limited to
// 0..255.
template <class S>
HALVORAN_INLINE auto join_saturated(S e, S o) {
  using T = Lanes<sizeof(S)>;
  return T::join(e < 0 ? 0 : e > 255 ? 255 : e, o < 0 ? 0 : o > 255 ? 255 : o);
}
// Each pixel pair's sum, p[2i] + p[2i + 1], in 16-bit lanes.
template <class B>
HALVORAN_INLINE auto pair_sum(B v) {
  using T = Lanes<sizeof(B)>;
  return T::even(v) + T::odd(v);
}
// w0 p[2i] + w1 p[2i + 1] in 16-bit lanes, for small signed weights.
template <int W0, int W1, class B>
HALVORAN_INLINE auto weighted_pairs(B v) {
  using T = Lanes<sizeof(B)>;
  return T::even(v) * W0 + T::odd(v) * W1;
}
#ifdef HALVORAN_SSE2
template <>
HALVORAN_INLINE Lanes16::B mean_up(Lanes16::B a, Lanes16::B b) {
  return reinterpret_cast<Lanes16::B>(_mm_avg_epu8(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}
// The packing saturates; the unpacking puts the pixels back in turn.
template <>
HALVORAN_INLINE auto join_saturated(Lanes16::S e, Lanes16::S o) {
  const __m128i pe = _mm_packus_epi16(reinterpret_cast<__m128i>(e), reinterpret_cast<__m128i>(e));
  const __m128i po = _mm_packus_epi16(reinterpret_cast<__m128i>(o), reinterpret_cast<__m128i>(o));
  return reinterpret_cast<Lanes16::B>(_mm_unpacklo_epi8(pe, po));
}
template <>
HALVORAN_INLINE Lanes16::S mul_high(Lanes16::S a, uint16_t m) {
  return reinterpret_cast<Lanes16::S>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(a), _mm_set1_epi16(static_cast<short>(m))));
}
#endif
#if defined(HALVORAN_AVX2) && !defined(__clang__)
template <>
HALVORAN_WIDE inline Lanes32::B mean_up(Lanes32::B a, Lanes32::B b) {
  return reinterpret_cast<Lanes32::B>(_mm256_avg_epu8(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
}
template <int W0, int W1>
HALVORAN_WIDE inline Lanes32::S weighted_pairs(Lanes32::B v) {
  return reinterpret_cast<Lanes32::S>(
      _mm256_maddubs_epi16(reinterpret_cast<__m256i>(v), _mm256_set1_epi16(static_cast<short>((W1 << 8) | (W0 & 0xFF)))));
}
template <>
HALVORAN_WIDE inline auto pair_sum(Lanes32::B v) {
  return reinterpret_cast<Lanes32::S>(_mm256_maddubs_epi16(reinterpret_cast<__m256i>(v), _mm256_set1_epi8(1)));
}
// Within each 128-bit half the packing gives the even pixels, then the
// odd ones; the shuffle puts them back in turn.
template <>
HALVORAN_WIDE inline auto join_saturated(Lanes32::S e, Lanes32::S o) {
  const __m256i packed = _mm256_packus_epi16(reinterpret_cast<__m256i>(e), reinterpret_cast<__m256i>(o));
  const __m256i turn = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3, 11, 4,
                                        12, 5, 13, 6, 14, 7, 15);
  return reinterpret_cast<Lanes32::B>(_mm256_shuffle_epi8(packed, turn));
}
template <>
HALVORAN_WIDE inline Lanes32::S mul_high(Lanes32::S a, uint16_t m) {
  return reinterpret_cast<Lanes32::S>(
      _mm256_mulhi_epu16(reinterpret_cast<__m256i>(a), _mm256_set1_epi16(static_cast<short>(m))));
}
#endif
