#pragma once
// The arithmetic of the storyboard strip, kept apart from its widget: slot rectangles, hit
// tests, drop targets, key navigation and the scroll rules. Everything works on 1-based
// item indexes and the index of the leftmost slot (firstIndex); the strip keeps no item
// pointer, so a removal or a move can never leave it pointing at a freed or wrong item.
// Pure functions, any thread.

#include <optional>

namespace camlyn {

struct StripGeometry {
    int frameWidth = 86;     // the frame picture's size
    int frameHeight = 66;
    int gap = 13;            // between two frames
    int pitch() const { return frameWidth + gap; }
    int innerWidth() const { return frameWidth - 6; }
    int innerHeight() const { return frameHeight - 6; }
};

struct StripRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return left + width; }   // exclusive
    int bottom() const { return top + height; }  // exclusive
    bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    bool operator==(const StripRect&) const = default;
};

// What the strip shows: its first index, its slot count and the number of items.
struct StripState {
    int firstIndex = 1;
    int slotCount = 0;
    int count = 0;
    int lastVisibleIndex() const { return firstIndex + slotCount - 1; }
};

// Frames that fit a client width: a frame plus 11 pixels each.
int SlotsForWidth(int clientWidth, int frameWidth);
// Slot `slot` (1-based) of `slotCount`; empty outside 1..slotCount.
StripRect SlotRect(const StripGeometry& g, int slot, int slotCount);
// The item index under (x, y), 0 when the point is in a gap, below the frames or past the
// last item. A point in a gap counts for the next frame, whose rectangle it then misses.
int HitTest(const StripGeometry& g, const StripState& s, int x, int y);
// The slot number (1-based) of a point's x, the way a drag counts it.
int DragSlot(const StripGeometry& g, int x);
// Whether a drag over x may drop: not next to where it started, not past the items.
bool DragOverAccepts(const StripGeometry& g, const StripState& s, const StripRect& dragRect, int x);
// The slot number a drop at x lands on.
int DropSlot(const StripGeometry& g, const StripRect& dragRect, int x);

// Where a dropped item goes: the moved item's index `from` and the drop's slot. `before` is
// the index (counted before the move) of the item it goes in front of, 0 for the tail.
struct DropMove {
    bool moves = false;
    int before = 0;
    int firstIndex = 1;   // the strip's first index after the move
};
DropMove PlanDrop(const StripState& s, int from, int slot);

// The thumbnail's drawn rectangle inside a slot: scaled by inner / (80 x 60), centred in the
// slot inset by 3.
StripRect ThumbnailRect(const StripGeometry& g, const StripRect& slot, int thumbWidth, int thumbHeight);

// After a change of size or count: no empty slots at the end while items lie before.
int ClampFirst(const StripState& s);
// The loader's scroll after each new item (`count` = items that have a thumbnail).
int ScrollToShowNew(const StripState& s);
// Before the selected item `selected` is removed: keep the strip on a real item.
int ScrollBeforeRemovingSelected(const StripState& s, int selected);
// After an item at `removed` went away: a removal before the strip shifts it left.
int FirstAfterRemoval(int firstIndex, int removed);
// After a sort: make the selected item visible.
int MakeVisibleAfterSort(const StripState& s, int selectedBefore, int selectedAfter);
// Arrow buttons: one item each way; nullopt when the strip cannot move.
std::optional<int> ScrollRight(const StripState& s);
std::optional<int> ScrollLeft(const StripState& s);
bool PreviousButtonEnabled(const StripState& s);
bool NextButtonEnabled(const StripState& s);

enum class StripKey { PageUp, PageDown, Home, End, Previous, Next };
struct KeyMove {
    int selected = 0;
    int firstIndex = 1;
};
// The new selection and first index for a navigation key; nullopt when nothing moves.
std::optional<KeyMove> NavigateKey(const StripState& s, int selected, StripKey key);

} // namespace camlyn
