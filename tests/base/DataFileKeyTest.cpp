/*
 * Tests the data-file key, a field after "initKey=KEY" that CheckDataFileKey verifies and
 * StampDataFileKey writes. The fixture builds files of an exact byte size in a per-process temp
 * folder, in narrow text or UTF-16LE, and can stamp them. StampByHand writes a correct key without
 * the stamping tool, so the size window can be tested on its own. The cases cover reference
 * checksum vectors, size edges, a stamp whose write fails part-way, single-byte edits, and files
 * with no usable key. The resolution table and two system-information helpers are checked at the
 * end.
 */
#include "base/DataFileKey.h"
#include "base/ProfileFile.h"
#include "base/ResolutionTable.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace camlyn;

namespace {

TEST(DataFileChecksum, PublishedVectors)
{
    const std::string digits = "123456789", abc = "abc";
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    // "123456789" is the usual check string for checksums; the expected values are fixed numbers
    // that the implementation must match exactly.
    EXPECT_EQ(DataFileCrc16(bytes(digits), digits.size(), 0xA001), 0x4B37);
    // With a length of zero no byte is read, and the result must still be 0xFFFF.
    EXPECT_EQ(DataFileCrc16(bytes(digits), 0, 0xA001), 0xFFFF);
    // DataFileChecksum takes the length first and the pointer second, the reverse of
    // DataFileCrc16.
    EXPECT_EQ(DataFileChecksum(abc.size(), bytes(abc)), 0xA87ECC19u);
}

class DataFileKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named by process id, so separate runs of the binary do not share files;
        // TearDown removes it after each test.
        m_dir = fs::temp_directory_path() / ("camlyn-key-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_path = (m_dir / "Camlyn.jpg").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A skin-like file of exactly `size` bytes with a key section, stamped when asked.
    std::string makeFile(size_t size, bool stamp, bool wide = false)
    {
        std::string head = "[Camlyn]\r\nName=Camlyn\r\n[initKey]\r\ninitKey=KEY0000000000000000\r\n";
        std::string pad = "[Pad]\r\nP=";
        std::string tail = "\r\n";
        // Fixed bytes: 63 for the head, 9 for the pad header and 2 for the tail, 74 in all, or 148
        // in UTF-16.
        size_t fixed = (head.size() + pad.size() + tail.size()) * (wide ? 2 : 1);
        EXPECT_GE(size, fixed);
        // Padding fills the file to the requested size: for a narrow file of 128 bytes this is 128
        // - 74 = 54 x's.
        std::string text = head + pad + std::string((size - fixed) / (wide ? 2 : 1), 'x') + tail;
        std::string bytes = wide ? utf8ToUtf16le(text) : text;
        // Only a wide file of odd size falls short, by one byte; for 3001 bytes, 1426 characters
        // give 3000 bytes. The missing byte goes before the UTF-16 "\r\n" so that the file still
        // ends with it.
        if (bytes.size() < size)
            bytes.insert(bytes.size() - (wide ? 4 : 2), size - bytes.size(), 'x');
        std::ofstream(m_path, std::ios::binary) << bytes;
        EXPECT_EQ(fs::file_size(m_path), size);
        if (stamp) {
            std::string error;
            // The stamp must succeed exactly when the size lies inside the accepted window; on a
            // mismatch the tool's error text is printed.
            EXPECT_EQ(StampDataFileKey(m_path, &error), size >= kDataFileMinBytes && size <= kDataFileMaxBytes)
                << error;
        }
        // The bytes are returned as written before any stamp, so a caller can compare them with
        // the file afterwards.
        return bytes;
    }
    std::string contents() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path m_dir;
    std::string m_path;
};

// Writes a correct key into the file by hand, whatever its size, so that only the size
// check can reject it.
void StampByHand(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "initKey=KEY";
    auto at = std::search(data.begin(), data.end(), marker.begin(), marker.end());
    ASSERT_NE(at, data.end());
    // Offset of the 16 key characters, which follow "initKey=KEY" directly.
    const size_t digits = size_t(at - data.begin()) + marker.size();
    // The key characters are zeroed before the sum is taken, so the checksum covers the whole file
    // with its own field counted as zeros.
    std::memset(data.data() + digits, 0, 16);
    char text[17];
    // 8 hex digits of checksum, then the file size as 8 decimal digits; 4096 gives "00004096". The
    // buffer holds 16 characters plus the terminator.
    std::snprintf(text, sizeof text, "%08x%08d", DataFileChecksum(data.size(), data.data()), int(data.size()));
    std::memcpy(data.data() + digits, text, 16);
    // The rewrite has the same length, so the size under test does not change.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

TEST_F(DataFileKeyTest, SizeBounds)
{
    struct Row { size_t size; bool pass; };
    // Each pair of rows sits on either side of an edge of the accepted range; a correct key cannot
    // save a file of the wrong size.
    for (Row r : {Row{128, false}, Row{129, true}, Row{4096, true}, Row{65534, true}, Row{65535, false}}) {
        makeFile(r.size, false);
        StampByHand(m_path);
        ASSERT_EQ(fs::file_size(m_path), r.size);
        EXPECT_EQ(CheckDataFileKey(m_path), r.pass) << r.size;
    }
    // The stamping tool draws the same bounds.
    for (Row r : {Row{128, false}, Row{129, true}, Row{65534, true}, Row{65535, false}})
        makeFile(r.size, true);
}

TEST_F(DataFileKeyTest, FailedStampLeavesTheFileAsItWas)
{
    // Unstamped bytes: a failed stamp must leave exactly these in place.
    const std::string before = makeFile(4000, false);
    // Room for a little less than the file: the stamp's write fails part-way.
    auto stamped = test::RunWithFileSizeLimit(1000, [&] { return StampDataFileKey(m_path); });
    // A value is present only when the run under the size limit completed; the stamp itself must
    // then report failure.
    ASSERT_TRUE(stamped.has_value());
    EXPECT_FALSE(*stamped);
    EXPECT_EQ(contents(), before);
    // No file named with the ".~" prefix of the target may remain after the failed write.
    for (const auto& entry : fs::directory_iterator(fs::path(m_path).parent_path()))
        EXPECT_EQ(entry.path().string().rfind(m_path + ".~", 0), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(DataFileKeyTest, EditedFilesFailAndTheCheckLeavesBytesAlone)
{
    makeFile(2000, true);
    std::string good = contents();
    ASSERT_TRUE(CheckDataFileKey(m_path));
    EXPECT_EQ(contents(), good) << "the write-back of an unchanged key must not alter the file";

    std::string edited = good;
    // Ten bytes from the end falls inside the x padding, before the 2-byte tail.
    edited[edited.size() - 10] = 'y';   // one byte of content
    std::ofstream(m_path, std::ios::binary) << edited;
    EXPECT_FALSE(CheckDataFileKey(m_path));

    edited = good;
    // 11 is the length of "initKey=KEY", so this index is the first key character.
    size_t digit = edited.find("initKey=KEY") + 11;
    edited[digit] = edited[digit] == '0' ? '1' : '0';   // one digit of the checksum
    std::ofstream(m_path, std::ios::binary) << edited;
    EXPECT_FALSE(CheckDataFileKey(m_path));

    // Appending changes the file length that the key records.
    std::ofstream(m_path, std::ios::binary) << good << "extra";   // length no longer matches
    EXPECT_FALSE(CheckDataFileKey(m_path));
}

TEST_F(DataFileKeyTest, Utf16LittleEndianFiles)
{
    makeFile(3000, true, true);
    EXPECT_TRUE(CheckDataFileKey(m_path));
    std::string bytes = contents();
    // Eight bytes from the end lies in the UTF-16 padding, past the 4-byte tail.
    bytes[bytes.size() - 8] = 'z';
    std::ofstream(m_path, std::ios::binary) << bytes;
    EXPECT_FALSE(CheckDataFileKey(m_path));
}

TEST_F(DataFileKeyTest, FilesWithoutAKeyFail)
{
    // About 320 bytes, inside the size window, so only the missing key section can cause the
    // failures below.
    std::ofstream(m_path, std::ios::binary) << "[Camlyn]\nName=Camlyn\n" << std::string(300, 'x');
    EXPECT_FALSE(CheckDataFileKey(m_path));
    EXPECT_FALSE(StampDataFileKey(m_path));
    // The key value at the very end: its digits would reach past the data.
    std::ofstream(m_path, std::ios::binary) << std::string(200, ';') << "\n[initKey]\ninitKey=KEY00000000";
    EXPECT_FALSE(CheckDataFileKey(m_path));
    // A file that cannot be opened is a failed check, not an error thrown.
    EXPECT_FALSE(CheckDataFileKey(m_path + ".missing"));
}

TEST(ResolutionTable, RowsAndClamping)
{
    // Row 13 is checked as it stands: width 1900, with its label.
    const auto& t = ResolutionTable();
    EXPECT_EQ(t.size(), 20u);
    EXPECT_EQ(t[0].label, "160 x 120 (SQVGA)");
    EXPECT_EQ(t[12].width, 1920);
    EXPECT_EQ(t[13].width, 1900);
    EXPECT_EQ(t[13].label, "1900 x 1200 (UXGA)");
    // Index 25 lies past the 20 rows, yet a row is still returned: 3840 x 2400.
    EXPECT_EQ(ResolutionRow(25).width, 3840);
    EXPECT_EQ(ResolutionRow(25).height, 2400);
    // Every row's reserved field must be zero.
    for (const auto& row : t)
        EXPECT_EQ(row.reserved, 0);
}

} // namespace

#include "base/SystemInfo.h"

namespace {

TEST(SystemInfo, FreeDiskAndLanguage)
{
    EXPECT_GT(camlyn::GetFreeDiskKB("/tmp"), 0);
    // A folder that does not exist yet is answered for the volume that will hold it.
    EXPECT_EQ(camlyn::GetFreeDiskKB("/tmp/camlyn-not-there/sub") > 0, true);
    struct Row { const char* lang; bool chinese; };
    // zh_MO is listed as not Chinese, unlike the other four zh locales.
    for (Row r : {Row{"zh_CN.UTF-8", true}, Row{"zh_TW.UTF-8", true}, Row{"zh_HK", true}, Row{"zh_SG.GBK", true},
                  Row{"zh_MO.UTF-8", false}, Row{"en_US.UTF-8", false}, Row{"C", false}}) {
        ::setenv("LC_ALL", r.lang, 1);
        // LC_ALL overrides the other locale variables, so the function sees each row's value.
        EXPECT_EQ(camlyn::IsChineseSystemLanguage(), r.chinese) << r.lang;
    }
    ::unsetenv("LC_ALL");
}

} // namespace
