/*
 * Tests the INI-style settings layer: ReadProfileInt, ReadProfileString and WriteProfileString,
 * the ProfileFile loader, and how the settings path is chosen. Each test gets its own file in a
 * temp folder named by process id and test name, which TearDown removes. Cases cover defaults for
 * a missing file or key, names that compare without regard to case, long and multi-byte values,
 * edits that leave other lines byte for byte, lenient integer parsing, UTF-16LE files with a
 * byte-order mark, and a writer killed during a rewrite. The path tests check when the program
 * folder may keep the file and when XDG_CONFIG_HOME takes over.
 */
#include "base/ProfileFile.h"
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace camlyn;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name in the folder keeps a leftover of one test away from the next.
        m_dir = fs::temp_directory_path() / ("camlyn-settings-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_path = (m_dir / "Camlyn.tes").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string contents() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void write(const std::string& text) const
    {
        std::ofstream(m_path, std::ios::binary) << text;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(SettingsTest, MissingFileAndKeysGiveDefaults)
{
    // With no file at all, each read returns the default passed in; a string read without a
    // default gives an empty string.
    EXPECT_EQ(ReadProfileInt(m_path, "General", "Image ID", 0), 0);
    EXPECT_EQ(ReadProfileInt(m_path, "Device", "Device Count", 15), 15);
    EXPECT_EQ(ReadProfileString(m_path, "Device", "Photo Path"), "");
    EXPECT_EQ(ReadProfileString(m_path, "General", "APP Name", "Camlyn.exe"), "Camlyn.exe");
    EXPECT_FALSE(fs::exists(m_path)) << "reading must never create the file";
}

TEST_F(SettingsTest, RoundTripsKeepTypesSignsAndCase)
{
    struct Row { const char* section; const char* key; int value; };
    for (Row r : {Row{"General", "Image ID", 41}, Row{"General", "Video ID", -7},
                  Row{"Device", "Multi Images Count", -1}, Row{"Device", "Video Preview CX", 0}}) {
        // Values are stored as text and read back as ints, keeping negative numbers and zero. The
        // default 999 shows a failed lookup.
        ASSERT_TRUE(WriteProfileString(m_path, r.section, r.key, std::to_string(r.value)));
        EXPECT_EQ(ReadProfileInt(m_path, r.section, r.key, 999), r.value) << r.key;
    }
    // Names compare without regard to case, in both directions.
    EXPECT_EQ(ReadProfileInt(m_path, "GENERAL", "image id", 0), 41);
    // The key is written in a different case from the existing one, in both section and key name.
    ASSERT_TRUE(WriteProfileString(m_path, "device", "SELECTED vid", "046d"));
    EXPECT_EQ(ReadProfileString(m_path, "Device", "Selected VID"), "046d");
    // A second write in yet another case replaces the same entry rather than adding one; the line
    // below checks that the first spelling is kept.
    ASSERT_TRUE(WriteProfileString(m_path, "DEVICE", "selected VID", "1BCF"));
    EXPECT_EQ(ReadProfileString(m_path, "Device", "Selected VID"), "1BCF");
    EXPECT_EQ(contents().find("SELECTED vid=1BCF") != std::string::npos, true)
        << "the stored key name keeps its spelling:\n" << contents();
}

TEST_F(SettingsTest, LongStringsComeBackWhole)
{
    // A folder path longer than 259 bytes (about 86 CJK characters) must name the same folder.
    std::string cjk = "/home/user/";
    for (int i = 0; i < 100; ++i)
        cjk += "\xE5\x86\x99";   // 写
    // Lengths just under and over 260 bytes, a long value, and 311 bytes of three-byte UTF-8
    // characters must all come back unchanged.
    for (const std::string& value : {std::string(259, 'x'), std::string(260, 'y'), std::string(4000, 'z'), cjk}) {
        ASSERT_TRUE(WriteProfileString(m_path, "Device", "Photo Path", value));
        EXPECT_EQ(ReadProfileString(m_path, "Device", "Photo Path"), value) << value.size() << " bytes";
    }
}

TEST_F(SettingsTest, WriteKeepsEveryOtherLine)
{
    const std::string before = "; written by hand\r\n[General]\r\nImage ID=3\r\nYear=2026\r\n\r\n"
                               "[Device]\r\nDisplay Name1=Bench microscope\r\nodd line without equals\r\n";
    write(before);
    ASSERT_TRUE(WriteProfileString(m_path, "General", "Image ID", "4"));
    ASSERT_TRUE(WriteProfileString(m_path, "General", "Month", "12"));
    ASSERT_TRUE(WriteProfileString(m_path, "Extra", "Key", "v"));
    // Image ID is changed in place, and Month is added after the last key of General, before its
    // blank line. The new section comes after a blank line at the end. The comment, the blank line
    // and the line without '=' stay as they were.
    EXPECT_EQ(contents(), "; written by hand\r\n[General]\r\nImage ID=4\r\nYear=2026\r\nMonth=12\r\n\r\n"
                          "[Device]\r\nDisplay Name1=Bench microscope\r\nodd line without equals\r\n"
                          "\r\n[Extra]\r\nKey=v\r\n");
    EXPECT_EQ(ReadProfileInt(m_path, "General", "Year", 0), 2026);
    EXPECT_EQ(ReadProfileString(m_path, "Device", "Display Name1"), "Bench microscope");
}

TEST_F(SettingsTest, NonNumericIntegersReadAsZero)
{
    write("[Device]\nVideo Record FPS=abc\nMulti Images Count= -12x\n");
    // A present but non-numeric value reads as 0, not as the default 7.
    EXPECT_EQ(ReadProfileInt(m_path, "Device", "Video Record FPS", 7), 0);
    // Leading space is skipped and the trailing 'x' ends the number, giving -12.
    EXPECT_EQ(ReadProfileInt(m_path, "Device", "Multi Images Count", 3), -12);
}

TEST_F(SettingsTest, Utf16FileKeepsItsEncoding)
{
    // Loading a missing file yields no value and empty text, without failing.
    EXPECT_FALSE(ProfileFile::load(m_path).value("General", "Image ID")) << "nothing there yet";
    EXPECT_EQ(ProfileFile::load(m_path).text(), "");
    std::string text = utf8ToUtf16le("[General]\r\nImage ID=5\r\n");
    // FF FE is the UTF-16LE byte-order mark; the rest is the encoded text.
    write("\xFF\xFE" + text);
    EXPECT_EQ(ReadProfileInt(m_path, "General", "Image ID", 0), 5);
    ASSERT_TRUE(WriteProfileString(m_path, "General", "Image ID", "6"));
    // After a write the file keeps its mark and its UTF-16LE encoding.
    EXPECT_EQ(contents(), "\xFF\xFE" + utf8ToUtf16le("[General]\r\nImage ID=6\r\n"));
    // The loaded text is the decoded file, line endings kept.
    EXPECT_EQ(ProfileFile::load(m_path).text(), "[General]\r\nImage ID=6\r\n");
}

TEST_F(SettingsTest, KilledWriterNeverLeavesATruncatedFile)
{
    // A child rewrites a large settings file in a loop and is killed at a random moment;
    // whatever the moment, the file holds one complete version.
    std::string big;
    // 2000 lines of about 50 bytes make a file of roughly 100 KB, so a rewrite takes long enough
    // for a kill to land in the middle of it.
    for (int i = 0; i < 2000; ++i)
        big += "Key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    write("[General]\nImage ID=1\n" + big);
    for (int round = 0; round < 5; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child loops forever and never returns into the test; only the SIGKILL below ends it.
        if (pid == 0) {
            for (int n = 0;; ++n)
                WriteProfileString(m_path, "General", "Image ID", std::to_string(n));
        }
        ::usleep(20000 + round * 7000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Finding the last key line shows the file is whole, and a non-negative Image ID shows
        // that key was read from a complete version.
        std::string text = contents();
        EXPECT_NE(text.find("Key1999=" + std::string(40, 'v')), std::string::npos) << "round " << round;
        EXPECT_GE(ReadProfileInt(m_path, "General", "Image ID", -1), 0);
    }
    for (auto& entry : fs::directory_iterator(m_dir))
        if (entry.path().filename() != "Camlyn.tes")
            fs::remove(entry.path());   // a temporary file of the killed writer may stay behind
}

TEST(SettingsPath, ReadOnlyProgramFolderUsesTheConfigFolder)
{
    fs::path cfg = fs::temp_directory_path() / ("camlyn-cfg-" + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    // With true the program folder holds the file. With false the path is under XDG_CONFIG_HOME,
    // and the Camlyn folder is created there.
    EXPECT_EQ(SettingsPathFor("/opt/camlyn/", true), "/opt/camlyn/Camlyn.tes");
    EXPECT_EQ(SettingsPathFor("/opt/camlyn/", false), (cfg / "Camlyn/Camlyn.tes").string());
    EXPECT_TRUE(fs::is_directory(cfg / "Camlyn"));
    fs::remove_all(cfg);
}

TEST(SettingsPath, InstalledProgramFolderNeverKeepsSettings)
{
    fs::path dir = fs::temp_directory_path() / ("camlyn-prog-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string folder = dir.string() + "/";
    EXPECT_TRUE(ProgramFolderKeepsSettings(folder));   // a build's own program folder
    // The installed mark overrides a writable folder.
    std::ofstream(folder + kInstalledMark) << "installed\n";
    EXPECT_FALSE(ProgramFolderKeepsSettings(folder));   // writable, but installed
    fs::remove(folder + kInstalledMark);
    if (::geteuid() != 0) {   // root may write anywhere
        // Without owner write permission the folder must be refused; the permission is restored so
        // remove_all can clean up.
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(ProgramFolderKeepsSettings(folder));
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(dir);
}

} // namespace
