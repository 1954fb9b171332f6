/*
 * Tests for SkinDescription: reading a skin from ini text, saving it and loading it back, and the
 * results LoadProgramSkin gives for a missing, unstamped, stamped and malformed skin file.
 * kSmallSkin holds one group. The parse helper feeds text through CIniFile into loadFromIni.
 * TempDir gives each test its own folder, named by process id and test name and removed when the
 * test ends.
 */
#include "base/DataFileKey.h"
#include "skin/model/SkinDescription.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace camlyn;
namespace fs = std::filesystem;

namespace {

// Also asserts that loadFromIni succeeded, so a text the loader refuses fails the calling test
// instead of just yielding an empty description.
SkinDescription parse(const std::string& text)
{
    CIniFile ini;
    ini.parse(text);
    SkinDescription d;
    EXPECT_TRUE(d.loadFromIni(ini));
    return d;
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        // The test name keeps tests in one process from sharing a folder. remove_all first clears
        // anything left by an earlier run.
        path = fs::temp_directory_path() / ("camlyn_skin_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

void writeText(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Property entries 1 and 2 are malformed on purpose. Record i1 has u=12, the type the loader
// skips. p is the largest 32-bit unsigned value, and q holds a negative second number.
const char* kSmallSkin =
    "[RUI_GROUP]\na=1\n"
    "[b0]\ng=Main\nj=3\nk=4\nL=7\nm=1\nn=2\no=3\np=4294967295\nq=10,-1\n"
    "[b0_c]\n0=Accent:#FF8000\n1=nocolon\n2=:nameless\n3=Area:1,2,30,40\n"
    "[b0i0]\nu=2\nx=Go\ny=1,2,11,22\na1a=255\n"
    "[b0i1]\nu=12\nx=Skipped\n"
    "[b0i2]\nu=3\nx=Knob\nz=2\nCTRL_SLDTYPE=17\nCTRL_BEGINANGLE=90\nCTRL_ENDANGLE=270\nCTRL_CHILDITEMS=3\n";

} // namespace

TEST(SkinDescription, GroupKeysPropertiesAndControls)
{
    SkinDescription d = parse(kSmallSkin);
    ASSERT_EQ(d.groups().size(), 1u);
    const SkinGroup* g = d.findGroup("Main");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->l, 7);
    // 4294967295 is 2^32 - 1, so the field must keep the full unsigned 32-bit value.
    EXPECT_EQ(g->p, 4294967295u);
    EXPECT_EQ(g->q, (SkinPair{10, -1}));

    // Entries without a colon, or with the colon first, are skipped.
    EXPECT_EQ(g->properties.size(), 2u);
    auto accent = g->propertyColor("Accent");
    ASSERT_TRUE(accent);
    // "#FF8000" splits into red 0xFF = 255, green 0x80 = 128 and blue 0x00 = 0.
    EXPECT_EQ(SkinRed(*accent), 255u);
    EXPECT_EQ(SkinGreen(*accent), 128u);
    EXPECT_EQ(SkinBlue(*accent), 0u);
    EXPECT_EQ(g->propertyRect("Area"), (SkinRect{1, 2, 30, 40}));
    EXPECT_EQ(g->propertyPair("Area"), (SkinPair{1, 2})) << "a pair reads the first two numbers";
    // "Area" holds four plain numbers, not a "#" colour, so the colour reading gives nothing.
    EXPECT_FALSE(g->propertyColor("Area"));

    // The type-12 record is skipped and the next index still read.
    ASSERT_EQ(g->controls.size(), 2u);
    EXPECT_EQ(g->controls[0].name, "Go");
    EXPECT_EQ(g->controls[0].rect, (SkinRect{1, 2, 11, 22}));
    EXPECT_EQ(g->controls[0].color1, 255u);
    // b0i0 sets no text colour, so the default window text colour is expected.
    EXPECT_EQ(g->controls[0].textColor, kDefaultWindowText);
    EXPECT_EQ(g->controls[1].name, "Knob");
    EXPECT_EQ(g->controls[1].style, 2);
    EXPECT_EQ(g->controls[1].sliderKind, 17) << "CTRL_SLDTYPE overrides z for sliders";
    EXPECT_EQ(g->controls[1].childItems, 3);
    // Control lookup ignores case ("KNOB" finds "Knob"), unlike the case-sensitive section and key
    // lookup in CIniFile.
    EXPECT_EQ(g->findControl("KNOB"), &g->controls[1]);
    EXPECT_EQ(g->findControl("Skipped"), nullptr);
}

TEST(SkinDescription, ContinuedGroupNameAndMissingCount)
{
    SkinDescription d = parse("[RUI_GROUP]\na=1\n[b0]\ng=Main\nrest of it\n");
    ASSERT_EQ(d.groups().size(), 1u);
    // The continuation line joins the g value, so the group name keeps an embedded line feed.
    EXPECT_EQ(d.groups()[0].name, "Main\nrest of it");

    CIniFile ini;
    // "RUI_group" does not match "RUI_GROUP" because ini lookup is case-sensitive. The count is
    // therefore missing, the load is refused and no groups are added.
    ini.parse("[RUI_group]\na=1\n[b0]\ng=Main\n");
    SkinDescription refused;
    EXPECT_FALSE(refused.loadFromIni(ini));
    EXPECT_TRUE(refused.groups().empty());
}

TEST(SkinDescription, DamagedCountsAreBoundedBySections)
{
    // The counts are far larger than the sections present. The test expects reading to stop at the
    // sections that exist, so it finishes with at most 2 groups and 2 controls.
    SkinDescription d = parse("[RUI_GROUP]\na=2000000000\n[b0]\ng=A\nj=999999999\n");
    EXPECT_LE(d.groups().size(), 2u);
    EXPECT_LE(d.groups()[0].controls.size(), 2u);
}

TEST(SkinDescription, WriteThenReadRoundTrip)
{
    SkinDescription d = parse(kSmallSkin);
    SkinGroup second;
    second.name = "Panel";
    // Font properties are stored as text formatted by SkinFontRecord. The checks below read back
    // the weight (700), italic (1), pitchAndFamily (34) and face ("Arial").
    second.properties["Font"] = SkinFontRecord{-13, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 5, 34, "Arial"}.format();
    SkinControlTemplate text;
    text.type = 4;
    text.name = "Label";
    text.text = "Hello, world";
    text.alignment = 1;
    text.highlightColor = SkinRgb(1, 2, 3);
    second.controls.push_back(text);
    d.groups().push_back(second);

    TempDir dir;
    // The file name ends in ".jpg", and save and load use the path as given. folder() becomes the
    // file's directory with a trailing "/".
    const std::string path = (dir.path / "skin.jpg").string();
    ASSERT_TRUE(d.save(path));
    SkinDescription back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.folder(), dir.path.string() + "/");

    // A kind 17 with the angles 90 -> 270 is written as kind 6.
    d.groups()[0].controls[1].sliderKind = 6;
    // The reloaded second group comes back with index 1, so the expected copy, pushed with the
    // default index, is set to 1 before comparing.
    d.groups()[1].index = 1;
    ASSERT_EQ(back.groups().size(), 2u);
    EXPECT_EQ(back.groups()[0], d.groups()[0]);
    EXPECT_EQ(back.groups()[1], d.groups()[1]);
    auto font = SkinFontRecord::parse(*back.groups()[1].property("Font"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->weight, 700);
    EXPECT_EQ(font->italic, 1);
    EXPECT_EQ(font->pitchAndFamily, 34);
    EXPECT_EQ(font->face, "Arial");
    EXPECT_FALSE(SkinFontRecord::parse("1,2,3"));
}

TEST(SkinDescription, ProgramLoadSequence)
{
    TempDir dir;
    SkinDescription d;
    EXPECT_EQ(LoadProgramSkin(d, dir.path.string()), SkinLoadResult::Missing);

    const fs::path file = dir.path / kSkinFileName;
    // With this [initKey] value as written, the load reports KeyFailed. Once StampDataFileKey has
    // rewritten the file, the same text loads Ok.
    const std::string key = "\n[initKey]\ninitKey=KEY0000000000000000\n";
    writeText(file, std::string(kSmallSkin) + key);
    EXPECT_EQ(LoadProgramSkin(d, dir.path.string()), SkinLoadResult::KeyFailed);

    ASSERT_TRUE(StampDataFileKey(file.string()));
    EXPECT_EQ(LoadProgramSkin(d, dir.path.string()), SkinLoadResult::Ok);
    ASSERT_NE(d.findGroup("Main"), nullptr);
    EXPECT_EQ(d.folder(), dir.path.string() + "/");

    // A sound key over a text without "RUI_GROUP"/"a".
    writeText(file, "[Other]\nkey=" + std::string(120, 'x') + key);
    ASSERT_TRUE(StampDataFileKey(file.string()));
    // A copy of the loaded skin, used to show that a failed load leaves the groups already held in
    // place.
    SkinDescription kept = d;
    EXPECT_EQ(LoadProgramSkin(kept, dir.path.string()), SkinLoadResult::LoadFailed);
    EXPECT_EQ(kept.groups().size(), 1u) << "a failed load leaves the old skin";
}
