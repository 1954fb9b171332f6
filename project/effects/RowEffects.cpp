// The effects that are made of whole runs of pixels taken from one picture or the other:
// every row is at most a few memcpy calls, so they run at memory speed.

#include "project/effects/EffectRows.h"
#include "project/effects/EffectsInternal.h"

#include <cmath>

namespace camlyn::effects {

namespace {

class Wipe final : public ITransitionEffect {
public:
    explicit Wipe(int direction) : m_direction(direction) {}
    const char* Name() const override { return "wipe"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const bool sideways = m_direction < 2;
        const int span = sideways ? width : height;
        // The column or row where to ends: p 0.3 over a width of 200 gives 60. Direction 0 puts to
        // on [0, edge) and direction 1 on [width − edge, width).
        const int edge = ClampInt(int(p * span), 0, span);
        for (int y = 0; y < height; ++y) {
            if (m_direction == 0) {
                SplitRow(from, to, dest, y, width, 0, edge);
            } else if (m_direction == 1) {
                SplitRow(from, to, dest, y, width, width - edge, width);
            } else {
                // Direction 2 covers rows from the top downwards and direction 3 from the bottom
                // upwards, so each row is a single copy from one picture.
                const bool covered = m_direction == 2 ? y < edge : y >= height - edge;
                CopyRun(covered ? to : from, y, dest, y, 0, width);
            }
        }
    }

private:
    int m_direction;
};

// The new picture pushes the old one out of the screen.
class Push final : public ITransitionEffect {
public:
    explicit Push(int direction) : m_direction(direction) {}
    const char* Name() const override { return "push"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        if (m_direction < 2) {
            // Both pictures slide sideways by off columns. Example: width 100 at p 0.25 gives off
            // 25.
            const int off = ClampInt(int(p * width), 0, width);
            for (int y = 0; y < height; ++y) {
                if (m_direction == 0) {   // moving left: "to" comes in at the right
                    // from columns 25..99 land at 0..74 and to columns 0..24 fill 75..99, so the
                    // two runs always tile the row.
                    MoveRun(from, y, off, dest, y, 0, width - off);
                    MoveRun(to, y, 0, dest, y, width - off, off);
                } else {
                    // The mirror case: the last off columns of to come in at the left while from
                    // shifts right by off.
                    MoveRun(to, y, width - off, dest, y, 0, off);
                    MoveRun(from, y, 0, dest, y, off, width - off);
                }
            }
            return;
        }
        const int off = ClampInt(int(p * height), 0, height);
        for (int y = 0; y < height; ++y) {
            // Direction 2 fills the upper height − off rows from from row y + off and the rows
            // below them with to rows 0..off − 1. Direction 3 puts to's last off rows on top and
            // shifts from down by off.
            if (m_direction == 2)   // moving up: "to" comes in at the bottom
                y < height - off ? MoveRun(from, y + off, 0, dest, y, 0, width)
                                 : MoveRun(to, y - (height - off), 0, dest, y, 0, width);
            else
                y < off ? MoveRun(to, y + height - off, 0, dest, y, 0, width)
                        : MoveRun(from, y - off, 0, dest, y, 0, width);
        }
    }

private:
    int m_direction;
};

class BarnDoors final : public ITransitionEffect {
public:
    explicit BarnDoors(int vertical) : m_vertical(vertical != 0) {}
    const char* Name() const override { return "barn doors"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const int span = m_vertical ? height : width;
        // Each door's width is half of the span not yet open, floored. Example: width 100 at p 0.4
        // gives 30, so to shows on [30, 70). When the doors meet, both SplitRow and the row test
        // give an empty middle.
        const int closed = ClampInt(int(std::floor(span * (1.0 - p) / 2.0)), 0, span / 2 + 1);
        for (int y = 0; y < height; ++y) {
            if (m_vertical)
                CopyRun(y >= closed && y < height - closed ? to : from, y, dest, y, 0, width);
            else
                SplitRow(from, to, dest, y, width, closed, width - closed);
        }
    }

private:
    bool m_vertical;
};

class Box final : public ITransitionEffect {
public:
    const char* Name() const override { return "box"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        // The rectangle's margins: p 0.5 on 200 × 100 gives x0 50 and y0 25, so to covers columns
        // [50, 150) of rows [25, 75).
        const int x0 = int(std::floor(width * (1.0 - p) / 2.0));
        const int y0 = int(std::floor(height * (1.0 - p) / 2.0));
        for (int y = 0; y < height; ++y) {
            if (y >= y0 && y < height - y0)
                SplitRow(from, to, dest, y, width, x0, width - x0);
            else
                CopyRun(from, y, dest, y, 0, width);
        }
    }
};

class Iris final : public ITransitionEffect {
public:
    const char* Name() const override { return "iris"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const double cx = width / 2.0, cy = height / 2.0;
        // The radius reaches the half-diagonal as p reaches 1, so the circle has just covered the
        // corners when the effect ends.
        const double radius = p * std::sqrt(cx * cx + cy * cy);
        for (int y = 0; y < height; ++y) {
            const double dy = y + 0.5 - cy;
            // The squared half-chord at the centre of this row; zero or less means the row misses
            // the circle.
            const double inside = radius * radius - dy * dy;
            if (inside <= 0.0) {
                CopyRun(from, y, dest, y, 0, width);
                continue;
            }
            const double half = std::sqrt(inside);
            // The chord's ends are rounded to columns. Example: 200 × 100 at p 0.5 gives a radius
            // of about 55.9, and row 49 shows to on [44, 156).
            SplitRow(from, to, dest, y, width, int(std::floor(cx - half + 0.5)), int(std::floor(cx + half + 0.5)));
        }
    }
};

class Blinds final : public ITransitionEffect {
public:
    explicit Blinds(int vertical) : m_vertical(vertical != 0) {}
    const char* Name() const override { return "blinds"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        const int span = m_vertical ? width : height;
        // The band size is the span divided by kBands, rounded up and at least 1. Example: height
        // 95 gives bands of 10, and the last band is rows 90..94.
        const int band = std::max(1, (span + kBands - 1) / kBands);
        // Each band opens from its start; p 0.35 with bands of 10 opens 3 rows or columns per
        // band.
        const int open = ClampInt(int(p * band), 0, band);
        for (int y = 0; y < height; ++y) {
            if (!m_vertical) {
                // A row shows to when its offset inside its band is below open: rows 0..2, 10..12
                // and so on in the example.
                CopyRun(y % band < open ? to : from, y, dest, y, 0, width);
                continue;
            }
            // Walks the row band by band. to fills the first open columns of each band and from
            // the rest, and end clips the last band at the width.
            for (int x = 0; x < width; x += band) {
                const int end = std::min(width, x + band);
                const int split = std::min(end, x + open);
                CopyRun(to, y, dest, y, x, split);
                CopyRun(from, y, dest, y, split, end);
            }
        }
    }

private:
    static constexpr int kBands = 10;
    bool m_vertical;
};

// Cells of an 8 x 8 board fill from the left, the black squares first, then the white.
class Checkerboard final : public ITransitionEffect {
public:
    const char* Name() const override { return "checkerboard"; }

protected:
    void RenderBetween(ConstPixelPlane from, ConstPixelPlane to, int width, int height, double p,
                       PixelPlane dest) override
    {
        // The cell size rounds up, so at most kCells cells cover each side and the last ones may
        // be smaller.
        const int cellW = std::max(1, (width + kCells - 1) / kCells);
        const int cellH = std::max(1, (height + kCells - 1) / kCells);
        // The two halves of progress each run a full opening: first goes 0..1 over p 0..0.5 and
        // second over p 0.5..1. Example: p 0.75 gives first 1 and second 0.5.
        const double first = std::min(1.0, 2.0 * p), second = std::max(0.0, 2.0 * p - 1.0);
        const int openFirst = ClampInt(int(first * cellW), 0, cellW);
        const int openSecond = ClampInt(int(second * cellW), 0, cellW);
        for (int y = 0; y < height; ++y) {
            const int row = y / cellH;
            for (int x = 0, col = 0; x < width; x += cellW, ++col) {
                const int end = std::min(width, x + cellW);
                // Cells where row + col is even open during the first half and the others during
                // the second, each from its left edge.
                const int split = std::min(end, x + (((row + col) & 1) ? openSecond : openFirst));
                CopyRun(to, y, dest, y, x, split);
                CopyRun(from, y, dest, y, split, end);
            }
        }
    }

private:
    static constexpr int kCells = 8;
};

} // namespace

std::unique_ptr<ITransitionEffect> MakeWipe(int direction) { return std::make_unique<Wipe>(direction); }
std::unique_ptr<ITransitionEffect> MakePush(int direction) { return std::make_unique<Push>(direction); }
std::unique_ptr<ITransitionEffect> MakeBarnDoors(int vertical) { return std::make_unique<BarnDoors>(vertical); }
std::unique_ptr<ITransitionEffect> MakeIris() { return std::make_unique<Iris>(); }
std::unique_ptr<ITransitionEffect> MakeBox() { return std::make_unique<Box>(); }
std::unique_ptr<ITransitionEffect> MakeBlinds(int vertical) { return std::make_unique<Blinds>(vertical); }
std::unique_ptr<ITransitionEffect> MakeCheckerboard() { return std::make_unique<Checkerboard>(); }

} // namespace camlyn::effects
