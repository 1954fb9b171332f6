/*
 * Checks the project file format from both sides. ProjectBytes builds the expected bytes
 * independently: a zeroed header holding the magic and a little-endian 32-bit count, then one
 * zero-padded record per path. The table test feeds these bytes to the file reader and the memory
 * parser, which must agree. The other tests go through ProjectList's save and open and check its
 * modified flag, its path and its error for an empty list, a round trip, a path with no room for
 * its terminator, a size limit hit during writing, and a truncated file.
 */
#include "project/list/ProjectFile.h"
#include "project/list/ProjectList.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>

namespace camlyn {
namespace {

using test::ReadAll;
using test::TempPath;
using test::WriteAll;

// A project file built byte by byte: header with `count`, then the given path fields.
std::vector<uint8_t> ProjectBytes(int32_t count, const std::vector<std::string>& fields,
                                  const char* magic = kProjectMagic)
{
    // A magic shorter than its field is NUL-padded by the zero fill. The count is stored low byte
    // first: 2 gives 02 00 00 00, and -5, cast to unsigned, gives FB FF FF FF.
    std::vector<uint8_t> out(kProjectHeaderBytes, 0);
    std::memcpy(out.data(), magic, std::strlen(magic));
    for (int i = 0; i < 4; ++i)
        out[kProjectMagicBytes + i] = uint8_t(uint32_t(count) >> (8 * i));
    for (const std::string& field : fields) {
        std::vector<uint8_t> record(kProjectRecordBytes, 0);
        // The rest of the record stays zero, so a shorter path carries its own terminator.
        std::memcpy(record.data(), field.data(), std::min(field.size(), kProjectRecordBytes));
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

// Truncates a built file to test short input.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

TEST(ProjectFileTest, ReaderAcceptsAndRefusesAsTheFormatSays)
{
    // Fills the whole path field, so the field has no terminating NUL.
    const std::string noNul(kProjectPathField, 'a');
    // The cases show that a negative count is accepted with no paths, and a count larger than the
    // records present is refused. "header cut short" is 35 bytes, one less than an empty file.
    // Empty and repeated fields are dropped even though the count includes them.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
        std::vector<std::string> paths;
    } cases[] = {
        {"count 0", ProjectBytes(0, {}), true, {}},
        {"two records", ProjectBytes(2, {"/a.jpg", "/b.png"}), true, {"/a.jpg", "/b.png"}},
        {"count 3, two records", ProjectBytes(3, {"/a.jpg", "/b.png"}), false, {}},
        {"negative count", ProjectBytes(-5, {"/a.jpg"}), true, {}},
        {"wrong magic", ProjectBytes(1, {"/a.jpg"}, "ZorvoCamlynProject V1.1"), false, {}},
        {"magic with more after it", ProjectBytes(1, {"/a.jpg"}, "ZorvoCamlynProject V1.0x"), false, {}},
        {"path field without NUL", ProjectBytes(1, {noNul}), false, {}},
        {"huge count", ProjectBytes(0x7fffffff, {"/a.jpg"}), false, {}},
        {"header cut short", Cut(ProjectBytes(0, {}), 35), false, {}},
        {"duplicates and empties skipped", ProjectBytes(4, {"/a.jpg", "", "/b.png", "/a.jpg"}), true, {"/a.jpg", "/b.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("table.rpj");
        WriteAll(path, c.bytes);
        // Pre-filled, so comparing the whole vector on accepted cases also shows the reader
        // replaces the contents instead of appending.
        std::vector<std::string> paths{"left over"};
        EXPECT_EQ(ReadProjectFile(path, &paths), c.accepted);
        // A null output asks only for the verdict, which must match the file reader's.
        EXPECT_EQ(ParseProjectFile(c.bytes.data(), c.bytes.size(), nullptr), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(paths, c.paths);
        }
    }
}

TEST(ProjectFileTest, EmptyListWritesThirtySixBytesAndKeepsItsState)
{
    const std::string path = TempPath("empty.rpj");
    ProjectList list;
    list.setModified(true);
    // An empty list writes only the 36-byte header, yet stays modified and adopts no path, unlike
    // the round trip below.
    EXPECT_EQ(list.save(path), 1);
    EXPECT_EQ(ReadAll(path), ProjectBytes(0, {}));
    EXPECT_TRUE(list.isModified());
    EXPECT_EQ(list.getPath(), "");
    EXPECT_EQ(list.save(), 0);   // still no name of its own
    EXPECT_EQ(list.lastSaveError(), ProjectList::SaveError::NoPath);
}

TEST(ProjectFileTest, RoundTripKeepsOrderAndClearsModified)
{
    const std::string path = TempPath("round.rpj");
    // A non-ASCII letter and a space check that path bytes are stored as given.
    const std::vector<std::string> pictures = {"/home/u/z.jpg", "/home/u/ä b.png", "/home/u/a.bmp"};
    ProjectList list;
    for (const std::string& p : pictures)
        EXPECT_EQ(list.add(p, 0), 1);
    // A repeated add still returns 1 but leaves one entry; an empty path returns 0 and adds
    // nothing.
    EXPECT_EQ(list.add(pictures[0], 0), 1);   // already there: kept once
    EXPECT_EQ(list.add("", 0), 0);
    list.setModified(true);
    ASSERT_EQ(list.save(path), 1);
    EXPECT_FALSE(list.isModified());
    EXPECT_EQ(list.getPath(), path);
    EXPECT_EQ(ReadAll(path), ProjectBytes(3, pictures));

    std::vector<std::string> read;
    ASSERT_TRUE(ReadProjectFile(path, &read));
    EXPECT_EQ(read, pictures);
}

TEST(ProjectFileTest, PathWithoutRoomForItsTerminatorIsRefusedAndNamed)
{
    const std::string path = TempPath("long.rpj");
    WriteAll(path, ProjectBytes(1, {"/old.jpg"}));
    // kProjectPathField - 2 letters plus the slash leave one byte for the terminator (259 of 260);
    // the next string fills the field exactly and has none.
    const std::string fits = "/" + std::string(kProjectPathField - 2, 'f');   // 259 bytes
    const std::string tooLong = "/" + std::string(kProjectPathField - 1, 'l'); // 260 bytes
    ProjectList list;
    list.add(fits, 0);
    list.add(tooLong, 0);
    list.setModified(true);
    // One bad path refuses the whole save: the list stays modified and the old file keeps its one
    // record.
    EXPECT_EQ(list.save(path), 0);
    EXPECT_EQ(list.lastSaveError(), ProjectList::SaveError::PathTooLong);
    EXPECT_EQ(list.refusedPath(), tooLong);
    EXPECT_TRUE(list.isModified());
    EXPECT_EQ(ReadAll(path), ProjectBytes(1, {"/old.jpg"}));

    // itemAt counts from 1, so item 2 is the refused path; without it the save succeeds.
    list.remove(list.itemAt(2)->id);
    EXPECT_EQ(list.save(path), 1);
    std::vector<std::string> read;
    ASSERT_TRUE(ReadProjectFile(path, &read));
    EXPECT_EQ(read, std::vector<std::string>{fits});
}

// The disk fills up during the save: a file-size limit in a child process (root ignores
// permissions, not this limit). The save reports failure, stays modified, and the old
// project file is untouched.
TEST(ProjectFileTest, DiskFullKeepsTheOldFileAndTheModifiedState)
{
    const std::string path = TempPath("full.rpj");
    const std::vector<uint8_t> old = ProjectBytes(1, {"/old.jpg"});
    WriteAll(path, old);
    // The limit is set in a child so it cannot affect the test runner. Ignoring SIGXFSZ turns an
    // over-limit write into a failed call instead of killing the process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        ProjectList list;
        for (int i = 0; i < 20; ++i)
            list.add("/pictures/picture-" + std::to_string(i) + ".jpg", 0);
        list.setModified(true);
        const int saved = list.save(path);
        // The verdict leaves the child only through its exit status; _exit skips the exit handlers
        // the child inherited from the runner.
        const bool ok = saved == 0 && list.isModified() &&
                        list.lastSaveError() == ProjectList::SaveError::WriteFailed && list.getPath().empty();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), old);
}

TEST(ProjectFileTest, OpenRefusesAMalformedFileAndLeavesTheListEmpty)
{
    const std::string path = TempPath("cut.rpj");
    std::vector<uint8_t> bytes = ProjectBytes(2, {"/a.jpg", "/b.jpg"});
    // Dropping one byte leaves the second record incomplete.
    bytes.resize(bytes.size() - 1);
    WriteAll(path, bytes);
    ProjectList list;
    // A refused, missing or unnamed file all return 0.
    EXPECT_EQ(list.open(path), 0);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.open(TempPath("missing.rpj")), 0);
    EXPECT_EQ(list.open(""), 0);
}

} // namespace
} // namespace camlyn
