#pragma once
// Factories of the effect classes, one per family; CreateTransitionEffect numbers them.

#include "project/effects/TransitionEffect.h"

#include <memory>

namespace camlyn::effects {

std::unique_ptr<ITransitionEffect> MakeCrossFade();
std::unique_ptr<ITransitionEffect> MakeFadeViaBlack();
std::unique_ptr<ITransitionEffect> MakeWipe(int direction);       // 0 right, 1 left, 2 down, 3 up
std::unique_ptr<ITransitionEffect> MakePush(int direction);       // 0 left, 1 right, 2 up, 3 down
std::unique_ptr<ITransitionEffect> MakeBarnDoors(int vertical);   // 0 sideways, 1 up and down
std::unique_ptr<ITransitionEffect> MakeIris();
std::unique_ptr<ITransitionEffect> MakeBox();
std::unique_ptr<ITransitionEffect> MakeBlinds(int vertical);
std::unique_ptr<ITransitionEffect> MakeCheckerboard();
std::unique_ptr<ITransitionEffect> MakeDissolve();
std::unique_ptr<ITransitionEffect> MakeClock();
std::unique_ptr<ITransitionEffect> MakeZoom();

} // namespace camlyn::effects
