// Attachment copies made from real JPEG files: names, reduction, edited pictures, and
// nothing left behind.

#include "mail/MailAttachments.h"

#include "imaging/PictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace camlyn {
namespace {

namespace fs = std::filesystem;

// Each test works in a per-process folder under the system temp folder. SetUp clears and recreates
// it with a copies subfolder, and TearDown removes it.
class MailAttachmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("camlyn-mail-test-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "copies");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Writes a w by h 32-bit picture with the blue byte set in every pixel; the format follows the
    // path's extension. Rows are used unflipped, which does not matter for a solid fill.
    std::string picture(const std::string& relative, int w, int h, uint8_t blue = 40)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        CDibImage pic(32, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pic.Row(y)[x * 4] = blue;
        EXPECT_TRUE(SavePicture(path.string(), &pic));
        return path.string();
    }
    std::string copies() const { return (m_root / "copies").string(); }
    static std::string bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_root;
};

// Three sources share the name a.jpg, so the second and third copies get (2) and (3) before the
// extension. The copy's bytes must equal its source.
TEST_F(MailAttachmentsTest, SameNamesFromTwoFoldersGetNumbered)
{
    MailAttachmentList list;
    ASSERT_TRUE(list.AddCopy(picture("one/a.jpg", 8, 8), copies()));
    ASSERT_TRUE(list.AddCopy(picture("two/a.jpg", 8, 8), copies()));
    ASSERT_TRUE(list.AddCopy(picture("three/a.jpg", 8, 8), copies()));
    ASSERT_EQ(list.paths().size(), 3u);
    EXPECT_EQ(fs::path(list.paths()[0]).filename(), "a.jpg");
    EXPECT_EQ(fs::path(list.paths()[1]).filename(), "a(2).jpg");
    EXPECT_EQ(fs::path(list.paths()[2]).filename(), "a(3).jpg");
    EXPECT_EQ(bytes(list.paths()[1]), bytes((m_root / "two/a.jpg").string()));
}

TEST_F(MailAttachmentsTest, NamesKeepOnlySafeCharacters)
{
    // Apostrophe, comma, semicolon, backslash and dollar become underscores. Spaces and
    // parentheses stay.
    EXPECT_EQ(SafeAttachmentName("it's, a;b\\c $(rm).jpg"), "it_s_ a_b_c _(rm).jpg");
    // A leading dash and non-ASCII letters are kept unchanged.
    EXPECT_EQ(SafeAttachmentName("-Bild Müller (1).png"), "-Bild Müller (1).png");
    EXPECT_EQ(SafeAttachmentName("a\"b`c|d&e.bmp"), "a_b_c_d_e.bmp");
}

// Reduce fits each copy inside 640x480 and keeps its aspect ratio. 2048x1536 becomes 640x480, and
// 1536x2048 becomes 1536 * 480 / 2048 = 360 by 480. A 500x300 copy already fits, so its bytes stay
// untouched, and the source files keep their size.
TEST_F(MailAttachmentsTest, ReductionFitsTheBoxAndLeavesSmallPicturesAlone)
{
    MailAttachmentList list;
    list.AddCopy(picture("wide.jpg", 2048, 1536), copies());
    list.AddCopy(picture("tall.jpg", 1536, 2048), copies());
    const std::string small = picture("small.jpg", 500, 300);
    list.AddCopy(small, copies());
    const std::string smallCopyBefore = bytes(list.paths()[2]);
    EXPECT_EQ(list.Reduce({640, 480}), 0);
    struct Want {
        int w, h;
    };
    const Want want[] = {{640, 480}, {360, 480}, {500, 300}};
    for (size_t i = 0; i < 3; ++i) {
        int w = 0, h = 0;
        ASSERT_TRUE(ReadJpegSize(list.paths()[i], &w, &h));
        EXPECT_EQ(w, want[i].w) << i;
        EXPECT_EQ(h, want[i].h) << i;
    }
    EXPECT_EQ(bytes(list.paths()[2]), smallCopyBefore);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJpegSize((m_root / "wide.jpg").string(), &w, &h));
    EXPECT_EQ(w, 2048);
}

// Given an edited picture, the copy is encoded from it (30x20) instead of from the file (64x48),
// and the source file's bytes stay unchanged.
TEST_F(MailAttachmentsTest, AnEditedPictureIsSentEditedAndItsFileStaysAsItWas)
{
    const std::string original = picture("shown.jpg", 64, 48, 10);
    const std::string before = bytes(original);
    CDibImage edited(32, 30, 20);
    MailAttachmentList list;
    ASSERT_TRUE(list.AddCopy(original, copies(), &edited));
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJpegSize(list.paths()[0], &w, &h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(bytes(original), before);
}

TEST_F(MailAttachmentsTest, DeletingLeavesNothingAndFailedCopiesAreCounted)
{
    MailAttachmentList list;
    list.AddCopy(picture("p.jpg", 8, 8), copies());
    // A missing source returns false and raises failedCopies. DeleteAll must then leave the copies
    // folder empty.
    EXPECT_FALSE(list.AddCopy((m_root / "missing.jpg").string(), copies()));
    EXPECT_EQ(list.failedCopies(), 1);
    list.DeleteAll();
    EXPECT_TRUE(fs::is_empty(copies()));
}

TEST_F(MailAttachmentsTest, CommandLineAttachesEveryExistingCopyByAbsolutePath)
{
    const std::string a = picture("x.jpg", 8, 8);
    // A path that no longer exists gets no --attach, and the existing one is passed as given.
    const auto args = MailCommandArguments("Solvex Camlyn", "body", {a, (m_root / "gone.jpg").string()});
    const std::vector<std::string> want{"--subject", "Solvex Camlyn", "--body", "body", "--attach", a};
    EXPECT_EQ(args, want);
}

} // namespace
} // namespace camlyn
