/*
 * Blends premultiplied pixels onto rows of a destination, either sampled from a picture or in one
 * flat colour. PickSampled returns a loop that takes one Sampling and an array of spans, while
 * Solid chooses its path on each call. The scalar and AVX2 loops share the same steps: find the
 * texel, scale it by the tint, lay it over the destination. Rounding and saturation must stay
 * equal on both paths, so a change to one needs its twin in the other.
 */
#include "engine/render/BlendRows.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SPLINTER_HAS_AVX2_PATH 1
#endif

namespace engine::blend {

namespace {

// RGBA32 reads as 0xAABBGGRR in a little-endian word.
inline uint32_t Scale(uint32_t texel, Tint t) {
  // Each product is at most 255 * 255, the range Div255 takes. A channel of 128 with a multiplier
  // of 128 gives 16384 / 255, so 64.
  return Div255((texel & 0xff) * t.r) | (Div255(((texel >> 8) & 0xff) * t.g) << 8) |
         (Div255(((texel >> 16) & 0xff) * t.b) << 16) | (Div255((texel >> 24) * t.a) << 24);
}

// Each channel becomes s + d * (255 - alpha) / 255. With s at 128, alpha at 128 and d at 255, that
// is 128 + 127 = 255.
inline uint32_t Over(uint32_t s, uint32_t d) {
  const unsigned inv = 255 - (s >> 24);
  if (inv == 0) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned c = ((s >> shift) & 0xff) + Div255(((d >> shift) & 0xff) * inv);
    // A channel brighter than its alpha can pass 255: 200 at alpha 100 over 255 gives 355.
    // Unclamped, the extra bit would spill into the next channel.
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

void SampledPlain(const Sampling& k, const Span* spans, int n) {
  const bool plain = k.tint.plain();
  for (const Span* r = spans; r != spans + n; ++r) {
    // 64-bit counters keep the running sum from overflowing. The shift floors, so 0x18000 (1.5)
    // picks texel 1, and a negative coordinate clamps to 0.
    int64_t fx = r->fx, fy = r->fy;
    for (int i = 0; i < r->count; ++i, fx += k.stepX, fy += k.stepY) {
      const int sx = static_cast<int>(std::clamp<int64_t>(fx >> 16, 0, k.maxX));
      const int sy = static_cast<int>(std::clamp<int64_t>(fy >> 16, 0, k.maxY));
      uint32_t s = k.texels[static_cast<ptrdiff_t>(sy) * k.pitch + sx];
      if (!plain) s = Scale(s, k.tint);
      if (s >> 24 != 0) r->out[i] = Over(s, r->out[i]);
    }
  }
}

void SolidPlain(uint32_t* out, int count, uint32_t colour) {
  if (colour >> 24 == 255) {
    std::fill_n(out, count, colour);
    return;
  }
  if (colour >> 24 == 0) return;
  for (int i = 0; i < count; ++i) out[i] = Over(colour, out[i]);
}

#ifdef SPLINTER_HAS_AVX2_PATH

// Lets single functions use AVX2 while the rest can be built for older processors, so
// SimdAvailable must be checked before calling them.
#define AVX2 __attribute__((target("avx2")))

// (v + 128) * 257 >> 16 is the same rounded v / 255 as Div255.
AVX2 inline __m256i Div255x16(__m256i v) {
  // The largest product, 65025, plus 128 still fits an unsigned 16-bit lane. For 32640, 32768 *
  // 257 >> 16 is 128.
  return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Premultiplied `s` over `d`, eight pixels.
AVX2 inline __m256i Over8(__m256i s, __m256i d) {
  const __m256i zero = _mm256_setzero_si256();
  // Copies each pixel's alpha over its four channels. The index list appears twice because the
  // shuffle works inside each 128-bit half.
  const __m256i alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7,
                                          7, 11, 11, 11, 11, 15, 15, 15, 15);
  const __m256i inv = _mm256_xor_si256(_mm256_shuffle_epi8(s, alphas), _mm256_set1_epi8(-1));
  // Widening to 16 bits leaves room for the products. Unpack and pack both work within 128-bit
  // halves, so the pixels return to their original order.
  const __m256i lo = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(inv, zero)));
  const __m256i hi = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(inv, zero)));
  return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s);
}

// Scale for eight pixels: `multipliers` holds R, G, B, A as 16-bit lanes, repeated for each pixel
// to line up with the unpacked bytes.
AVX2 inline __m256i Scale8(__m256i s, __m256i multipliers) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), multipliers));
  const __m256i hi = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), multipliers));
  return _mm256_packus_epi16(lo, hi);
}

// Writes `s` over the pixels at `out` where `mask` is set (all eight when `full`). No branch
// on the alpha: a wrong guess at a sprite's edge would cost more than the blend.
AVX2 inline void Blend8(uint32_t* out, __m256i s, __m256i mask, bool full) {
  if (full) {
    auto* p = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(p, Over8(s, _mm256_loadu_si256(p)));
    return;
  }
  // Lanes with a clear mask are neither read nor written, so a short group cannot touch memory
  // past the row.
  auto* ints = reinterpret_cast<int*>(out);
  _mm256_maskstore_epi32(ints, mask, Over8(s, _mm256_maskload_epi32(ints, mask)));
}

// Texel indices of eight pixels: y * pitch + x, with x and y clamped to the picture. The
// multiply-add works on 16-bit halves: x, y and the pitch are below 32768.
AVX2 inline __m256i Indices(__m256i fx, __m256i fy, __m256i maxX, __m256i maxY, __m256i pitchAndOne) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(fx, 16), zero), maxX);
  const __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(fy, 16), zero), maxY);
  // x sits in the low half and y in the high half; they are multiplied by 1 and the pitch, then
  // summed. x 5, y 3, pitch 64 gives 5 + 192 = 197.
  return _mm256_madd_epi16(_mm256_or_si256(x, _mm256_slli_epi32(y, 16)), pitchAndOne);
}

// What every group of eight pixels of a shape shares.
struct Constants {
  __m256i lanes, stepX, stepY, stepX8, stepY8, maxX, maxY, pitchAndOne, multipliers;
  const int* texels;
};

template <bool kPlain>
AVX2 inline __m256i Gather8(const Constants& k, __m256i fx, __m256i fy) {
  const __m256i idx = Indices(fx, fy, k.maxX, k.maxY, k.pitchAndOne);
  __m256i s = _mm256_i32gather_epi32(k.texels, idx, 4);
  if constexpr (!kPlain) s = Scale8(s, k.multipliers);
  return s;
}

// Texels of the eight pixels of a span from `first` on (lanes past its end are clamped too).
template <bool kPlain>
AVX2 inline __m256i GatherFrom(const Constants& k, const Sampling& m, const Span& r, int first) {
  const __m256i fx = _mm256_set1_epi32(static_cast<int32_t>(r.fx + int64_t{m.stepX} * first));
  const __m256i fy = _mm256_set1_epi32(static_cast<int32_t>(r.fy + int64_t{m.stepY} * first));
  return Gather8<kPlain>(k, _mm256_add_epi32(fx, _mm256_mullo_epi32(k.lanes, k.stepX)),
                         _mm256_add_epi32(fy, _mm256_mullo_epi32(k.lanes, k.stepY)));
}

template <bool kPlain>
AVX2 void SampledAvx2(const Sampling& m, const Span* spans, int n) {
  Constants k;
  k.lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  k.stepX = _mm256_set1_epi32(m.stepX);
  k.stepY = _mm256_set1_epi32(m.stepY);
  k.stepX8 = _mm256_slli_epi32(k.stepX, 3);
  k.stepY8 = _mm256_slli_epi32(k.stepY, 3);
  k.maxX = _mm256_set1_epi32(m.maxX);
  k.maxY = _mm256_set1_epi32(m.maxY);
  k.pitchAndOne = _mm256_set1_epi32(1 | (m.pitch << 16));
  const Tint t = m.tint;
  k.multipliers = _mm256_set1_epi64x(
      static_cast<int64_t>(uint64_t{t.r} | uint64_t{t.g} << 16 | uint64_t{t.b} << 32 | uint64_t{t.a} << 48));
  k.texels = reinterpret_cast<const int*>(m.texels);
  const __m256i laneStepX = _mm256_mullo_epi32(k.lanes, k.stepX), laneStepY = _mm256_mullo_epi32(k.lanes, k.stepY);
  for (const Span* r = spans; r != spans + n; ++r) {
    if (r->count < 8) {
      const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(r->count), k.lanes);
      auto* ints = reinterpret_cast<int*>(r->out);
      _mm256_maskstore_epi32(ints, mask, Over8(GatherFrom<kPlain>(k, m, *r, 0), _mm256_maskload_epi32(ints, mask)));
      continue;
    }
    // A ragged end is drawn as the last eight pixels, blended over what was there before the
    // span began: the pixels it shares with the last full group come out the same.
    const int last = r->count - 8;
    auto* tail = reinterpret_cast<__m256i*>(r->out + last);
    // Must be read before the loop writes. With 11 pixels the loop blends 0 to 7 and the tail 3 to
    // 10; loading it afterwards would blend pixels 3 to 7 twice.
    const __m256i tailBefore = _mm256_loadu_si256(tail);
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(r->fx), laneStepX);
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(r->fy), laneStepY);
    for (int i = 0; i + 8 <= r->count; i += 8) {
      auto* p = reinterpret_cast<__m256i*>(r->out + i);
      _mm256_storeu_si256(p, Over8(Gather8<kPlain>(k, fx, fy), _mm256_loadu_si256(p)));
      fx = _mm256_add_epi32(fx, k.stepX8);
      fy = _mm256_add_epi32(fy, k.stepY8);
    }
    if (r->count % 8 != 0) _mm256_storeu_si256(tail, Over8(GatherFrom<kPlain>(k, m, *r, last), tailBefore));
  }
}

AVX2 void SolidAvx2(uint32_t* out, int count, uint32_t colour) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i s = _mm256_set1_epi32(static_cast<int>(colour));
  for (int i = 0; i < count; i += 8) {
    const int left = count - i;
    Blend8(out + i, s, _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lanes), left >= 8);
  }
}

#endif

}  // namespace

bool SimdAvailable() {
#ifdef SPLINTER_HAS_AVX2_PATH
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

SampledFunction PickSampled(Tint tint, bool simd) {
#ifdef SPLINTER_HAS_AVX2_PATH
  // The tint test is settled here, so the AVX2 loop carries no check for it per pixel.
  if (simd && SimdAvailable()) return tint.plain() ? &SampledAvx2<true> : &SampledAvx2<false>;
#endif
  (void)tint, (void)simd;
  return &SampledPlain;
}

void Solid(uint32_t* out, int count, uint32_t colour, bool simd) {
  if (count <= 0) return;
  // An opaque colour is a fill and a clear one changes nothing, so neither needs the vector blend.
  if (colour >> 24 == 255 || colour >> 24 == 0) return SolidPlain(out, count, colour);
#ifdef SPLINTER_HAS_AVX2_PATH
  if (simd && SimdAvailable()) return SolidAvx2(out, count, colour);
#endif
  (void)simd;
  SolidPlain(out, count, colour);
}

}  // namespace engine::blend
