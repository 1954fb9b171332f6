// The edit history of one open picture: rendering positions, undo, redo, trimming and
// refused edits.

#include "viewer/history/OpenPicture.h"
#include "viewer/history/RenderStage.h"
#include "viewer/ops/PictureOps.h"

#include "../imaging/TestPictures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace camlyn;
using namespace camlyn::test;

namespace {

// 32-bit pixels whose three channels depend differently on x and y, so any turn or mirror changes
// the bytes; the uint8_t casts wrap on large pictures, for example x = 60 gives 300 + y, which
// wraps to 44 + y.
std::unique_ptr<CDibImage> Picture(int width = 40, int height = 30)
{
    return MakePicture(32, width, height, [&](int x, int y) {
        return Bgr{uint8_t(x * 5 + y), uint8_t(y * 8), uint8_t(x * 6 + 3)};
    });
}

std::unique_ptr<OpenPicture> Opened(int width = 40, int height = 30)
{
    return OpenPicture::FromPicture("/pictures/test.bmp", Picture(width, height));
}

// Counts the out-of-memory notices the picture sends, so a test can tell a refusal for lack of
// memory from any other refusal.
struct Counting : OpenPictureListener {
    int outOfMemory = 0;
    void OutOfMemory() override { ++outOfMemory; }
};

// Restores the system's memory figure after a test that fakes it.
struct FakeMemory {
    // The probe answers every memory query with the fixed figure until the destructor installs an
    // empty probe again, so each case's figure holds only for its own scope.
    explicit FakeMemory(int64_t bytes) { SetMemoryProbe([bytes] { return bytes; }); }
    ~FakeMemory() { SetMemoryProbe({}); }
};

} // namespace

TEST(RenderStageTest, QuarterTurnsMatchTheGeneralMappingPixelForPixel)
{
    // Odd, non-square, single-pixel and tall sizes, so that rounding and swapped axes are checked
    // at the edges.
    for (auto [w, h] : {std::pair{5, 3}, {4, 6}, {7, 7}, {1, 1}, {70, 131}}) {
        auto base = Picture(w, h);
        for (int turns = 1; turns <= 3; ++turns) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " turns " + std::to_string(turns));
            auto fast = QuarterTurnPicture(*base, turns, nullptr);
            auto general = TransformPicture(base.get(), RotationMatrix(90.0f * turns), kWhite);
            ASSERT_TRUE(fast && general);
            // The quarter-turn path has to give exactly the bytes of the general matrix mapping
            // with white fill.
            EXPECT_TRUE(SameBytes(*fast, *general));
        }
    }
}

TEST(EditHistoryTest, GeometricEditsRenderFromTheUnresampledBase)
{
    auto picture = Opened();
    auto loaded = CopyPicture(picture->GetLoaded());

    // Four quarter turns give back the base's bytes.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(picture->Rotate(90));
    EXPECT_TRUE(SameBytes(*picture->Current(), *loaded));

    // 30 then -30 is the identity: the loaded size, no white corners.
    ASSERT_TRUE(picture->Rotate(30));
    // A 30-degree turn widens the bounding box past the 40-pixel original.
    EXPECT_GT(picture->Current()->Width(), 40);
    ASSERT_TRUE(picture->Rotate(-30));
    // Identical bytes mean the two angles are combined and applied to the untouched base, not
    // resampled one after the other.
    EXPECT_TRUE(SameBytes(*picture->Current(), *loaded));

    // A resize after a quarter turn is the interpolating resampler of the turned base,
    // not the nearest-neighbour mapping.
    ASSERT_TRUE(picture->Rotate(90));
    ASSERT_TRUE(picture->Resize(45, 20));
    auto turned = TransformPicture(loaded.get(), RotationMatrix(90), kWhite);
    auto expected = ResamplePicture(turned.get(), 45, 20);
    // The expected picture is the base turned by a quarter and then resized with the interpolating
    // resampler.
    EXPECT_TRUE(SameBytes(*picture->Current(), *expected));

    // Three 30-degree turns then -90 keep the axes within float rounding: still exact.
    auto other = Opened();
    for (float angle : {30.0f, 30.0f, 30.0f, -90.0f})
        ASSERT_TRUE(other->Rotate(angle));
    EXPECT_TRUE(SameBytes(*other->Current(), *loaded));
}

TEST(EditHistoryTest, ColourEditAfterRotationWorksOnTheUnrotatedBase)
{
    for (float angle : {90.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        auto picture = Opened();
        ASSERT_TRUE(picture->Rotate(angle));
        ASSERT_TRUE(picture->AdjustBrightness(40));
        auto brightened = Brightness(picture->GetLoaded(), 40);
        // The expected bytes brighten the loaded picture first and rotate afterwards.
        auto expected = TransformPicture(brightened.get(), RotationMatrix(angle), kWhite);
        EXPECT_TRUE(SameBytes(*picture->Current(), *expected));
    }
}

TEST(EditHistoryTest, EightStepsLeaveSevenUndosAndRedoReturnsTheSameBytes)
{
    auto picture = Opened();
    std::vector<std::unique_ptr<CDibImage>> shown;
    // shown[0] is the unedited picture, and shown[k] follows edit k, for ten entries in all.
    shown.push_back(CopyPicture(picture->Current()));
    // Mixed steps: matrices within a stage and new stages, across the trimming point.
    const auto edits = std::vector<std::function<bool(OpenPicture&)>>{
        [](OpenPicture& p) { return p.Rotate(90); },
        [](OpenPicture& p) { return p.AdjustBrightness(20); },
        [](OpenPicture& p) { return p.Resize(25, 33); },
        [](OpenPicture& p) { return p.Crop({2, 3, 20, 30}); },
        [](OpenPicture& p) { return p.AdjustHue(60); },
        [](OpenPicture& p) { return p.Rotate(30); },
        [](OpenPicture& p) { return p.AdjustContrast(70); },
        [](OpenPicture& p) { return p.Rotate(-30); },
        [](OpenPicture& p) { return p.AdjustSaturation(-50); },
    };
    for (const auto& edit : edits) {
        ASSERT_TRUE(edit(*picture));
        shown.push_back(CopyPicture(picture->Current()));
        // Nine edits are made, but the history never holds more than eight entries.
        EXPECT_LE(picture->HistoryCount(), 8);
    }
    int undos = 0;
    while (picture->Undo()) {
        ++undos;
        // After undo k the picture should match shown[9 - k]; seven undos end at shown[2], because
        // the two oldest steps were trimmed.
        EXPECT_TRUE(SameBytes(*picture->Current(), *shown[shown.size() - 1 - size_t(undos)])) << undos;
    }
    EXPECT_EQ(undos, 7);
    EXPECT_FALSE(picture->CanUndo());
    for (int redo = 1; redo <= 7; ++redo) {
        ASSERT_TRUE(picture->Redo());
        // Redo r should match shown[2 + r], so redo 7 is back at shown[9], the last edit.
        EXPECT_TRUE(SameBytes(*picture->Current(), *shown[shown.size() - 8 + size_t(redo)])) << redo;
    }
    EXPECT_FALSE(picture->CanRedo());
}

TEST(EditHistoryTest, AnEditAfterUndoDropsTheRedoSteps)
{
    auto picture = Opened();
    ASSERT_TRUE(picture->Rotate(90));
    ASSERT_TRUE(picture->AdjustBrightness(10));
    ASSERT_TRUE(picture->Undo());
    ASSERT_TRUE(picture->Undo());
    EXPECT_TRUE(picture->CanRedo());
    ASSERT_TRUE(picture->Rotate(180));
    EXPECT_FALSE(picture->CanRedo());
    EXPECT_FALSE(picture->Redo());
    // After returning to the loaded picture and making one edit, there are two entries: the loaded
    // state and the half turn.
    EXPECT_EQ(picture->HistoryCount(), 2);
    ASSERT_TRUE(picture->Undo());
    EXPECT_TRUE(SameBytes(*picture->Current(), *picture->GetLoaded()));
    EXPECT_FALSE(picture->CanUndo());
}

TEST(EditHistoryTest, NeutralValuesAddNoStep)
{
    auto picture = Opened();
    EXPECT_TRUE(picture->AdjustBrightness(0));
    EXPECT_TRUE(picture->AdjustContrast(50));
    EXPECT_TRUE(picture->AdjustHue(0));
    EXPECT_TRUE(picture->AdjustSaturation(0));
    EXPECT_TRUE(picture->Rotate(360));
    EXPECT_TRUE(picture->Resize(40, 30));
    EXPECT_FALSE(picture->IsModified());
    EXPECT_FALSE(picture->CanUndo());
    // GetCurrent stays null while no step has been recorded.
    EXPECT_EQ(picture->GetCurrent(), nullptr);
}

TEST(EditHistoryTest, ARefusedEditChangesNothing)
{
    auto picture = Opened();
    Counting listener;
    picture->SetListener(&listener);
    ASSERT_TRUE(picture->Rotate(90));
    const CDibImage* before = picture->Current();
    auto bytes = CopyPicture(before);

    struct Case {
        const char* name;
        std::function<bool(OpenPicture&)> edit;
        int64_t memory;
        int messages;
    } cases[] = {
        {"rotate, no memory", [](OpenPicture& p) { return p.Rotate(45); }, 0, 1},
        {"brightness, no memory", [](OpenPicture& p) { return p.AdjustBrightness(30); }, 0, 1},
        {"undo, no memory", [](OpenPicture& p) { return p.Undo(); }, 0, 1},
        {"crop, no memory", [](OpenPicture& p) { return p.Crop({0, 0, 10, 10}); }, 0, 1},
        {"resize beyond the caps", [](OpenPicture& p) { return p.Resize(16000, 100); }, INT64_MAX, 1},
        {"crop outside", [](OpenPicture& p) { return p.Crop({0, 0, 31, 10}); }, INT64_MAX, 0},
        {"paste 8-bit", [](OpenPicture& p) { return p.Paste(CDibImage(8, 4, 4), 0, 0); }, INT64_MAX, 0},
    };
    // Each case runs under its own memory figure with the counter reset; a zero figure must refuse
    // with exactly one notice, while with unlimited memory an oversized resize still gives one
    // notice and the bad crop and the 8-bit paste give none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undo is refused too when no memory is left.
        FakeMemory memory(c.memory);
        listener.outOfMemory = 0;
        const int count = picture->HistoryCount();
        // After the 90-degree turn the picture is 30 pixels wide, so a crop whose right edge is 31
        // lies outside it.
        EXPECT_FALSE(c.edit(*picture));
        EXPECT_EQ(picture->HistoryCount(), count);
        EXPECT_TRUE(picture->CanUndo());
        EXPECT_FALSE(picture->CanRedo());
        EXPECT_EQ(listener.outOfMemory, c.messages);
        EXPECT_TRUE(SameBytes(*picture->Current(), *bytes));
    }
}

TEST(EditHistoryTest, PasteMergesOnWhiteAndCropKeepsTheRectangle)
{
    auto picture = Opened(20, 10);
    auto overlay = MakePicture(32, 4, 4, [](int, int) { return Bgr{0, 0, 255}; });
    // A 4 x 4 paste at (18, 8) on a 20 x 10 picture reaches x = 21 and y = 11, so the canvas grows
    // to 22 x 12 and any new area outside the paste is white.
    ASSERT_TRUE(picture->Paste(*overlay, 18, 8));
    ASSERT_EQ(picture->Current()->Width(), 22);
    ASSERT_EQ(picture->Current()->Height(), 12);
    EXPECT_EQ(PixelAt(*picture->Current(), 21, 11), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(*picture->Current(), 21, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(PixelAt(*picture->Current(), 3, 2), PixelAt(*picture->GetLoaded(), 3, 2));
    ASSERT_TRUE(picture->Crop({1, 2, 5, 6}));
    EXPECT_EQ(picture->Current()->Width(), 4);
    // Crop edges are exclusive: left 1 and right 5 give a width of 4, and the new origin is pixel
    // (1, 2) of the loaded picture.
    EXPECT_EQ(PixelAt(*picture->Current(), 0, 0), PixelAt(*picture->GetLoaded(), 1, 2));
}
