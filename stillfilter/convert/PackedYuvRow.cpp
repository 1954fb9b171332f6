/*
 * Converts one row of packed 4:2:2 YUV to 24-bit BGR. ConvertPackedRow maps each of the four known
 * byte orders to a row function chosen once, on its first call; on x86 with SSSE3 that function
 * runs a vector loop over 8 pixels at a time and hands the remainder to ConvertPackedRowScalar,
 * which otherwise does the whole row. Orders outside those four go straight to the scalar path.
 * Both paths use the integer formula of YuvToBgr.
 */
#include "stillfilter/convert/PackedYuvRow.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace camlyn {

namespace {

inline uint8_t Clip8(int x) { return uint8_t(x < 0 ? 0 : (x > 255 ? 255 : x)); }

// The shared chroma terms of a pixel pair, then each pixel.
inline void PairToBgr(int y0, int y1, int u, int v, uint8_t* d, bool second)
{
    // Example: Y 16 with U and V 128 gives c0 = 4768 − 4768 + 128 = 128, and 128 >> 8 = 0, so
    // black.
    const int du = u - 128, ev = v - 128;
    const int b = 516 * du, g = -100 * du - 208 * ev, r = 409 * ev;
    const int c0 = 298 * y0 - 4768 + 128;
    d[0] = Clip8((c0 + b) >> 8);
    d[1] = Clip8((c0 + g) >> 8);
    d[2] = Clip8((c0 + r) >> 8);
    // The last pixel of an odd width writes only its 3 bytes, so the output row is not overrun.
    if (!second)
        return;
    const int c1 = 298 * y1 - 4768 + 128;
    d[3] = Clip8((c1 + b) >> 8);
    d[4] = Clip8((c1 + g) >> 8);
    d[5] = Clip8((c1 + r) >> 8);
}

#if defined(__x86_64__) || defined(__i386__)
#define CAMLYN_PACKED_SSSE3 1

// The byte positions of one order, for the shuffle that brings 16 source bytes into Y0 U Y1 V.
template <int Y0, int U, int Y1, int V>
__attribute__((target("ssse3"))) inline __m128i NormaliseMask()
{
    // Each 4-byte group takes its bytes from the order's positions, so after the shuffle every
    // order reads as Y0 U Y1 V.
    return _mm_setr_epi8(Y0, U, Y1, V, 4 + Y0, 4 + U, 4 + Y1, 4 + V, 8 + Y0, 8 + U, 8 + Y1, 8 + V, 12 + Y0,
                         12 + U, 12 + Y1, 12 + V);
}

// Output byte p of 24 (8 pixels x B, G, R): from B|G (B lanes 0-7, G lanes 8-15) or from R.
constexpr int FromBg(int p) { return p >= 24 || p % 3 == 2 ? -128 : (p % 3 == 0 ? p / 3 : 8 + p / 3); }
// Lanes of -128 have their high bit set, so the shuffle writes zero there and the two shuffled
// halves can be ORed. Example: output byte 0 is B lane 0, byte 1 is G lane 8, byte 2 is R lane 0.
constexpr int FromR(int p) { return p < 24 && p % 3 == 2 ? p / 3 : -128; }

template <size_t... I>
__attribute__((target("ssse3"))) inline __m128i Mask(int base, bool bg, std::index_sequence<I...>)
{
    // Base 0 builds the first 16 output bytes, base 16 the last 8; lanes past byte 24 are zero.
    return _mm_setr_epi8(char(bg ? FromBg(base + int(I)) : FromR(base + int(I)))...);
}

// 8 pixels (16 source bytes, 24 output bytes) per step. madd gives the exact 32-bit sums
// of the scalar formula; the two packs clip exactly as it does.
template <int Y0, int U, int Y1, int V>
__attribute__((target("ssse3"))) int64_t Ssse3Rows(const uint8_t* src, uint8_t* dst, int64_t width)
{
    constexpr auto lanes = std::make_index_sequence<16>{};
    const __m128i normalise = NormaliseMask<Y0, U, Y1, V>();
    // After the shift the words of each pair are U − 128 then V − 128; these masks repeat a pair's
    // U (or V) word for both of its pixels.
    const __m128i dupD = _mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    const __m128i dupE = _mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i kB = _mm_setr_epi16(298, 516, 298, 516, 298, 516, 298, 516);
    const __m128i kR = _mm_setr_epi16(298, 409, 298, 409, 298, 409, 298, 409);
    const __m128i kG = _mm_setr_epi16(298, -100, 298, -100, 298, -100, 298, -100);
    const __m128i kGe = _mm_setr_epi16(-208, 0, -208, 0, -208, 0, -208, 0);
    const __m128i bias = _mm_set1_epi32(-4768 + 128);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bg0 = Mask(0, true, lanes), r0 = Mask(0, false, lanes);
    const __m128i bg1 = Mask(16, true, lanes), r1 = Mask(16, false, lanes);
    auto channel = [&](__m128i lo, __m128i hi) {
        lo = _mm_srai_epi32(_mm_add_epi32(lo, bias), 8);
        hi = _mm_srai_epi32(_mm_add_epi32(hi, bias), 8);
        const __m128i words = _mm_packs_epi32(lo, hi);
        return _mm_packus_epi16(words, words);   // 8 clipped bytes, twice
    };
    int64_t x = 0;
    for (; x + 8 <= width; x += 8, src += 16, dst += 24) {
        const __m128i s = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), normalise);
        // The low byte of each word holds a luma (Y0 or Y1), the high byte holds U or V.
        const __m128i y = _mm_and_si128(s, lowByte);
        const __m128i uv = _mm_sub_epi16(_mm_srli_epi16(s, 8), half);
        const __m128i d = _mm_shuffle_epi8(uv, dupD);
        const __m128i e = _mm_shuffle_epi8(uv, dupE);
        // Interleaving luma with a chroma term lets one madd give 298y + 516d (blue), 298y − 100d
        // (green, with −208e added from e0) or 298y + 409e (red) per pixel.
        const __m128i yd0 = _mm_unpacklo_epi16(y, d), yd1 = _mm_unpackhi_epi16(y, d);
        const __m128i ye0 = _mm_unpacklo_epi16(y, e), ye1 = _mm_unpackhi_epi16(y, e);
        const __m128i e0 = _mm_unpacklo_epi16(e, zero), e1 = _mm_unpackhi_epi16(e, zero);
        const __m128i b = channel(_mm_madd_epi16(yd0, kB), _mm_madd_epi16(yd1, kB));
        const __m128i g = channel(_mm_add_epi32(_mm_madd_epi16(yd0, kG), _mm_madd_epi16(e0, kGe)),
                                  _mm_add_epi32(_mm_madd_epi16(yd1, kG), _mm_madd_epi16(e1, kGe)));
        const __m128i r = channel(_mm_madd_epi16(ye0, kR), _mm_madd_epi16(ye1, kR));
        // Low 8 bytes are the blue values, high 8 the green, the lane order FromBg expects.
        const __m128i bgBytes = _mm_unpacklo_epi64(b, g);
        const __m128i out0 = _mm_or_si128(_mm_shuffle_epi8(bgBytes, bg0), _mm_shuffle_epi8(r, r0));
        const __m128i out1 = _mm_or_si128(_mm_shuffle_epi8(bgBytes, bg1), _mm_shuffle_epi8(r, r1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out0);
        // The remaining 8 of the 24 output bytes are stored with a 64-bit store.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), out1);
    }
    // Pixels done, a multiple of 8.
    return x;
}
#endif

using RowFunction = void (*)(const uint8_t*, uint8_t*, int64_t);

template <int Y0, int U, int Y1, int V>
void ScalarRow(const uint8_t* src, uint8_t* dst, int64_t width)
{
    ConvertPackedRowScalar(src, dst, width, PackedOrder{Y0, U, Y1, V});
}

#ifdef CAMLYN_PACKED_SSSE3
template <int Y0, int U, int Y1, int V>
void Ssse3Row(const uint8_t* src, uint8_t* dst, int64_t width)
{
    const int64_t done = Ssse3Rows<Y0, U, Y1, V>(src, dst, width);
    // The vector part used 2 source and 3 output bytes per pixel; done is even, so the scalar path
    // resumes on a pair boundary.
    ConvertPackedRowScalar(src + done * 2, dst + done * 3, width - done, PackedOrder{Y0, U, Y1, V});
}
#endif

template <int Y0, int U, int Y1, int V>
RowFunction Pick()
{
#ifdef CAMLYN_PACKED_SSSE3
    // A run-time check, so the SSSE3 code runs only on processors that have it.
    if (__builtin_cpu_supports("ssse3"))
        return &Ssse3Row<Y0, U, Y1, V>;
#endif
    return &ScalarRow<Y0, U, Y1, V>;
}

} // namespace

void ConvertPackedRowScalar(const uint8_t* src, uint8_t* dst, int64_t width, PackedOrder order)
{
    for (int64_t x = 0; x < width; x += 2, src += 4, dst += 6)
        PairToBgr(src[order.y0], src[order.y1], src[order.u], src[order.v], dst, x + 1 < width);
}

void ConvertPackedRow(const uint8_t* src, uint8_t* dst, int64_t width, PackedOrder order)
{
    // Initialised once each, on the first call.
    static const RowFunction yuyv = Pick<0, 1, 2, 3>();
    static const RowFunction uyvy = Pick<1, 0, 3, 2>();
    static const RowFunction vyuy = Pick<1, 2, 3, 0>();
    static const RowFunction yvyu = Pick<0, 3, 2, 1>();
    // Example: order {1, 0, 3, 2} gives 1000 + 0 + 30 + 2 = 1032; YUYV gives 123.
    const int key = order.y0 * 1000 + order.u * 100 + order.y1 * 10 + order.v;
    switch (key) {
    case 123:
        return yuyv(src, dst, width);
    case 1032:
        return uyvy(src, dst, width);
    case 1230:
        return vyuy(src, dst, width);
    case 321:
        return yvyu(src, dst, width);
    default:
        // Any other order is converted in scalar code with its positions read at run time.
        return ConvertPackedRowScalar(src, dst, width, order);
    }
}

} // namespace camlyn
