// Open pictures on disk: EXIF through edits, saving, the list's showing, closing and
// saving rules, and the memory budget.

#include "viewer/history/OpenPictureList.h"
#include "imaging/PictureFiles.h"
#include "viewer/ops/PictureOps.h"

#include "../imaging/TestPictures.h"

#include <gtest/gtest.h>

using namespace camlyn;
using namespace camlyn::test;

namespace {

// Collects the paths the listener is told about, in call order: failed saves in failed and
// successful ones in saved. The tests can then compare whole sequences, not just counts.
struct Recorder : OpenPictureListener {
    std::vector<std::string> failed, saved;
    void SaveFailed(const std::string& path) override { failed.push_back(path); }
    void PictureSaved(const std::string& path, const CDibImage&) override { saved.push_back(path); }
};

// Copies a data file byte for byte to a temporary path named as, so a test can edit and overwrite
// its own copy and leave the shared data file as it was. Returns the copy's path.
std::string CopyOf(const std::string& name, const std::string& as)
{
    const std::string path = TempPath(as);
    WriteAll(path, ReadAll(DataFile(name)));
    return path;
}

// Writes a fresh gradient picture to a temporary file and returns its path. A failed save marks
// the test failed without stopping it. The default 32 x 24 size is what later checks rely on, such
// as width 24 after a quarter turn.
std::string SavedPicture(const std::string& name, int width = 32, int height = 24)
{
    const std::string path = TempPath(name);
    EXPECT_TRUE(SavePicture(path, Gradient(32, width, height).get()));
    return path;
}

} // namespace

// The steps run in order on one picture, so every check holds cumulatively. After each edit,
// including size-changing ones such as resize, the 30-degree turn and the crop, the current
// picture must still carry the payload read at open, byte for byte. After the JPEG save, the
// reload only checks that some EXIF block is present.
TEST(OpenPictureTest, EditsAndSavesKeepTheExifBlock)
{
    const std::string path = CopyOf("exif_intel.jpg", "exif-edit.jpg");
    auto picture = OpenPicture::Open(path);
    ASSERT_TRUE(picture && picture->GetLoaded()->HasExif());
    // Taken once, before any edit, as the reference that every step is compared against.
    const auto exif = picture->GetLoaded()->GetExif()->Payload();

    struct Step {
        const char* name;
        std::function<bool(OpenPicture&)> edit;
    } steps[] = {
        {"brightness", [](OpenPicture& p) { return p.AdjustBrightness(25); }},
        {"undo to the start", [](OpenPicture& p) { return p.Undo(); }},
        {"resize", [](OpenPicture& p) { return p.Resize(20, 15); }},
        {"four quarter turns", [](OpenPicture& p) { return p.Rotate(90) && p.Rotate(90) && p.Rotate(90) && p.Rotate(90); }},
        {"rotate 30", [](OpenPicture& p) { return p.Rotate(30); }},
        {"crop", [](OpenPicture& p) { return p.Crop({1, 1, 9, 9}); }},
        {"saturation", [](OpenPicture& p) { return p.AdjustSaturation(40); }},
    };
    // SCOPED_TRACE tags any failure with the step's name, since the steps share one loop body.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.edit(*picture));
        ASSERT_TRUE(picture->Current()->HasExif());
        EXPECT_EQ(picture->Current()->GetExif()->Payload(), exif);
    }
    const std::string out = TempPath("exif-edited.jpg");
    ASSERT_TRUE(picture->Save(out));
    auto again = LoadPicture(out);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->HasExif());
}

TEST(OpenPictureTest, SavingFollowsTheExtensionAndAFailureChangesNothing)
{
    const std::string path = CopyOf("exif_intel.jpg", "to-png.jpg");
    auto picture = OpenPicture::Open(path);
    ASSERT_TRUE(picture);
    Recorder recorder;
    picture->SetListener(&recorder);
    ASSERT_TRUE(picture->AdjustBrightness(10));
    const std::string png = TempPath("to-png.png");
    ASSERT_TRUE(picture->Save(png));
    // Byte 1 of a PNG file is 'P' in the standard signature. A picture opened from a .jpg and
    // saved under .png was therefore written as PNG.
    EXPECT_EQ(ReadAll(png).at(1), 'P');
    // A successful Save moves the picture to the new path, clears the modified flag and notifies
    // the listener exactly once.
    EXPECT_EQ(picture->Path(), png);
    EXPECT_FALSE(picture->IsModified());
    EXPECT_EQ(recorder.saved, std::vector<std::string>{png});
    // Saving does not clear the history: an undo marks it modified again.
    ASSERT_TRUE(picture->Undo());
    EXPECT_TRUE(picture->IsModified());

    // An 8-bit picture cannot be written: the file stays as it was, the picture modified.
    auto grey = OpenPicture::FromPicture(path, std::make_unique<CDibImage>(8, 6, 6));
    grey->SetListener(&recorder);
    ASSERT_TRUE(grey->AdjustBrightness(10));
    const auto before = ReadAll(path);
    // Saving over the source path fails. The listener hears the failed path, and the file's bytes
    // still compare equal to the copy taken before.
    EXPECT_FALSE(grey->Save(path));
    EXPECT_EQ(recorder.failed, std::vector<std::string>{path});
    EXPECT_TRUE(grey->IsModified());
    EXPECT_EQ(ReadAll(path), before);
    // An empty path is refused without a SaveFailed call, so failed still holds only the one
    // earlier entry.
    EXPECT_FALSE(grey->Save(""));
    EXPECT_EQ(recorder.failed.size(), 1u);
}

TEST(OpenPictureListTest, ShowingAnotherKeepsOnlyModifiedPicturesWithTheirHistory)
{
    const std::string lower = SavedPicture("a.bmp"), upper = SavedPicture("A.bmp", 20, 10);
    OpenPictureList list;
    // OpenItem returns 1 when it opened and showed the file, and 0 when the file could not be read
    // (see the missing.bmp case below).
    ASSERT_EQ(list.OpenItem(lower), 1);
    OpenPicture* a = list.Shown();
    ASSERT_TRUE(a->Rotate(90));
    ASSERT_TRUE(a->AdjustHue(30));
    // Exact names: A.bmp is another file.
    ASSERT_EQ(list.OpenItem(upper), 1);
    OpenPicture* upperPicture = list.Shown();
    EXPECT_NE(upperPicture, a);
    EXPECT_EQ(upperPicture->Current()->Width(), 20);
    // Both pictures stay listed because a was modified before the switch.
    EXPECT_EQ(list.Count(), 2u);
    // The unmodified one goes when the modified one is shown again.
    ASSERT_EQ(list.OpenItem(lower), 1);
    EXPECT_EQ(list.Shown(), a);
    EXPECT_EQ(list.Count(), 1u);
    // Three history entries are the opened state plus the rotate and hue steps, so switching away
    // and back lost no step.
    EXPECT_EQ(a->HistoryCount(), 3);
    EXPECT_TRUE(list.AnyModified());
    // An unreadable file opens nothing and changes nothing.
    EXPECT_EQ(list.OpenItem(TempPath("missing.bmp")), 0);
    EXPECT_EQ(list.Shown(), a);
    // Close takes the picture itself, not a path. With its only picture gone, the list shows
    // nothing and reports nothing modified.
    list.Close(a);
    EXPECT_EQ(list.Shown(), nullptr);
    EXPECT_FALSE(list.AnyModified());
}

// Three modified pictures go in: good.bmp, bad.jpg holding a picture that cannot be written (as in
// the grey case above), and shown.bmp, which is on show. The result is 0 because one save failed;
// in the SaveAs test, with nothing left to fail, it is 1.
TEST(OpenPictureListTest, SaveAllModifiedClosesOnlyTheSavedPictures)
{
    const std::string good = SavedPicture("good.bmp"), shown = SavedPicture("shown.bmp");
    const std::string bad = SavedPicture("bad.jpg");
    OpenPictureList list;
    Recorder recorder;
    list.SetListener(&recorder);
    ASSERT_EQ(list.OpenItem(good), 1);
    ASSERT_TRUE(list.Shown()->AdjustBrightness(5));
    // Add both lists the picture and shows it, which is why Shown() returns it on the next line.
    list.Add(OpenPicture::FromPicture(bad, std::make_unique<CDibImage>(8, 4, 4)));
    OpenPicture* failing = list.Shown();
    ASSERT_TRUE(failing->AdjustBrightness(5));
    ASSERT_EQ(list.OpenItem(shown), 1);
    ASSERT_TRUE(list.Shown()->Rotate(180));
    ASSERT_EQ(list.Count(), 3u);

    EXPECT_EQ(list.SaveAllModified(), 0);
    EXPECT_EQ(recorder.failed, std::vector<std::string>{bad});
    // The saved paths arrive in list order: good before shown.
    EXPECT_EQ(recorder.saved, (std::vector<std::string>{good, shown}));
    EXPECT_EQ(list.Count(), 2u); // the failed one and the one on show
    EXPECT_EQ(list.Find(bad), failing);
    EXPECT_TRUE(failing->IsModified());
    // The saved picture that was not on show has been closed. The one on show stays open, but is
    // no longer modified.
    EXPECT_EQ(list.Find(good), nullptr);
    ASSERT_NE(list.Find(shown), nullptr);
    EXPECT_FALSE(list.Find(shown)->IsModified());
}

TEST(OpenPictureListTest, SaveAsOntoAnotherOpenPictureClosesThatPicture)
{
    const std::string first = SavedPicture("first.bmp"), second = SavedPicture("second.bmp");
    OpenPictureList list;
    ASSERT_EQ(list.OpenItem(first), 1);
    ASSERT_TRUE(list.Shown()->AdjustBrightness(-20));
    ASSERT_EQ(list.OpenItem(second), 1);
    OpenPicture* writer = list.Shown();
    ASSERT_TRUE(writer->Rotate(90));
    // SaveAs writes writer to first's path and closes the other open picture for that path,
    // brightness edit and all. One picture remains, found under first.
    ASSERT_TRUE(list.SaveAs(writer, first));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Find(first), writer);
    // Nothing left that would write its older edits over the new file.
    EXPECT_EQ(list.SaveAllModified(), 1);
    // Width 24 is the 32 x 24 gradient after writer's quarter turn, which proves the file holds
    // writer's picture and not the brightened one.
    EXPECT_EQ(LoadPicture(first)->Width(), 24);
}

TEST(OpenPictureListTest, PicturesNotOnShowGiveUpOldStepsBeyondTheBudget)
{
    // Each picture is 64 x 64 x 4 = 16 KiB; the budget holds about ten of them.
    OpenPictureList list(10 * 16384);
    auto background = OpenPicture::FromPicture("/p/background.bmp", Gradient(32, 64, 64));
    OpenPicture* back = background.get();
    list.Add(std::move(background));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(back->AdjustBrightness(i + 1));
    // A copy of the background's current state, used to prove that trimming history never touches
    // the picture itself.
    auto after = CopyPicture(back->Current());
    list.Add(OpenPicture::FromPicture("/p/shown.bmp", Gradient(32, 64, 64)));
    OpenPicture* shown = list.Shown();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(shown->AdjustContrast(60 + i));
    // If each step held a whole 16 KiB picture, seven steps each would need 224 KiB against a 160
    // KiB budget. The list gets back under budget by trimming only the picture that is not on
    // show.
    EXPECT_LE(list.MemoryBytes(), list.MemoryBudget());
    EXPECT_EQ(shown->HistoryCount(), 7); // the shown picture keeps all of its steps
    EXPECT_LT(back->HistoryCount(), 7);
    EXPECT_TRUE(SameBytes(*back->Current(), *after));
    // Dropping old steps keeps the modified flag, so closing still needs to ask about saving.
    EXPECT_TRUE(back->IsModified());
}
