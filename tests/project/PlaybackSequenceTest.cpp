// The slide show's order and fitting, over a reader that makes pictures in memory: which
// picture is on show after each step, how many were decoded, and where a picture lands on
// the screen.

#include "project/playback/PlaybackGeometry.h"
#include "project/playback/PlaybackSequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace camlyn {
namespace {

// Pixel (x, y) from the top, blue byte.
uint8_t BlueAt(const CDibImage& pic, int x, int y) { return pic.Row(pic.Height() - 1 - y)[x * 4]; }

std::unique_ptr<CDibImage> Solid(int w, int h, uint8_t blue)
{
    auto pic = std::make_unique<CDibImage>(32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic->Row(y)[x * 4] = blue;
    return pic;
}

TEST(PlaybackGeometryTest, FitsWithTheSinglePrecisionRuleAndCentres)
{
    EXPECT_EQ(FitToScreen(4000, 3000, 1280, 1024).width, 1280);
    EXPECT_EQ(FitToScreen(4000, 3000, 1280, 1024).height, 960);
    EXPECT_EQ(FitToScreen(640, 480, 1280, 1024).width, 640);
    EXPECT_EQ(FitToScreen(3000, 4000, 1280, 1024).width, 768);
    // An extreme ratio keeps a visible line instead of a zero side.
    EXPECT_EQ(FitToScreen(30000, 2, 1280, 1024).height, 1);
    EXPECT_EQ(FitToScreen(2, 30000, 1280, 1024).width, 1);

    const CDibImage blank(32, 1280, 1024);
    auto big = PrepareForScreen(*Solid(4000, 3000, 200), blank);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->Width(), 1280);
    ASSERT_EQ(big->Height(), 1024);
    EXPECT_EQ(BlueAt(*big, 640, 31), 0);
    EXPECT_EQ(BlueAt(*big, 640, 32), 200);
    EXPECT_EQ(BlueAt(*big, 640, 991), 200);
    EXPECT_EQ(BlueAt(*big, 640, 992), 0);

    auto small = PrepareForScreen(*Solid(640, 480, 90), blank);
    ASSERT_TRUE(small);
    EXPECT_EQ(BlueAt(*small, 319, 272), 0);
    EXPECT_EQ(BlueAt(*small, 320, 272), 90);
    EXPECT_EQ(BlueAt(*small, 320, 271), 0);
    EXPECT_EQ(BlueAt(*small, 959, 751), 90);
    EXPECT_EQ(BlueAt(*small, 960, 751), 0);
    EXPECT_EQ(BlueAt(*small, 959, 752), 0);
}

// A list of "files" where the ones named in `unreadable` fail; each picture's blue byte is
// its index, so the centre pixel tells which one is on show.
struct FakeFiles {
    std::set<int> unreadable;
    int reads = 0;
    PlaybackSequence::Reader reader()
    {
        return [this](const std::string& path) -> std::unique_ptr<CDibImage> {
            ++reads;
            const int index = std::stoi(path);
            if (unreadable.count(index))
                return nullptr;
            return Solid(8, 6, uint8_t(index + 1));
        };
    }
};

std::vector<std::string> Names(int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(std::to_string(i));
    return names;
}

int Shown(const PlaybackSequence& s) { return s.current() ? BlueAt(*s.current(), 8, 6) - 1 : -1; }

TEST(PlaybackSequenceTest, StepsThroughTheList)
{
    struct Case {
        const char* name;
        int count;
        std::set<int> unreadable;
        bool loop;
        const char* steps;       // f: forward (Advance), b: back, each followed by the shown index
        std::vector<int> shown;  // -2 where the step ends the show
    };
    const Case cases[] = {
        {"one picture, no loop: the show ends", 1, {}, false, "f", {-2}},
        {"one picture with loop shows it again", 1, {}, true, "ff", {0, 0}},
        {"back at the first does nothing", 3, {}, false, "bfb", {0, 1, 0}},
        {"unreadable pictures are skipped both ways", 5, {1, 3}, false, "ffbf", {2, 4, 2, 4}},
        {"the end without loop ends the show", 3, {2}, false, "ff", {1, -2}},
        {"loop wraps to the first readable", 4, {0, 3}, true, "fff", {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles files{c.unreadable};
        PlaybackSequence show(Names(c.count), 16, 12, files.reader());
        show.setLoop(c.loop);
        ASSERT_TRUE(show.Start());
        for (size_t i = 0; c.steps[i]; ++i) {
            if (c.steps[i] == 'f') {
                const bool goesOn = show.Advance();
                ASSERT_EQ(goesOn, c.shown[i] != -2) << "step " << i;
                if (!goesOn)
                    break;
            } else {
                show.StepBack();
            }
            EXPECT_EQ(Shown(show), c.shown[i]) << "step " << i;
            EXPECT_EQ(show.position(), c.shown[i]) << "step " << i;
        }
    }
}

TEST(PlaybackSequenceTest, NothingReadableRefusesToStartOrEndsTheShow)
{
    FakeFiles none{{0, 1, 2}};
    PlaybackSequence empty({}, 16, 12, none.reader());
    EXPECT_FALSE(empty.Start());
    PlaybackSequence unreadable(Names(3), 16, 12, none.reader());
    EXPECT_FALSE(unreadable.Start());

    // Every file goes away while the show loops: one pass, then the show is over.
    FakeFiles files;
    PlaybackSequence show(Names(3), 16, 12, files.reader());
    show.setLoop(true);
    ASSERT_TRUE(show.Start());
    files.unreadable = {0, 1, 2};
    const int readsBefore = files.reads;
    EXPECT_FALSE(show.Advance());
    EXPECT_EQ(files.reads - readsBefore, 3);
    EXPECT_TRUE(show.current());
}

TEST(PlaybackSequenceTest, AThousandPicturesDecodeOnlyTwo)
{
    FakeFiles files;
    PlaybackSequence show(Names(1000), 16, 12, files.reader());
    ASSERT_TRUE(show.Start());
    EXPECT_EQ(files.reads, 1);
    show.PrepareNext();
    show.PrepareNext();
    EXPECT_EQ(files.reads, 2);
    ASSERT_TRUE(show.next());
    ASSERT_TRUE(show.Advance());
    EXPECT_EQ(files.reads, 2);
    show.PrepareNext();
    EXPECT_EQ(files.reads, 3);
    EXPECT_EQ(Shown(show), 1);
}

} // namespace
} // namespace camlyn
