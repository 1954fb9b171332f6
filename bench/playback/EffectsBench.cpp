// Frames per second of each transition at 1920 x 1080, rendered into a bottom-up destination
// as the slide-show window does. Compare with bench/playback/xfade.sh, which times ffmpeg's
// xfade filter on pictures of the same size.

#include "project/effects/TransitionEffect.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

std::vector<uint8_t> Picture(int seed)
{
    std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = uint8_t(i * 7 + seed);
        p[i + 1] = uint8_t(i / 4096 + seed);
        p[i + 2] = uint8_t(seed * 3);
        p[i + 3] = 0;
    }
    return p;
}

void BM_Effect(benchmark::State& state)
{
    static const std::vector<uint8_t> from = Picture(10), to = Picture(200);
    std::vector<uint8_t> dest(from.size());
    auto effect = camlyn::CreateTransitionEffect(int(state.range(0)));
    state.SetLabel(effect->Name());
    const ptrdiff_t stride = ptrdiff_t(kWidth) * 4;
    const camlyn::ConstPixelPlane a{from.data() + (kHeight - 1) * stride, -stride};
    const camlyn::ConstPixelPlane b{to.data() + (kHeight - 1) * stride, -stride};
    const camlyn::PixelPlane out{dest.data(), stride};
    double progress = 0.01;
    for (auto _ : state) {
        effect->Render(a, b, kWidth, kHeight, progress, out);
        benchmark::DoNotOptimize(dest.data());
        progress = progress >= 0.98 ? 0.01 : progress + 0.013;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Effect)->DenseRange(0, camlyn::kTransitionEffectCount - 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
