/*
 * Converts between the skin description's INI text and SkinGroup and SkinControlTemplate records,
 * and parses group properties and font records. Parsing is lenient throughout. The
 * anonymous-namespace helpers read decimals the way "%d" does, then saturate and clamp them.
 * Reader leaves a field alone when its key is missing or malformed, so the struct defaults stand.
 * loadFromIni walks sections "b0", "b1" and so on, using each group's "_c" section for properties
 * and its "i%d" sections for controls. toIni writes the same layout back with fresh numbering.
 * LoadProgramSkin runs the start-up steps in order: the existence check, the key check, then the
 * load, and it replaces its output only when all of them succeed.
 */
#include "SkinDescription.h"

#include "base/DataFileKey.h"
#include "base/Settings.h"
#include "skin/model/SkinMath.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace camlyn {

namespace {

// Leading blanks, an optional sign and decimal digits, as "%d" reads them. Out-of-range
// values saturate instead of overflowing.
std::optional<int64_t> parseDecimal(std::string_view s, size_t* used = nullptr)
{
    // Example: " -42x" skips the blank, takes the sign and stops at 'x', giving -42 with *used =
    // 4, a count that includes the blank and the sign. An input of "+" or "" gives nullopt because
    // no digit follows, and *used is written only on success.
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    size_t first = i;
    int64_t value = 0;
    // Each step is capped at 2^40, so value * 10 + 9 cannot overflow int64. "99999999999999" stops
    // at 1099511627776, and toInt later clamps it to INT_MAX.
    constexpr int64_t kLimit = int64_t(1) << 40;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min(kLimit, value * 10 + (s[i] - '0'));
    if (i == first)
        return std::nullopt;
    if (used)
        *used = i;
    return negative ? -value : value;
}

int toInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Comma-separated decimals, exactly `count` of them at the front of the text.
bool parseInts(std::string_view s, int* out, int count)
{
    // "10, 20,30,40" succeeds because parseDecimal skips the blank after each comma. "10 ,20"
    // fails because the comma must follow the digits directly. Text after the last value is
    // ignored. On failure the earlier entries of out are already written, so callers parse into a
    // scratch array.
    for (int k = 0; k < count; ++k) {
        size_t used = 0;
        auto v = parseDecimal(s, &used);
        if (!v)
            return false;
        out[k] = toInt(*v);
        s.remove_prefix(used);
        if (k + 1 < count) {
            if (s.empty() || s.front() != ',')
                return false;
            s.remove_prefix(1);
        }
    }
    return true;
}

// Reads one section's keys into fields in place. Every method leaves the field untouched when the
// key is missing or does not parse, so defaults survive. It holds references, so the CIniFile and
// the section string must outlive it.
struct Reader {
    const CIniFile& ini;
    const std::string& section;

    template <typename T> void integer(const char* key, T& field) const
    {
        if (auto text = ini.value(section, key))
            if (auto v = parseDecimal(*text))
            {
                // Signed fields clamp to the int range. Unsigned ones such as the SkinColor fields
                // keep the value modulo 2^32, so "-1" stores 4294967295.
                if constexpr (std::is_signed_v<T>)
                    field = toInt(*v);
                else
                    field = static_cast<T>(*v); // "%u" wraps negative input
            }
    }
    void string(const char* key, std::string& field) const
    {
        if (auto text = ini.value(section, key))
            field = *text;
    }
    void rect(const char* key, SkinRect& field) const
    {
        int v[4];
        if (auto text = ini.value(section, key); text && parseInts(*text, v, 4))
            field = {v[0], v[1], v[2], v[3]};
    }
    void pair(const char* key, SkinPair& field) const
    {
        int v[2];
        if (auto text = ini.value(section, key); text && parseInts(*text, v, 2))
            field = {v[0], v[1]};
    }
};

// Folds case byte by byte, passing each byte through unsigned char so that bytes above 127 never
// reach tolower as negative values.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string rectText(const SkinRect& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

std::string pairText(const SkinPair& p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d", p.x, p.y);
    return buf;
}

} // namespace

// ---- SkinGroup -------------------------------------------------------------------------

std::optional<std::string> SkinGroup::property(std::string_view name) const
{
    auto it = properties.find(std::string(name));
    if (it == properties.end())
        return std::nullopt;
    return it->second;
}

std::optional<int> SkinGroup::propertyInt(std::string_view name) const
{
    auto text = property(name);
    if (!text)
        return std::nullopt;
    auto v = parseDecimal(*text);
    if (!v)
        return std::nullopt;
    return toInt(*v);
}

std::optional<SkinRect> SkinGroup::propertyRect(std::string_view name) const
{
    int v[4];
    auto text = property(name);
    if (!text || !parseInts(*text, v, 4))
        return std::nullopt;
    return SkinRect{v[0], v[1], v[2], v[3]};
}

std::optional<SkinPair> SkinGroup::propertyPair(std::string_view name) const
{
    int v[2];
    auto text = property(name);
    if (!text || !parseInts(*text, v, 2))
        return std::nullopt;
    return SkinPair{v[0], v[1]};
}

std::optional<SkinColor> SkinGroup::propertyColor(std::string_view name) const
{
    auto text = property(name);
    unsigned r = 0, g = 0, b = 0;
    // Accepts "#RRGGBB": "#FF8000" gives r 255, g 128 and b 0. The short "#F80" fills only two
    // fields (F8 and 0) and yields nullopt. Text after the six digits is ignored.
    if (!text || std::sscanf(text->c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
        return std::nullopt;
    return SkinRgb(r, g, b);
}

const SkinControlTemplate* SkinGroup::findControl(std::string_view name) const
{
    // Lowercases both sides on every comparison, so "OK" finds "ok". When names repeat, the first
    // control in file order wins, whereas findGroup compares exactly.
    const std::string wanted = lower(name);
    for (const auto& c : controls)
        if (lower(c.name) == wanted)
            return &c;
    return nullptr;
}

// ---- SkinFontRecord --------------------------------------------------------------------

std::string SkinFontRecord::format() const
{
    char buf[160];
    // Writes thirteen numbers, each followed by a comma, then the face, so the face may itself
    // contain commas. The defaults format as "0,0,0,0,400,0,0,0,0,0,0,0,0,Arial".
    std::snprintf(buf, sizeof buf, "%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,", height, width,
                  escapement, orientation, weight, italic, underline, strikeOut, charSet,
                  outPrecision, clipPrecision, quality, pitchAndFamily);
    return buf + face;
}

std::optional<SkinFontRecord> SkinFontRecord::parse(std::string_view text)
{
    int64_t fields[13];
    // Each field ends at its own comma. A field that is not a number reads as 0, and only a
    // missing comma rejects the text.
    for (int k = 0; k < 13; ++k) {
        size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        fields[k] = parseDecimal(text.substr(0, comma)).value_or(0);
        text.remove_prefix(comma + 1);
    }
    SkinFontRecord f;
    int* longs[] = {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight};
    for (int k = 0; k < 5; ++k)
        *longs[k] = toInt(fields[k]);
    uint8_t* bytes[] = {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision,
                        &f.clipPrecision, &f.quality, &f.pitchAndFamily};
    // Byte fields keep the low eight bits, so "300" becomes 44 and "-1" becomes 255, while the
    // first five fields clamp to int.
    for (int k = 0; k < 8; ++k)
        *bytes[k] = static_cast<uint8_t>(fields[5 + k]);
    f.face = std::string(text);
    return f;
}

// ---- SkinDescription -------------------------------------------------------------------

void SkinDescription::setFolder(std::string folder)
{
    // An empty folder stays empty rather than becoming "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    m_folder = std::move(folder);
}

bool SkinDescription::load(const std::string& path)
{
    CIniFile ini;
    // A failed parse also empties the groups, because loadFromIni clears them first. The folder
    // changes only on success.
    if (!ini.read(path)) {
        m_groups.clear();
        return false;
    }
    if (!loadFromIni(ini))
        return false;
    // "/opt/app/Help/skin.jpg" sets "/opt/app/Help/". A bare file name has an empty parent and
    // leaves the folder empty.
    setFolder(std::filesystem::path(path).parent_path().string());
    return true;
}

bool SkinDescription::loadFromIni(const CIniFile& ini)
{
    // A missing or non-numeric "RUI_GROUP"/"a" returns false with no groups. A negative count
    // passes and yields zero groups.
    m_groups.clear();
    auto countText = ini.value("RUI_GROUP", "a");
    auto count = countText ? parseDecimal(*countText) : std::nullopt;
    if (!count)
        return false;
    // A description can't hold more groups or controls than it has sections; the bound
    // keeps a damaged count from building millions of empty records.
    const int64_t sectionCount = static_cast<int64_t>(ini.sections().size());
    // With "a" = 1000000 and 12 sections, groups b0..b11 are built. A group whose section is
    // absent still appears, with an empty name and default fields.
    const int groups = toInt(std::min(*count, sectionCount));
    for (int i = 0; i < groups; ++i) {
        SkinGroup g;
        g.index = i;
        const std::string section = "b" + std::to_string(i);
        Reader r{ini, section};
        r.string("g", g.name);
        int controlCount = 0, propertyCount = 0;
        r.integer("j", controlCount);
        r.integer("k", propertyCount);
        r.integer("L", g.l);
        r.integer("m", g.m);
        r.integer("n", g.n);
        r.integer("o", g.o);
        r.integer("p", g.p);
        r.pair("q", g.q);

        const std::string propSection = section + "_c";
        // Only this section's key count is used, as a bound for the numbered lookups. When names
        // repeat, the loop keeps the last match.
        const CIniFile::Section* props = nullptr;
        for (const auto& s : ini.sections())
            if (s.name == propSection)
                props = &s;
        // Properties are fetched under the keys "0", "1" and so on, up to the smaller of "k" and
        // the key count. With "k" = 5 and three keys, only "0".."2" are tried, and absent numbers
        // are skipped.
        const int propLimit = props ? toInt(std::min<int64_t>(propertyCount, props->keys.size())) : 0;
        for (int k = 0; k < propLimit; ++k) {
            auto entry = ini.value(propSection, std::to_string(k));
            if (!entry)
                continue;
            // Splits at the first colon, so "frame:1,2:3" stores the name "frame" with the value
            // "1,2:3". Entries with no colon or an empty name are dropped, and a repeated name
            // keeps the later value.
            size_t colon = entry->find(':');
            if (colon == std::string::npos || colon == 0)
                continue;
            g.properties[entry->substr(0, colon)] = entry->substr(colon + 1);
        }

        controlCount = toInt(std::min<int64_t>(controlCount, sectionCount));
        for (int j = 0; j < controlCount; ++j) {
            const std::string cs = section + "i" + std::to_string(j);
            Reader c{ini, cs};
            SkinControlTemplate t;
            c.integer("u", t.type);
            // An unknown type drops the record before the rest is read. Later controls then move
            // up one place and are written back by toIni under new numbers.
            if (t.type < 0 || t.type >= kSkinControlTypeCount)
                continue;
            c.integer("v", t.v);
            c.integer("w", t.w);
            c.string("x", t.name);
            c.string("xx", t.text);
            c.rect("y", t.rect);
            c.string("yy", t.partner);
            c.integer("z", t.style);
            // A slider without "CTRL_SLDTYPE" keeps "z" as its kind. Other types never read the
            // slider keys.
            t.sliderKind = t.style;
            if (t.kind() == SkinControlType::Slider) {
                c.integer("CTRL_SLDTYPE", t.sliderKind);
                c.integer("CTRL_BEGINANGLE", t.beginAngle);
                c.integer("CTRL_ENDANGLE", t.endAngle);
                c.integer("CTRL_CHILDITEMS", t.childItems);
            }
            c.integer("zz", t.zz);
            c.integer("a1a", t.color1);
            c.integer("a1b", t.color2);
            c.integer("a1bb", t.alignment);
            c.integer("CTRL_PAINTOFFSET", t.paintOffset);
            c.integer("CTRL_DSPTEXTCOLOR", t.displayTextColor);
            c.integer("CTRL_TEXTCOLOR", t.textColor);
            c.integer("CTRL_HILIGHTTEXTCOLOR", t.highlightTextColor);
            c.integer("CTRL_HILIGHTCOLOR", t.highlightColor);
            c.integer("CTRL_BACKGROUNDCOLOR", t.backgroundColor);
            g.controls.push_back(std::move(t));
        }
        m_groups.push_back(std::move(g));
    }
    return true;
}

void SkinDescription::toIni(CIniFile& ini) const
{
    // Uses setValue only and never clears the target, which is why save starts from a fresh
    // CIniFile. "j" and "k" are taken from the containers, so they match what is written.
    auto num = [](int64_t v) { return std::to_string(v); };
    ini.setValue("RUI_GROUP", "a", num(static_cast<int64_t>(m_groups.size())));
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const SkinGroup& g = m_groups[i];
        const std::string section = "b" + std::to_string(i);
        ini.setValue(section, "g", g.name);
        ini.setValue(section, "j", num(static_cast<int64_t>(g.controls.size())));
        ini.setValue(section, "k", num(static_cast<int64_t>(g.properties.size())));
        ini.setValue(section, "L", num(g.l));
        ini.setValue(section, "m", num(g.m));
        ini.setValue(section, "n", num(g.n));
        ini.setValue(section, "o", num(g.o));
        ini.setValue(section, "p", num(g.p));
        ini.setValue(section, "q", pairText(g.q));
        int k = 0;
        // Properties are written in the map's sorted name order, renumbered from 0 as
        // "name:value". A reload rebuilds the same map but not the original numbering.
        for (const auto& [name, value] : g.properties)
            ini.setValue(section + "_c", std::to_string(k++), name + ":" + value);
        for (size_t j = 0; j < g.controls.size(); ++j) {
            const SkinControlTemplate& t = g.controls[j];
            const std::string cs = section + "i" + std::to_string(j);
            ini.setValue(cs, "u", num(t.type));
            ini.setValue(cs, "v", num(t.v));
            ini.setValue(cs, "w", num(t.w));
            ini.setValue(cs, "x", t.name);
            ini.setValue(cs, "xx", t.text);
            ini.setValue(cs, "y", rectText(t.rect));
            ini.setValue(cs, "yy", t.partner);
            ini.setValue(cs, "z", num(t.style));
            if (t.kind() == SkinControlType::Slider) {
                // A kind 17 with a fixed angle pair is written as 4..7; for example, 17 with
                // 90/270 becomes 6. The angles are still written alongside it.
                ini.setValue(cs, "CTRL_SLDTYPE", num(StoredSliderKind(t.sliderKind, t.beginAngle, t.endAngle)));
                ini.setValue(cs, "CTRL_BEGINANGLE", num(t.beginAngle));
                ini.setValue(cs, "CTRL_ENDANGLE", num(t.endAngle));
                ini.setValue(cs, "CTRL_CHILDITEMS", num(t.childItems));
            }
            ini.setValue(cs, "zz", num(t.zz));
            ini.setValue(cs, "a1a", num(t.color1));
            ini.setValue(cs, "a1b", num(t.color2));
            ini.setValue(cs, "a1bb", num(t.alignment));
            ini.setValue(cs, "CTRL_PAINTOFFSET", num(t.paintOffset));
            ini.setValue(cs, "CTRL_DSPTEXTCOLOR", num(t.displayTextColor));
            ini.setValue(cs, "CTRL_TEXTCOLOR", num(t.textColor));
            ini.setValue(cs, "CTRL_HILIGHTTEXTCOLOR", num(t.highlightTextColor));
            ini.setValue(cs, "CTRL_HILIGHTCOLOR", num(t.highlightColor));
            ini.setValue(cs, "CTRL_BACKGROUNDCOLOR", num(t.backgroundColor));
        }
    }
}

bool SkinDescription::save(const std::string& path) const
{
    CIniFile ini;
    toIni(ini);
    // The && skips close when the new version cannot be created, and the existing file stays as it
    // was unless close succeeds.
    return ini.openForWrite(path) && ini.close();
}

const SkinGroup* SkinDescription::findGroup(std::string_view name) const
{
    for (const auto& g : m_groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

std::string SkinFolder()
{
    return GetProgramFolder() + "Help/";
}

SkinLoadResult LoadProgramSkin(SkinDescription& out, const std::string& folder)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string path = dir + kSkinFileName;
    // The error_code overload keeps a failed status query from throwing. Any error, or a path that
    // is not a regular file, reports Missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return SkinLoadResult::Missing;
    // The key is checked before any parsing, so a file that fails the check is never read.
    if (!CheckDataFileKey(path))
        return SkinLoadResult::KeyFailed;
    // Loading into a local leaves out unchanged on every failure path.
    SkinDescription loaded;
    if (!loaded.load(path))
        return SkinLoadResult::LoadFailed;
    // Replaces the parent path that load set with the caller's folder spelling, keeping its
    // trailing '/'.
    loaded.setFolder(dir);
    out = std::move(loaded);
    return SkinLoadResult::Ok;
}

} // namespace camlyn
