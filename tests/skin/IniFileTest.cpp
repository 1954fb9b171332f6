#include "skin/model/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using camlyn::CIniFile;

TEST(IniFile, ContinuationLinesJoinTheLastValue)
{
    CIniFile ini;
    ini.parse("[b0]\ng=Main\nsecond line\nthird\nj=3\n");
    // Only the first continuation brings a line feed.
    EXPECT_EQ(ini.value("b0", "g"), "Main\nsecond linethird");
    EXPECT_EQ(ini.value("b0", "j"), "3");
}

TEST(IniFile, LinesAndSections)
{
    CIniFile ini;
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
    EXPECT_EQ(ini.text(), "[one]\na=1\nb=two words\n\n[two]\nc=\n\n");

    const auto path = std::filesystem::temp_directory_path() / "camlyn_ini_writer_test.ini";
    ASSERT_TRUE(ini.openForWrite(path.string()));
    EXPECT_EQ(std::filesystem::file_size(path), 0u); // opening empties the file
    ASSERT_TRUE(ini.close());
    CIniFile back;
    ASSERT_TRUE(back.read(path.string()));
    EXPECT_EQ(back.text(), ini.text());
    std::filesystem::remove(path);

    EXPECT_FALSE(ini.openForWrite("/nonexistent/folder/out.ini"));
    EXPECT_FALSE(ini.close());
}
