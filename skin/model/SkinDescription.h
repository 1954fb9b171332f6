#pragma once
// The skin description: the groups (one per skinned window or panel) with their properties
// and control templates, read from and written to the INI text of "Camlyn.jpg" in the skin
// folder. Pure data; the widgets built from it live in skin/ui. Loaded once on the
// user-interface thread and shared read-only afterwards.

#include "skin/model/IniFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camlyn {

// 32-bit colour red | green << 8 | blue << 16.
using SkinColor = uint32_t;
constexpr SkinColor SkinRgb(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}
constexpr unsigned SkinRed(SkinColor c) { return c & 0xFF; }
constexpr unsigned SkinGreen(SkinColor c) { return (c >> 8) & 0xFF; }
constexpr unsigned SkinBlue(SkinColor c) { return (c >> 16) & 0xFF; }

// Stand-ins for the desktop colours a control takes when its record names none.
inline constexpr SkinColor kDefaultWindowText = SkinRgb(0, 0, 0);
inline constexpr SkinColor kDefaultHighlightText = SkinRgb(255, 255, 255);
inline constexpr SkinColor kDefaultHighlight = SkinRgb(0, 120, 215);
inline constexpr SkinColor kDefaultWindow = SkinRgb(255, 255, 255);

struct SkinRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const SkinRect&) const = default;
};

struct SkinPair {
    int x = 0, y = 0;
    bool operator==(const SkinPair&) const = default;
};

enum class SkinControlType : int {
    Base = 0,        // the common record only
    Image = 1,       // bitmap named after the control
    Button = 2,      // push button cut from the group's state bitmaps
    Slider = 3,      // linear or rotary slider
    StaticText = 4,
    StateCutout = 5, // drawn from its cut-outs of the state bitmaps, no input
    Shaped = 6,      // outline follows its bitmap's magenta
    SolidFill = 7,
    ComboBox = 8,
    ChildWindow = 9, // a child window of its own with a tool tip
};
inline constexpr int kSkinControlTypeCount = 10;

// One control record of the description ("b%di%d").
struct SkinControlTemplate {
    int type = 0;                   // "u"
    int v = 0, w = 0;               // "v", "w"
    std::string name;               // "x"
    std::string text;               // "xx"
    SkinRect rect;                  // "y"
    std::string partner;            // "yy"
    int style = 0;                  // "z"
    int sliderKind = 0;             // "CTRL_SLDTYPE" (type 3; defaults to "z")
    int beginAngle = 0;             // "CTRL_BEGINANGLE"
    int endAngle = 0;               // "CTRL_ENDANGLE"
    int childItems = 0;             // "CTRL_CHILDITEMS"
    int zz = 0;                     // "zz"
    SkinColor color1 = 0, color2 = 0; // "a1a", "a1b"
    int alignment = 0;              // "a1bb"
    int paintOffset = 0;            // "CTRL_PAINTOFFSET"
    SkinColor displayTextColor = kDefaultWindowText;  // "CTRL_DSPTEXTCOLOR"
    SkinColor textColor = kDefaultWindowText;         // "CTRL_TEXTCOLOR"
    SkinColor highlightTextColor = kDefaultHighlightText; // "CTRL_HILIGHTTEXTCOLOR"
    SkinColor highlightColor = kDefaultHighlight;     // "CTRL_HILIGHTCOLOR"
    SkinColor backgroundColor = kDefaultWindow;       // "CTRL_BACKGROUNDCOLOR"

    SkinControlType kind() const { return static_cast<SkinControlType>(type); }
    bool operator==(const SkinControlTemplate&) const = default;
};

// One group ("b%d"): a skinned window or panel.
struct SkinGroup {
    int index = 0;
    std::string name;               // "g"
    std::vector<SkinControlTemplate> controls;
    std::map<std::string, std::string> properties; // "b%d_c"
    int l = 0;                      // "L"
    uint32_t m = 0, n = 0, o = 0, p = 0;
    SkinPair q{-1, -1};             // "q": the frame split point, (-1, -1) for the centre

    // Properties read back by name; nullopt when missing or malformed.
    std::optional<std::string> property(std::string_view name) const;
    std::optional<int> propertyInt(std::string_view name) const;
    std::optional<SkinRect> propertyRect(std::string_view name) const;
    std::optional<SkinPair> propertyPair(std::string_view name) const;
    std::optional<SkinColor> propertyColor(std::string_view name) const;

    // Name comparison without regard to case; nullptr when missing.
    const SkinControlTemplate* findControl(std::string_view name) const;
    bool operator==(const SkinGroup&) const = default;
};

// A font written as "height,width,escapement,orientation,weight,italic,underline,strikeout,
// charset,outprecision,clipprecision,quality,pitchandfamily,face".
struct SkinFontRecord {
    int height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0,
            clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face = "Arial";

    std::string format() const;
    // nullopt when fewer than 13 commas separate the fields.
    static std::optional<SkinFontRecord> parse(std::string_view text);
    bool operator==(const SkinFontRecord&) const = default;
};

class SkinDescription {
public:
    // Reads the description file (no checksum check: see LoadProgramSkin). False when the
    // file can't be read or has no "RUI_GROUP"/"a"; the description is then left empty.
    bool load(const std::string& path);
    bool loadFromIni(const CIniFile& ini);

    // Writes every group back in the reading format. False when the file can't be written.
    bool save(const std::string& path) const;
    void toIni(CIniFile& ini) const;

    const SkinGroup* findGroup(std::string_view name) const;
    const std::vector<SkinGroup>& groups() const { return m_groups; }
    std::vector<SkinGroup>& groups() { return m_groups; }

    // The folder the description was loaded from, with a trailing '/'; the bitmaps live
    // there too.
    const std::string& folder() const { return m_folder; }
    void setFolder(std::string folder);

private:
    std::vector<SkinGroup> m_groups;
    std::string m_folder;
};

// Outcome of the start-up load, so that the caller can show message 31091 for KeyFailed.
enum class SkinLoadResult { Ok, Missing, KeyFailed, LoadFailed };

// GetProgramFolder() + "Help/".
std::string SkinFolder();
inline constexpr const char* kSkinFileName = "Camlyn.jpg";

// The start-up sequence: find "Camlyn.jpg" in `folder` (default SkinFolder()), verify its
// integrity key, read it. `out` is replaced only on Ok.
SkinLoadResult LoadProgramSkin(SkinDescription& out, const std::string& folder = SkinFolder());

} // namespace camlyn
