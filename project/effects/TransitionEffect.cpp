/*
 * Render checks its arguments, clamps progress and draws the two ends itself, so each effect's
 * RenderBetween sees only frames strictly inside the transition. CreateTransitionEffect maps an
 * index to a factory and subtracts each family's first index to get its direction, so index 8
 * gives MakePush(2).
 */
#include "project/effects/TransitionEffect.h"

#include "project/effects/EffectRows.h"
#include "project/effects/EffectsInternal.h"

#include <cmath>

namespace camlyn {

void ITransitionEffect::Render(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double progress,
                               PixelPlane dest)
{
    if (width < 1 || height < 1 || !from.top || !to.top || !dest.top)
        return;
    // NaN fails every comparison, so it lands on 0 here.
    double p = progress > 0.0 ? progress : 0.0;
    if (p > 1.0)
        p = 1.0;
    // The ends are plain row copies of one picture, which makes 0 and 1 exact for every effect.
    // For example, p −0.2 copies from and p 1.7 copies to.
    if (p == 0.0 || p == 1.0) {
        const ConstPixelPlane& src = p == 0.0 ? from : to;
        for (int y = 0; y < height; ++y)
            effects::CopyRun(src, y, dest, y, 0, width);
        return;
    }
    RenderBetween(from, to, width, height, p, dest);
}

std::unique_ptr<ITransitionEffect> CreateTransitionEffect(int index)
{
    using namespace effects;
    switch (index) {
    case 0: return MakeCrossFade();
    case 1: return MakeFadeViaBlack();
    case 2: case 3: case 4: case 5: return MakeWipe(index - 2);
    case 6: case 7: case 8: case 9: return MakePush(index - 6);
    case 10: case 11: return MakeBarnDoors(index - 10);
    case 12: return MakeIris();
    case 13: return MakeBox();
    case 14: case 15: return MakeBlinds(index - 14);
    case 16: return MakeCheckerboard();
    case 17: return MakeDissolve();
    case 18: return MakeClock();
    case 19: return MakeZoom();
    default: return nullptr;
    }
}

} // namespace camlyn
