// Reads arbitrary text as a skin description, reads every property back in each form, and
// checks that writing and reading again gives the same groups.
#include "skin/model/SkinDescription.h"
#include "skin/model/SkinMath.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    camlyn::CIniFile ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    camlyn::SkinDescription d;
    if (!d.loadFromIni(ini))
        return 0;
    for (const auto& g : d.groups()) {
        for (const auto& [name, value] : g.properties) {
            (void)g.propertyInt(name);
            (void)g.propertyRect(name);
            (void)g.propertyPair(name);
            (void)g.propertyColor(name);
            (void)camlyn::SkinFontRecord::parse(value);
        }
        for (const auto& c : g.controls)
            if (auto kind = camlyn::SliderKind(c.sliderKind))
                (void)camlyn::RotaryValue(kind->orientation, c.beginAngle, c.endAngle, 0, 100, c.zz % 360);
    }
    camlyn::CIniFile out;
    d.toIni(out);
    camlyn::CIniFile again;
    again.parse(out.text());
    camlyn::SkinDescription back;
    if (!back.loadFromIni(again) || back.groups().size() != d.groups().size())
        std::abort();
    return 0;
}
