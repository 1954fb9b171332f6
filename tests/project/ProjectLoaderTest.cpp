/*
 * Checks how thumbnails are made for the picture list and how the background loader feeds them
 * into a ProjectList. MakeThumbnail and the reduced JPEG decode are tested directly on generated
 * files. The loader tests build a list whose observer and prompter are one Recorder, start it
 * through open() or startLoader(), and then pump the TestPoster queue on this thread until
 * loaderRunning() is false, because results reach the list only through posted calls. The
 * Recorder's call log and prompt log are then compared with what the list should have told the
 * storyboard and asked the user.
 */
#include "imaging/PictureFiles.h"
#include "project/list/ProjectFile.h"
#include "project/list/ProjectList.h"
#include "project/list/ThumbnailMaker.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace camlyn {
namespace {

using test::TempPath;

// Records what the list tells the storyboard and answers the loader's messages.
struct Recorder : ProjectListObserver, ProjectListPrompter {
    // Number of storyboard slots the list is told about; ResultsWaitWhileAMessageIsOpen lowers it
    // to 1.
    int slots = 4;
    // Index of the first visible item, counted from 1 like every list index in these tests.
    int first = 1;
    // Log of observer calls as text such as "redraw 3" or "scroll 1", counted with count().
    std::vector<std::string> calls;
    // Log of prompts: "31025 " marks a question and "31026 " a plain notice, each followed by the
    // path.
    std::vector<std::string> asked;
    // Returned from every askDropUnreadable call.
    bool answer = true;
    // Runs inside askDropUnreadable before the answer is returned, so a test can pump the queue
    // while the prompt is still open.
    std::function<void()> whileAsking;   // what the event loop of the box does
    int visibleSlots() const override { return slots; }
    int firstVisibleIndex() const override { return first; }
    void redrawSlot(int index) override { calls.push_back("redraw " + std::to_string(index)); }
    void scrollToShowNew(int count) override { calls.push_back("scroll " + std::to_string(count)); }
    void openSelected() override { calls.push_back("open"); }
    void updateScrollButtons() override {}
    void itemRemoved(int index) override { calls.push_back("removed " + std::to_string(index)); }
    void loadingEnded() override { calls.push_back("ended"); }
    // Logs the question first and then runs whileAsking, so anything the list does during the
    // prompt happens before it gets the answer.
    bool askDropUnreadable(const std::string& path) override
    {
        asked.push_back("31025 " + path);
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void tellUnreadable(const std::string& path) override { asked.push_back("31026 " + path); }
    // Counts exact matches only, so "scroll 1" does not count "scroll 2".
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

// An EXIF JPEG of the given size: its embedded thumbnail is what the loader should use.
void WriteExifJpeg(const std::string& path, int width, int height)
{
    // Only the EXIF block is taken from the stored test JPEG; it is copied onto a blank 24-bit
    // picture of the requested size.
    auto source = LoadPicture(std::string(CAMLYN_TEST_DATA) + "imaging/exif_intel.jpg");
    ASSERT_TRUE(source && source->HasExif());
    CDibImage pic(24, width, height);
    auto block = source->GetExif();
    pic.SetExif(block.get());
    ASSERT_TRUE(SaveJpeg(path, &pic, 90));
    // Confirms the saved file really carries an embedded thumbnail before the exif case below
    // relies on one.
    ASSERT_TRUE(LoadJpegThumbnail(path));
}

// Every thumbnail must fit an 80 x 60 box, keeping the aspect ratio and rounding down. A 1200 x
// 1600 picture gives 60 * 1200 / 1600 = 45 wide. A 1001 x 333 picture gives 333 * 80 / 1001 =
// 26.6, so 26. The 50 x 30 picture is enlarged to 80 x 48. width and height keep the original
// size.
TEST(ThumbnailTest, FitsTheBoxFromEveryKindOfFile)
{
    const struct {
        const char* name;
        int width, height, thumbWidth, thumbHeight;
        bool exif;
    } cases[] = {
        {"wide.jpg", 1600, 1200, 80, 60, false},  {"tall.jpg", 1200, 1600, 45, 60, false},
        {"flat.jpg", 2000, 1000, 80, 40, false},  {"odd.jpg", 1001, 333, 80, 26, false},
        {"small.jpg", 50, 30, 80, 48, false},     {"wide.png", 1600, 1200, 80, 60, false},
        {"tall.bmp", 1200, 1600, 45, 60, false},  {"exif.jpg", 1600, 1200, 80, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        if (c.exif)
            WriteExifJpeg(path, c.width, c.height);
        else
            test::WritePicture(path, c.width, c.height);
        ThumbnailData data = MakeThumbnail(path);
        ASSERT_TRUE(data.ok());
        EXPECT_EQ(data.thumbnail->Width(), c.thumbWidth);
        EXPECT_EQ(data.thumbnail->Height(), c.thumbHeight);
        EXPECT_EQ(data.width, c.width);
        EXPECT_EQ(data.height, c.height);
        EXPECT_EQ(data.fileSize, std::filesystem::file_size(path));
        // Only a positive write time is required, not a particular one.
        EXPECT_GT(data.lastWrite, 0);
    }
    // A missing file, a truncated JPEG and a three-byte file named .png must each give a result
    // whose ok() is false.
    EXPECT_FALSE(MakeThumbnail(TempPath("absent.jpg")).ok());
    // A cut-off JPEG is unreadable in the reduced decode as in the full one.
    EXPECT_FALSE(MakeThumbnail(std::string(CAMLYN_TEST_DATA) + "imaging/jpeg_truncated.jpg").ok());
    test::WriteAll(TempPath("junk.png"), {1, 2, 3});
    EXPECT_FALSE(MakeThumbnail(TempPath("junk.png")).ok());
}

// The reduced decode must give the picture a full decode gives, scaled the same way.
TEST(ThumbnailTest, ReducedDecodeMatchesTheFullDecodeInShape)
{
    const std::string path = TempPath("shape.jpg");
    test::WritePicture(path, 2592, 1944);
    int w = 0, h = 0;
    // Asked for 80 x 60, the decoder returns the 2592 x 1944 picture at 1/8, 324 x 243, and
    // reports the full size through w and h.
    auto reduced = LoadJpegReduced(path, 80, 60, &w, &h);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(w, 2592);
    EXPECT_EQ(h, 1944);
    EXPECT_EQ(reduced->Width(), 324);   // 1/8
    EXPECT_EQ(reduced->Height(), 243);
}

// Each test gets a TestPoster and a Recorder. Lists made by newList() point at the recorder and
// post through the poster, so a list must be destroyed before the fixture; the tests' local lists
// always are.
class LoaderTest : public ::testing::Test {
protected:
    // Writes the names, as paths in the temporary folder, into one project file; every call
    // overwrites the same loader.rpj.
    std::string makeProject(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(TempPath(name));
        const std::string project = TempPath("loader.rpj");
        EXPECT_EQ(WriteProjectFile(project, paths), ProjectWriteResult::Ok);
        return project;
    }
    std::unique_ptr<ProjectList> newList()
    {
        // The list posts its loader results through this function, so they run only when the test
        // pumps the poster.
        auto list = std::make_unique<ProjectList>(poster.poster());
        list->setObserver(&recorder);
        list->setPrompter(&recorder);
        return list;
    }
    test::TestPoster poster;
    Recorder recorder;
};

// One of four project pictures is missing. With either answer it is dropped and the other three
// keep their order, but only a Yes marks the list modified.
TEST_F(LoaderTest, MissingPictureOfAProjectIsAskedAboutOnceAndTheOrderKept)
{
    for (const char* name : {"p1.jpg", "p3.png", "p4.jpg"})
        test::WritePicture(TempPath(name), 160, 120);
    std::filesystem::remove(TempPath("p2.jpg"));
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // A fresh Recorder for each answer, so the first round's logs don't count in the second;
        // the previous list was destroyed at the end of the loop body.
        recorder = Recorder{};
        recorder.answer = yes;
        auto list = newList();
        // open() returns 1 and leaves the loader running; its results arrive only as the poster is
        // pumped.
        ASSERT_EQ(list->open(makeProject({"p1.jpg", "p2.jpg", "p3.png", "p4.jpg"})), 1);
        EXPECT_TRUE(list->loaderRunning());
        // Pumps the queue in steps of about 1 ms until the loader reports it has finished, then
        // once more for calls posted at the very end.
        poster.runUntil([&] { return !list->loaderRunning(); });
        EXPECT_EQ(recorder.asked, std::vector<std::string>{"31025 " + TempPath("p2.jpg")});
        std::vector<std::string> paths;
        for (const ProjectItem& item : list->items())
            paths.push_back(item.path);
        EXPECT_EQ(paths, (std::vector<std::string>{TempPath("p1.jpg"), TempPath("p3.png"), TempPath("p4.jpg")}));
        EXPECT_EQ(list->getCount(), 3);
        EXPECT_EQ(list->isModified(), yes);
        // The first loaded picture is selected and shown; the end is told once.
        int index = 0;
        ASSERT_TRUE(list->getSelected(&index));
        // Index 1 is p1, the first picture that loaded.
        EXPECT_EQ(index, 1);
        EXPECT_EQ(recorder.count("open"), 1);
        // The missing picture is removed at its place in the project, index 2.
        EXPECT_EQ(recorder.count("removed 2"), 1);
        EXPECT_EQ(recorder.count("ended"), 1);
        // One "scroll 1" for each of the three pictures that loaded.
        EXPECT_EQ(recorder.count("scroll 1"), 3);
    }
}

// While a 31025 box is open its event loop keeps running; the loader's later results must
// wait for the answer instead of being applied (or asked about) inside the box.
TEST_F(LoaderTest, ResultsWaitWhileAMessageIsOpen)
{
    test::WritePicture(TempPath("w3.jpg"), 64, 48);
    for (const char* name : {"w1.jpg", "w2.jpg"})
        std::filesystem::remove(TempPath(name));
    auto list = newList();
    std::vector<int> countsInBox;
    // Pumps the queue for about 300 ms while the prompt is open, then records how many items the
    // list holds at that moment.
    recorder.whileAsking = [&] {
        poster.runUntil([&] { return false; }, 300);
        countsInBox.push_back(list->getCount());
    };
    recorder.slots = 1;
    ASSERT_EQ(list->open(makeProject({"w1.jpg", "w2.jpg", "w3.jpg"})), 1);
    poster.runUntil([&] { return !list->loaderRunning(); });
    EXPECT_EQ(recorder.asked, (std::vector<std::string>{"31025 " + TempPath("w1.jpg"), "31025 " + TempPath("w2.jpg")}));
    // Both readings are 0: w3 appears only after the second prompt is answered, which leaves a
    // count of 1.
    EXPECT_EQ(countsInBox, (std::vector<int>{0, 0}));
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(recorder.count("ended"), 1);
}

// u1 exists, while u2 and u3 are missing and differ only in the second argument to add(). Only u2,
// added with 0, must produce a notice. Both missing entries must be removed, and after
// setAddedByUser(1) the list must be marked modified.
TEST_F(LoaderTest, UserAddedPicturesMarkModifiedAndOnlyLoudFailuresAreTold)
{
    test::WritePicture(TempPath("u1.png"), 30, 20);
    std::filesystem::remove(TempPath("u2.jpg"));
    std::filesystem::remove(TempPath("u3.jpg"));
    auto list = newList();
    list->add(TempPath("u1.png"), 1);
    list->add(TempPath("u2.jpg"), 0);
    list->add(TempPath("u3.jpg"), 1);
    list->setAddedByUser(1);
    // startLoader() runs the loader over the items added by hand, with no project file involved.
    ASSERT_EQ(list->startLoader(), 1);
    poster.runUntil([&] { return !list->loaderRunning(); });
    EXPECT_EQ(recorder.asked, std::vector<std::string>{"31026 " + TempPath("u2.jpg")});
    EXPECT_TRUE(list->isModified());
    EXPECT_EQ(list->size(), 1);
    EXPECT_EQ(recorder.count("open"), 0);   // quiet: selected but not opened
    EXPECT_TRUE(list->itemAt(1)->selected);
}

TEST_F(LoaderTest, RemovedItemsLoseTheirResults)
{
    for (const char* name : {"r1.jpg", "r2.jpg"})
        test::WritePicture(TempPath(name), 100, 100);
    auto list = newList();
    list->add(TempPath("r1.jpg"), 0);
    list->add(TempPath("r2.jpg"), 0);
    ASSERT_EQ(list->startLoader(), 1);
    // Removes r1 by id before the poster has run once. Its result must be discarded when it
    // arrives, leaving r2 alone and no prompt.
    list->remove(list->itemAt(1)->id);   // before any result reached the UI thread
    poster.runUntil([&] { return !list->loaderRunning(); });
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->itemAt(1)->path, TempPath("r2.jpg"));
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_TRUE(recorder.asked.empty());
}

// Destroying the list cancels its loader and joins it; calls it already posted find no list.
TEST_F(LoaderTest, ListDestroyedWhileLoading)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("d" + std::to_string(i) + ".jpg");
        test::WritePicture(TempPath(names.back()), 640, 480);
    }
    auto list = newList();
    ASSERT_EQ(list->open(makeProject(names)), 1);
    list.reset();
    // Runs the calls queued before destruction; none of them may report an end to the recorder.
    poster.run();
    EXPECT_EQ(recorder.count("ended"), 0);
}

TEST_F(LoaderTest, SynchronousFormAndCapturedPicture)
{
    test::WritePicture(TempPath("s1.jpg"), 120, 160);
    auto list = newList();
    list->add(TempPath("s1.jpg"), 0);
    // Loads on this thread and returns 1 with no loader left running; with argument 0 no end is
    // reported.
    EXPECT_EQ(list->loadThumbnailsNow(0), 1);
    EXPECT_FALSE(list->loaderRunning());
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(recorder.count("ended"), 0);   // not asked to tell

    CDibImage captured(24, 640, 480);
    const std::string shot = TempPath("shot.jpg");
    ASSERT_TRUE(SavePicture(shot, &captured));
    // The captured picture is handed over along with its saved path; an empty path is refused with
    // 0.
    EXPECT_EQ(list->addWithPicture(shot, captured), 1);
    EXPECT_EQ(list->addWithPicture("", captured), 0);
    int index = 0;
    ASSERT_TRUE(list->getSelected(&index));
    EXPECT_EQ(index, 2);
    // 640 x 480 fits the 80 x 60 box exactly, so the thumbnail is 80 wide while width keeps 640.
    EXPECT_EQ(list->itemAt(2)->thumbnail->Width(), 80);
    EXPECT_EQ(list->itemAt(2)->width, 640);
    EXPECT_TRUE(list->isModified());
    // Unlike loadThumbnailsNow(0), adding a captured picture reports an end once.
    EXPECT_EQ(recorder.count("ended"), 1);
    EXPECT_TRUE(poster.poster() != nullptr);
}

} // namespace
} // namespace camlyn
