/*
 * Tests the storyboard strip's pure arithmetic: hit testing, planning drag-and-drop, keyboard
 * navigation, scrolling, and slot and thumbnail placement. Each StripState is written as {first
 * visible index, slot count, item count}. Items and slots are counted from 1, and a result of 0
 * means no item. Drops are checked by replaying each planned DropMove on a string of one-letter
 * items, so a whole reorder is compared in one string.
 */
#include "project/storyboard/StripLogic.h"

#include <gtest/gtest.h>

#include <string>

using namespace camlyn;

namespace {

// Frames 90 wide with 13-pixel gaps: the pitch is 103.
const StripGeometry kGeometry{90, 66, 13};

// Applies a planned drop to a strip of letters (index 1 is the first letter).
std::string applyDrop(std::string items, int from, const DropMove& move)
{
    // No move planned: the strip stays as it was.
    if (!move.moves)
        return items;
    char moved = items[from - 1];
    // move.before is the item, counted from 1, that the dragged one goes in front of; 0 means the
    // end. Its letter is read before the erase because erasing shifts the indices.
    char before = move.before ? items[move.before - 1] : 0;
    items.erase(from - 1, 1);
    // Found by letter, so every letter in a test strip must be unique, with case counting.
    size_t at = before ? items.find(before) : items.size();
    items.insert(at, 1, moved);
    return items;
}

// Frame n covers x from (n - 1) * 103 to (n - 1) * 103 + 89 and y from 0 to 65. The gap after
// frame 1 (x = 90 and x = 100) and y = 70 hit nothing. A slot past the item count or past the slot
// count also gives 0. With the strip scrolled to 3, the first frame is item 3.
TEST(StripLogic, HitTestCountsGapsForTheNextFrame)
{
    struct Row { const char* name; StripState state; int x, y; int expected; };
    const Row rows[] = {
        {"in the gap after frame 1", {1, 5, 5}, 100, 10, 0},
        {"inside frame 1", {1, 5, 5}, 10, 10, 1},
        {"inside frame 2", {1, 5, 5}, 110, 10, 2},
        {"right edge of frame 1", {1, 5, 5}, 90, 10, 0},
        {"below the frames", {1, 5, 5}, 10, 70, 0},
        {"past the last item", {1, 5, 2}, 220, 10, 0},
        {"strip scrolled", {3, 5, 9}, 10, 10, 3},
        {"past the slots", {1, 2, 9}, 220, 10, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(HitTest(kGeometry, r.state, r.x, r.y), r.expected) << r.name;
}

// Each row drops one item of ABCDE, or of ABcdEF for the six-item strip. Dropping onto an earlier
// item puts the dragged one in front of it, and onto a later item puts it behind. Dropping past
// the last item moves it to the end, and onto its own slot changes nothing. For example, x = 330
// lies in slot 4 (309 to 398), which holds D, so B lands behind D: ACDBE. In every row the plan
// keeps the state's own first index.
TEST(StripLogic, DropsMoveTheDraggedItem)
{
    struct Row {
        const char* name;
        StripState state;
        int from;        // index of the dragged item
        int dragSlot;    // where the drag started
        int x;           // where it was dropped
        std::string after;
        int firstIndex;
    };
    const Row rows[] = {
        {"third of five onto slot 1", {1, 5, 5}, 3, 3, 40, "CABDE", 1},
        {"onto its own slot", {1, 5, 5}, 3, 3, 230, "ABCDE", 1},
        {"B onto D goes behind D", {1, 5, 5}, 2, 2, 330, "ACDBE", 1},
        {"past the last item", {1, 7, 5}, 2, 2, 600, "ACDEB", 1},
        {"scrolled strip, onto slot 1", {3, 3, 6}, 5, 3, 40, "ABEcdF", 3},
        {"own first slot, left edge", {3, 3, 6}, 3, 1, 0, "ABcdEF", 3},
        {"first item dragged behind the second", {1, 3, 5}, 1, 1, 130, "BACDE", 1},
    };
    for (const Row& r : rows) {
        std::string items = r.state.count == 6 ? "ABcdEF" : "ABCDE";
        // The dragged item's frame goes to DropSlot together with the drop x.
        StripRect dragRect = SlotRect(kGeometry, r.dragSlot, r.state.slotCount);
        int slot = DropSlot(kGeometry, dragRect, r.x);
        DropMove move = PlanDrop(r.state, r.from, slot);
        EXPECT_EQ(applyDrop(items, r.from, move), r.after) << r.name;
        EXPECT_EQ(move.firstIndex, r.firstIndex) << r.name;
    }
}

TEST(StripLogic, DropAfterRemovalsBeforeTheStrip)
{
    // Eight items shown from the fourth; the second goes away, so "D" is now first.
    std::string items = "ABCDEFGH";
    StripState s{4, 3, 8};
    items.erase(1, 1);
    s.count = 7;
    // The removed item, 2, lies before the first shown, 4, so the first index drops to 3 and still
    // shows D.
    s.firstIndex = FirstAfterRemoval(s.firstIndex, 2);
    ASSERT_EQ(s.firstIndex, 3);
    EXPECT_EQ(items[s.firstIndex - 1], 'D');
    // "F" in slot 3 dropped onto slot 1 becomes the first item shown.
    StripRect dragRect = SlotRect(kGeometry, 3, s.slotCount);
    // F is item 5, shown in slot 3 of a strip that starts at 3. x = 40 is in slot 1, which holds
    // D, so F goes in front of D and the plan's first index points at F.
    DropMove move = PlanDrop(s, 5, DropSlot(kGeometry, dragRect, 40));
    items = applyDrop(items, 5, move);
    EXPECT_EQ(items, "ACFDEGH");
    EXPECT_EQ(items[move.firstIndex - 1], 'F');
    // Removing the first shown item (3) or one after it (7) leaves the first index at 3.
    EXPECT_EQ(FirstAfterRemoval(3, 3), 3);
    EXPECT_EQ(FirstAfterRemoval(3, 7), 3);
}

TEST(StripLogic, DragOverStaysOffItsOwnSlotAndThePastEnd)
{
    StripState s{1, 7, 5};
    StripRect dragRect = SlotRect(kGeometry, 2, s.slotCount);   // 103..193
    // x = 150 is inside the dragged item's own slot and x = 91 is in the gap after slot 1; both
    // are refused.
    EXPECT_FALSE(DragOverAccepts(kGeometry, s, dragRect, 150));
    EXPECT_FALSE(DragOverAccepts(kGeometry, s, dragRect, 91));
    EXPECT_TRUE(DragOverAccepts(kGeometry, s, dragRect, 40));
    // x = 420 falls in slot 5, the last item. x = 640, in slot 7, lies past the five items and is
    // refused.
    EXPECT_TRUE(DragOverAccepts(kGeometry, s, dragRect, 420));
    EXPECT_FALSE(DragOverAccepts(kGeometry, s, dragRect, 640));
}

// PageUp and PageDown first jump to the first or last slot of the strip, and only from there by a
// page. With 4 slots from first 1, PageDown on item 4 selects 8 and scrolls to 5, so 8 sits in the
// last slot. End selects the last item and scrolls to count - slots + 1, which is 7 of 10; with
// fewer items than slots the first index stays 1. With no selection (0) nothing moves.
TEST(StripLogic, NavigationKeys)
{
    struct Row {
        const char* name;
        StripState state;
        int selected;
        StripKey key;
        bool moves;
        int newSelected, newFirst;
    };
    const Row rows[] = {
        {"PageUp on the first item", {1, 4, 10}, 1, StripKey::PageUp, false, 0, 0},
        {"PageUp from the first slot", {5, 4, 10}, 5, StripKey::PageUp, true, 1, 1},
        {"PageUp with less than a page before", {3, 4, 10}, 3, StripKey::PageUp, true, 1, 1},
        {"PageUp inside the strip", {5, 4, 10}, 7, StripKey::PageUp, true, 5, 5},
        {"PageDown on the last item", {7, 4, 10}, 10, StripKey::PageDown, false, 0, 0},
        {"PageDown from the last slot", {1, 4, 10}, 4, StripKey::PageDown, true, 8, 5},
        {"PageDown to the last page", {5, 4, 10}, 8, StripKey::PageDown, true, 10, 7},
        {"PageDown inside the strip", {1, 4, 10}, 2, StripKey::PageDown, true, 4, 1},
        {"Home", {5, 4, 10}, 7, StripKey::Home, true, 1, 1},
        {"End", {1, 4, 10}, 2, StripKey::End, true, 10, 7},
        {"Left from the first slot", {5, 4, 10}, 5, StripKey::Previous, true, 4, 4},
        {"Left on the first item", {1, 4, 10}, 1, StripKey::Previous, false, 0, 0},
        {"Right from the last slot", {1, 4, 10}, 4, StripKey::Next, true, 5, 2},
        {"Right on the last item", {7, 4, 10}, 10, StripKey::Next, false, 0, 0},
        {"End, fewer items than slots", {1, 4, 3}, 1, StripKey::End, true, 3, 1},
        {"Home, fewer items than slots", {1, 4, 3}, 3, StripKey::Home, true, 1, 1},
        {"PageDown, fewer items than slots", {1, 4, 3}, 1, StripKey::PageDown, true, 3, 1},
        {"PageUp, fewer items than slots", {1, 4, 3}, 3, StripKey::PageUp, true, 1, 1},
        {"Right on the last, fewer than slots", {1, 4, 3}, 3, StripKey::Next, false, 0, 0},
        {"nothing selected", {1, 4, 3}, 0, StripKey::Next, false, 0, 0},
    };
    for (const Row& r : rows) {
        auto m = NavigateKey(r.state, r.selected, r.key);
        ASSERT_EQ(m.has_value(), r.moves) << r.name;
        if (m) {
            EXPECT_EQ(m->selected, r.newSelected) << r.name;
            EXPECT_EQ(m->firstIndex, r.newFirst) << r.name;
        }
    }
}

// ClampFirst pulls the first index back so no slot is left empty after the last item. With 4 slots
// and 6 items, 5 becomes 6 - 4 + 1 = 3, and when all items fit it becomes 1. ScrollToShowNew keeps
// the first index while the last item is on screen. Otherwise it scrolls the last item into the
// last slot, 10 - 4 + 1 = 7; an empty list keeps 4.
TEST(StripLogic, ScrollRules)
{
    struct Row { const char* name; StripState state; int clamp, showNew; };
    const Row rows[] = {
        {"more slots than items", {3, 7, 5}, 1, 3},
        {"empty slots at the end", {5, 4, 6}, 3, 5},
        {"full strip", {2, 4, 10}, 2, 7},
        {"empty list", {4, 4, 0}, 1, 4},
        {"first new item", {1, 4, 1}, 1, 1},
        {"one past the strip", {1, 4, 5}, 1, 2},
        {"inside the strip", {1, 4, 3}, 1, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ClampFirst(r.state), r.clamp) << r.name;
        EXPECT_EQ(ScrollToShowNew(r.state), r.showNew) << r.name;
    }
    // Removing the selected last item from the first slot shows its predecessor.
    EXPECT_EQ(ScrollBeforeRemovingSelected({5, 4, 5}, 5), 4);
    EXPECT_EQ(ScrollBeforeRemovingSelected({3, 4, 6}, 3), 3);
    EXPECT_EQ(ScrollBeforeRemovingSelected({1, 4, 1}, 1), 1);
    EXPECT_EQ(ScrollBeforeRemovingSelected({3, 4, 6}, 4), 3);
    // Arrow buttons.
    EXPECT_EQ(ScrollRight({1, 4, 5}), 2);
    EXPECT_FALSE(ScrollRight({2, 4, 5}));
    EXPECT_FALSE(ScrollLeft({1, 4, 5}));
    EXPECT_EQ(ScrollLeft({2, 4, 5}), 1);
    EXPECT_TRUE(NextButtonEnabled({1, 4, 5}));
    EXPECT_FALSE(NextButtonEnabled({2, 4, 5}));
    EXPECT_FALSE(PreviousButtonEnabled({1, 4, 5}));
    EXPECT_TRUE(PreviousButtonEnabled({2, 4, 5}));
}

// If the selection keeps its place the first index is kept, and if all items fit it is 1.
// Otherwise a selection moved to 9 of 10 shows the last page, starting at 7, and one moved to 5
// becomes the first shown.
TEST(StripLogic, SortMakesTheSelectionVisible)
{
    struct Row { const char* name; StripState state; int before, after, expected; };
    const Row rows[] = {
        {"selection kept its place", {3, 4, 10}, 2, 2, 3},
        {"all items fit", {1, 12, 10}, 2, 9, 1},
        {"near the end: last page", {1, 4, 10}, 2, 9, 7},
        {"elsewhere: it becomes first", {1, 4, 10}, 2, 5, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MakeVisibleAfterSort(r.state, r.before, r.after), r.expected) << r.name;
}

TEST(StripLogic, SlotsAndThumbnailPlacement)
{
    // The expected counts follow steps of 97 pixels: 679 = 7 * 97 gives seven slots and 678 only
    // six.
    EXPECT_EQ(SlotsForWidth(700, 86), 7);
    EXPECT_EQ(SlotsForWidth(678, 86), 6);
    EXPECT_EQ(SlotsForWidth(679, 86), 7);
    // Slots run from 1 to slotCount, so slot 0 and slot 6 of 5 give an empty rectangle.
    EXPECT_TRUE(SlotRect(kGeometry, 0, 5).isEmpty());
    EXPECT_TRUE(SlotRect(kGeometry, 6, 5).isEmpty());
    // Rectangles are left, top, width, height; slot 2 starts one pitch, 103, in.
    EXPECT_EQ(SlotRect(kGeometry, 2, 5), (StripRect{103, 0, 90, 66}));
    // An 86 x 66 frame has an 80 x 60 inner area: a 45 x 60 thumbnail stands centred.
    StripGeometry frame{86, 66, 13};
    StripRect slot = SlotRect(frame, 1, 3);
    // A 45-wide thumbnail is centred in the 80-wide inner area at 3 + (80 - 45) / 2 = 20, dropping
    // the half pixel. An 80 x 40 one is centred vertically at 3 + 10 = 13.
    EXPECT_EQ(ThumbnailRect(frame, slot, 80, 60), (StripRect{3, 3, 80, 60}));
    EXPECT_EQ(ThumbnailRect(frame, slot, 45, 60), (StripRect{20, 3, 45, 60}));
    EXPECT_EQ(ThumbnailRect(frame, slot, 80, 40), (StripRect{3, 13, 80, 40}));
}

} // namespace
