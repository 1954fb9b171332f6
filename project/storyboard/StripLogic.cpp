/*
 * Turns the strip's pixel coordinates and scroll position into item indexes and back. slotOf and
 * lastPageFirst serve the hit, drag and scroll rules, and each scroll rule takes a StripState and
 * returns a new firstIndex for the widget to store. Slots lie from x 0 at one pitch per slot.
 */
#include "StripLogic.h"

#include <algorithm>

namespace camlyn {

namespace {

// A slot number from an x measured in pitches: a remainder past the frame (or any
// remainder, for drags) belongs to the next slot.
int slotOf(int value, int pitch, int threshold)
{
    if (pitch <= 0 || value < 0)
        return 0;
    // Example with pitch 99 and frame 86: x 90 is slot 0 with remainder 90, above 86, so 1 for a
    // hit test; with threshold 0 any remainder counts, so a drag at x 10 is slot 1 and x 0 is slot
    // 0.
    return value / pitch + (value % pitch > threshold ? 1 : 0);
}

int lastPageFirst(const StripState& s)
{
    // Example: 10 items, 4 slots: the last page starts at 7 and shows 7 to 10.
    return std::max(1, s.count - s.slotCount + 1);
}

} // namespace

int SlotsForWidth(int clientWidth, int frameWidth)
{
    if (clientWidth <= 0 || frameWidth + 11 <= 0)
        return 0;
    // The per-frame width here is frameWidth + 11, not the geometry's pitch.
    return clientWidth / (frameWidth + 11);
}

StripRect SlotRect(const StripGeometry& g, int slot, int slotCount)
{
    if (slot < 1 || slot > slotCount)
        return {};
    return {(slot - 1) * g.pitch(), 0, g.frameWidth, g.frameHeight};
}

int HitTest(const StripGeometry& g, const StripState& s, int x, int y)
{
    int slot = slotOf(x, g.pitch(), g.frameWidth);   // 0-based: the item firstIndex + slot
    int index = s.firstIndex + slot;
    if (index < 1 || index > s.count)
        return 0;
    // A point counted for the next slot through a gap remainder lies left of that slot's
    // rectangle, so it misses and gives 0.
    if (!SlotRect(g, slot + 1, s.slotCount).contains(x, y))
        return 0;
    return index;
}

int DragSlot(const StripGeometry& g, int x)
{
    return slotOf(x, g.pitch(), 0);
}

bool DragOverAccepts(const StripGeometry& g, const StripState& s, const StripRect& dragRect, int x)
{
    // Within one gap of the dragged frame the drop would leave the item where it is.
    if (x > dragRect.left - g.gap && x < dragRect.right() + g.gap)
        return false;
    return DragSlot(g, x + g.gap) <= s.count;
}

int DropSlot(const StripGeometry& g, const StripRect& dragRect, int x)
{
    // Example with pitch 99 and gap 13: x 90, in the gap before the second frame, becomes 103 and
    // counts as slot 2; unshifted it would count as slot 1.
    int value = x < dragRect.left ? x + g.gap : x;
    // A drop at the very left edge still lands on the first slot, never "slot 0", which
    // would name no item and send the picture to the end of the strip.
    return std::max(1, DragSlot(g, value));
}

DropMove PlanDrop(const StripState& s, int from, int slot)
{
    DropMove move;
    move.firstIndex = s.firstIndex;
    int target = s.firstIndex + slot - 1;
    if (from < 1 || from > s.count || target == from)
        return move;
    move.moves = true;
    if (target > from)
        move.before = target + 1 <= s.count ? target + 1 : 0;   // behind the target item
    else
        move.before = std::max(1, target);                      // in front of it
    // A drop on the first slot makes the strip start at the dropped position.
    if (slot == 1)
        move.firstIndex = std::max(1, std::min(target, s.count));
    return move;
}

StripRect ThumbnailRect(const StripGeometry& g, const StripRect& slot, int thumbWidth, int thumbHeight)
{
    const int innerW = g.innerWidth(), innerH = g.innerHeight();
    // Thumbnails are measured against 80 x 60, the default inner size, and scaled to the actual
    // inner size.
    const int drawnW = innerW * thumbWidth / 80;
    const int drawnH = innerH * thumbHeight / 60;
    return {slot.left + 3 + (innerW - drawnW) / 2, slot.top + 3 + (innerH - drawnH) / 2, drawnW, drawnH};
}

int ClampFirst(const StripState& s)
{
    if (s.slotCount >= s.count)
        return 1;
    if (s.lastVisibleIndex() > s.count)
        return lastPageFirst(s);
    return std::max(1, s.firstIndex);
}

int ScrollToShowNew(const StripState& s)
{
    const int c = s.count;
    if (c == 1)
        return 1;
    // The new item is just past the last slot: scroll by one. Further past, the strip jumps to the
    // last page.
    if (c == s.slotCount + s.firstIndex)
        return s.firstIndex + 1;
    if (s.slotCount + s.firstIndex < c)
        return c - s.slotCount + 1;
    return s.firstIndex;
}

int ScrollBeforeRemovingSelected(const StripState& s, int selected)
{
    // The successor slides into the first slot by itself; only the last item, going from
    // the first slot, leaves the strip to show its predecessor.
    if (selected == s.firstIndex && selected == s.count && s.count > 1)
        return s.firstIndex - 1;
    return s.firstIndex;
}

int FirstAfterRemoval(int firstIndex, int removed)
{
    return removed >= 1 && removed < firstIndex ? firstIndex - 1 : firstIndex;
}

int MakeVisibleAfterSort(const StripState& s, int selectedBefore, int selectedAfter)
{
    if (selectedAfter < 1 || selectedAfter == selectedBefore || s.slotCount >= s.count)
        return s.firstIndex;
    // An item among the last slotCount - 1 cannot be first without empty slots, so the last page
    // is shown; any other item becomes the first slot.
    if (s.count - selectedAfter < s.slotCount - 1)
        return lastPageFirst(s);
    return selectedAfter;
}

std::optional<int> ScrollRight(const StripState& s)
{
    if (s.count >= s.firstIndex + s.slotCount)
        return s.firstIndex + 1;
    return std::nullopt;
}

std::optional<int> ScrollLeft(const StripState& s)
{
    if (s.firstIndex > 1)
        return s.firstIndex - 1;
    return std::nullopt;
}

bool PreviousButtonEnabled(const StripState& s)
{
    return s.firstIndex > 1;
}

bool NextButtonEnabled(const StripState& s)
{
    return s.lastVisibleIndex() < s.count;
}

std::optional<KeyMove> NavigateKey(const StripState& s, int selected, StripKey key)
{
    if (s.count < 1 || selected < 1 || selected > s.count || s.slotCount < 1)
        return std::nullopt;
    KeyMove m{selected, s.firstIndex};
    const int lastVisible = std::min(s.lastVisibleIndex(), s.count);
    switch (key) {
    case StripKey::PageUp:
        if (selected == 1)
            return std::nullopt;
        // PageUp from the first slot moves back a whole page, never before item 1, and selects the
        // new first item.
        if (selected == s.firstIndex)
            m.firstIndex = s.firstIndex - 1 < s.slotCount ? 1 : s.firstIndex - s.slotCount;
        m.selected = m.firstIndex;
        break;
    case StripKey::PageDown:
        if (selected == s.count)
            return std::nullopt;
        if (selected == s.lastVisibleIndex()) {
            // At the right edge PageDown moves a whole page when enough items follow, otherwise to
            // the last page with the last item selected.
            if (s.count - selected > s.slotCount) {
                m.firstIndex = s.firstIndex + s.slotCount;
                m.selected = selected + s.slotCount;
            } else {
                m.firstIndex = lastPageFirst(s);
                m.selected = s.count;
            }
        } else {
            m.selected = lastVisible;
        }
        break;
    case StripKey::Home:
        m.selected = 1;
        // Home and End reposition the strip only when the items at least fill it.
        if (s.count >= s.slotCount)
            m.firstIndex = 1;
        break;
    case StripKey::End:
        m.selected = s.count;
        if (s.count >= s.slotCount)
            m.firstIndex = lastPageFirst(s);
        break;
    case StripKey::Previous:
        if (selected == 1)
            return std::nullopt;
        m.selected = selected - 1;
        // Brought into view wherever the strip stood, not only from the first slot.
        if (m.selected < s.firstIndex)
            m.firstIndex = m.selected;
        break;
    case StripKey::Next:
        if (selected == s.count)
            return std::nullopt;
        m.selected = selected + 1;
        // Next past the right edge brings the new item into the last slot.
        if (m.selected > s.lastVisibleIndex())
            m.firstIndex = m.selected - s.slotCount + 1;
        break;
    }
    // A key that changes neither selection nor position reports nothing to do.
    if (m.selected == selected && m.firstIndex == s.firstIndex)
        return std::nullopt;
    return m;
}

} // namespace camlyn
