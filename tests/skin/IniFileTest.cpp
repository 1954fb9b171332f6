/*
 * Tests for CIniFile: parsing text into sections and keys, joining continuation lines,
 * case-sensitive lookup and the error text each failure leaves, and the writer's text format and
 * how it replaces a file on disk. Each test builds its own CIniFile. The write test works in a
 * folder named by process id. It reads the written file back into a second object. It then uses
 * RunWithFileSizeLimit to make a larger write fail part-way, and checks that the old file and the
 * folder's contents are unchanged.
 */
#include "skin/model/IniFile.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using camlyn::CIniFile;

TEST(IniFile, ContinuationLinesJoinTheLastValue)
{
    CIniFile ini;
    // A line with no "=" after a key is appended to that key's value instead of starting a new
    // key.
    ini.parse("[b0]\ng=Main\nsecond line\nthird\nj=3\n");
    // Only the first continuation brings a line feed.
    EXPECT_EQ(ini.value("b0", "g"), "Main\nsecond linethird");
    EXPECT_EQ(ini.value("b0", "j"), "3");
}

TEST(IniFile, LinesAndSections)
{
    CIniFile ini;
    // The input mixes CRLF and LF line ends and blank lines, and opens [A] twice. The second [A]
    // adds to the first, so sections() is expected to hold two entries, not three.
    ini.parse("\r\n[A]\r\nkey=a=b\r\n\r\nempty=\r\n[B]\nkey=x\n[A]\nmore=1\n");
    EXPECT_EQ(ini.value("A", "key"), "a=b");   // the first "=" splits
    EXPECT_EQ(ini.value("A", "empty"), "");
    EXPECT_EQ(ini.value("A", "more"), "1");     // a reopened section gains keys
    EXPECT_EQ(ini.value("B", "key"), "x");
    ASSERT_EQ(ini.sections().size(), 2u);
}

TEST(IniFile, LookupIsCaseSensitiveWithItsErrorTexts)
{
    CIniFile ini;
    ini.parse("[RUI_GROUP]\na=1\n");
    EXPECT_EQ(ini.value("RUI_GROUP", "a"), "1");
    // A failed lookup returns a false value and sets errorText. A missing section and a missing
    // key under a present section give different texts, and callers may tell them apart by these
    // exact strings.
    EXPECT_FALSE(ini.value("RUI_group", "a"));
    EXPECT_EQ(ini.errorText(), "Unable to locate specified key.");
    EXPECT_FALSE(ini.value("RUI_GROUP", "A"));
    EXPECT_EQ(ini.errorText(), "Unable to locate specified value.");
    EXPECT_FALSE(ini.read("/nonexistent/folder/skin.ini"));
    EXPECT_EQ(ini.errorText(), "Unable to open ini file.");
}

TEST(IniFile, WriterFormatSkipsEmptySections)
{
    CIniFile ini;
    ini.setValue("one", "a", "1");
    ini.setValue("one", "b", "two words");
    ini.parse("[empty]\n");
    ini.setValue("two", "c", "");
    // "[empty]" has no keys, so no header is written for it. Every section, including the last,
    // ends with a blank line, and an empty value is still written as "c=".
    EXPECT_EQ(ini.text(), "[one]\na=1\nb=two words\n\n[two]\nc=\n\n");

    const auto dir = std::filesystem::temp_directory_path() / ("camlyn-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "skin.ini";
    // The old file is 10 bytes: "[old]\n" is 6 and "x=1\n" is 4. The size check after openForWrite
    // shows the new text is not yet in place before close.
    std::ofstream(path) << "[old]\nx=1\n";
    ASSERT_TRUE(ini.openForWrite(path.string()));
    EXPECT_EQ(std::filesystem::file_size(path), 10u); // the old file stays until the new one is whole
    ASSERT_TRUE(ini.close());
    CIniFile back;
    ASSERT_TRUE(back.read(path.string()));
    EXPECT_EQ(back.text(), ini.text());

    // A write that fails part-way (full disk) leaves the previous description as it was.
    CIniFile big;
    for (int i = 0; i < 500; ++i)
        big.setValue("b0_c", std::to_string(i), std::string(60, 'v'));
    const std::string before = back.text();
    // The lambda's result comes back inside the optional. The test requires the optional to be
    // filled and its value false.
    auto saved = camlyn::test::RunWithFileSizeLimit(4096, [&] { return big.openForWrite(path.string()) && big.close(); });
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(*saved);
    ASSERT_TRUE(back.read(path.string()));
    EXPECT_EQ(back.text(), before);
    // Only skin.ini should remain, so the failed save must remove whatever partial file it made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file stays behind";
    std::filesystem::remove_all(dir);

    // Opening in a missing folder fails, and close after that failed open also reports failure.
    EXPECT_FALSE(ini.openForWrite("/nonexistent/folder/out.ini"));
    EXPECT_FALSE(ini.close());
}
