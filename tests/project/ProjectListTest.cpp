/*
 * Exercises ProjectList's ordering and selection. Fill gives entries a thumbnail, file time and
 * file size as the loader would, so the sorts have values to compare. Positions for select and
 * itemAt count from 1, and item ids stay fixed across sorts and moves, so the selection follows
 * its picture. Removal tests show which neighbour becomes selected. The last test writes the
 * "Delete Thumbnail Only" setting to show when removal also sends the picture file to the trash,
 * then writes 1 back.
 */
#include "base/Settings.h"
#include "project/list/ProjectList.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace camlyn {
namespace {

using test::TempPath;

std::vector<std::string> Paths(const ProjectList& list)
{
    std::vector<std::string> out;
    for (const ProjectItem& item : list.items())
        out.push_back(item.path);
    return out;
}

// Items as the loader leaves them: a thumbnail, a file time and a file size.
void Fill(ProjectList& list, const std::vector<std::tuple<std::string, int64_t, uint32_t>>& rows)
{
    // find returns the stored item, so the fields set here are the ones the sorts read.
    for (const auto& [path, time, size] : rows) {
        list.add(path, 0);
        ProjectItem* item = list.find(path);
        item->thumbnail = std::make_unique<CDibImage>(24, 8, 6);
        item->lastWrite = time;
        item->fileSize = size;
    }
}

TEST(ProjectListTest, IdsSurviveSortsAndTheSelectionTravelsWithItsPicture)
{
    ProjectList list;
    // 0xFFFFFFF0 sorts as the largest size only if compared unsigned; as a signed value it would
    // be negative.
    Fill(list, {{"/p/b", 30, 5}, {"/p/c", 10, 0xFFFFFFF0u}, {"/p/a", 20, 7}});
    // The quiet flag stays at position 3 after the sort instead of moving with its picture.
    list.itemAt(3)->quiet = 1;
    const ProjectItemId idA = list.find("/p/a")->id;
    list.select(3);   // "/p/a"
    EXPECT_EQ(list.getCount(), 3);

    list.sortByName(true);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/a", "/p/b", "/p/c"}));
    EXPECT_TRUE(list.isModified());
    int index = 0;
    EXPECT_EQ(list.getSelected(&index)->path, "/p/a");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.indexOfId(idA), 1);
    EXPECT_EQ(list.itemAt(3)->quiet, 1);   // the flag belongs to the place

    // Descending by size: c (0xFFFFFFF0), then a (7), then b (5). Ascending by date gives c 10, a
    // 20, b 30.
    list.sortBySize(false);   // unsigned: 0xFFFFFFF0 is the largest
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/c", "/p/a", "/p/b"}));
    list.sortByDate(true);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/c", "/p/a", "/p/b"}));
    list.sortByDate(false);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/b", "/p/a", "/p/c"}));

    list.setModified(false);
    // An order that is already correct leaves the modified flag clear.
    list.sortByDate(false);   // already in order: nothing moves, nothing changes
    EXPECT_FALSE(list.isModified());
}

TEST(ProjectListTest, MovesAndRemovalsKeepTheRightSelection)
{
    ProjectList list;
    Fill(list, {{"/1", 0, 0}, {"/2", 0, 0}, {"/3", 0, 0}, {"/4", 0, 0}});
    const ProjectItemId id3 = list.find("/3")->id, id1 = list.find("/1")->id;
    // An unlinked item keeps its id, so insertBefore can put it back; a target of 0 appends at the
    // end.
    list.unlink(id3);
    EXPECT_EQ(list.size(), 3);
    list.insertBefore(id3, id1);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/3", "/1", "/2", "/4"}));
    list.insertBefore(id3, 0);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/1", "/2", "/4", "/3"}));
    EXPECT_TRUE(list.isModified());

    list.setModified(false);
    // With /1 /2 /4 /3, removing /2 selects its successor /4; removing the last item, /3, selects
    // its predecessor /4.
    list.select(2);
    EXPECT_EQ(list.removeSelected()->path, "/4");   // the successor
    EXPECT_TRUE(list.isModified());
    list.select(3);
    EXPECT_EQ(list.removeSelected()->path, "/4");   // the last: its predecessor
    list.removeUnselected(list.find("/1")->id);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/4"}));
    // Removing the only item leaves nothing to select, so the result is null and the index is -1.
    EXPECT_EQ(list.removeSelected(), nullptr);
    EXPECT_EQ(list.size(), 0);
    int index = 0;
    EXPECT_EQ(list.getSelected(&index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(ProjectListTest, PictureFilesGoOnlyWhenThumbnailOnlyIsOff)
{
    const std::string kept = TempPath("kept.jpg"), gone = TempPath("gone.jpg");
    test::WritePicture(kept, 8, 8);
    test::WritePicture(gone, 8, 8);
    ProjectList list;
    Fill(list, {{kept, 0, 0}, {gone, 0, 0}});

    // Under the default setting, only the list entry goes and the file stays on disk.
    list.select(1);
    list.removeSelected();   // the default: the entry only
    EXPECT_TRUE(std::filesystem::exists(kept));

    ASSERT_TRUE(WriteSettingInt(kSectionGeneral, "Delete Thumbnail Only", 0));
    list.removeUnselected(list.find(gone)->id);
    EXPECT_FALSE(std::filesystem::exists(gone));
    // Into the trash, where the user can get it back.
    EXPECT_TRUE(std::filesystem::exists(TempPath("data/Trash/files/gone.jpg")));
    EXPECT_TRUE(std::filesystem::exists(TempPath("data/Trash/info/gone.jpg.trashinfo")));

    list.add(kept, 0);
    // With deletion on, clearing from the selection also removes kept.jpg from disk.
    list.removeAllFromSelected();
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(std::filesystem::exists(kept));
    ASSERT_TRUE(WriteSettingInt(kSectionGeneral, "Delete Thumbnail Only", 1));
}

} // namespace
} // namespace camlyn
