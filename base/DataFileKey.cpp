/*
 * Checks and writes the integrity key of protected data files. CheckDataFileKey reads the stored
 * key through the profile reader, loads the whole file, blanks the digit run that locateDigits
 * finds and compares DataFileChecksum of the result. StampDataFileKey blanks the same run,
 * computes the checksum and writes its digits back into those bytes through OutputFile. Because
 * both blank the run the same way, a key stamped by one is the key the other expects.
 */
#include "DataFileKey.h"

#include "OutputFile.h"
#include "Settings.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace camlyn {

namespace {

constexpr std::string_view kKeySection = "initKey";
constexpr std::string_view kKeyDefault = "KEY0000000000000000";

// Lookup table for a right-shifting CRC-16: each entry is its byte shifted eight times, XORed with
// the polynomial whenever the bit shifted out was 1.
std::array<uint16_t, 256> crcTable(uint16_t polynomial)
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ polynomial) : static_cast<uint16_t>(c >> 1);
        table[i] = c;
    }
    return table;
}

// Byte offset of `needle` in `hay` at or after `from`, in 8-bit or UTF-16LE form.
std::optional<size_t> find(const std::vector<uint8_t>& hay, size_t from, std::string_view needle,
                           bool wide)
{
    // The wide form puts a zero byte after each character, so "KEY" becomes K,0,E,0,Y,0, the way
    // ASCII looks in UTF-16LE.
    std::string pattern;
    for (char c : needle) {
        pattern += c;
        if (wide)
            pattern += '\0';
    }
    if (from > hay.size() || pattern.size() > hay.size())
        return std::nullopt;
    for (size_t i = from; i + pattern.size() <= hay.size(); ++i)
        if (std::memcmp(hay.data() + i, pattern.data(), pattern.size()) == 0)
            return i;
    return std::nullopt;
}

// Offset of the 16 key digits (8-bit) or 32 digit bytes (UTF-16LE), if both fit the data.
std::optional<std::pair<size_t, size_t>> locateDigits(const std::vector<uint8_t>& data)
{
    // Tries 8-bit text first, then UTF-16LE. Each search starts at the previous hit, so the
    // "initKey" match falls inside the section header itself, and the run is fixed by the first
    // "=" and then the first "KEY" after it.
    for (bool wide : {false, true}) {
        size_t unit = wide ? 2 : 1;
        auto a = find(data, 0, "[initKey]", wide);
        auto b = a ? find(data, *a, "initKey", wide) : std::nullopt;
        auto c = b ? find(data, *b, "=", wide) : std::nullopt;
        auto d = c ? find(data, *c, "KEY", wide) : std::nullopt;
        if (!d)
            continue;
        // The digits follow the three letters of "KEY": in UTF-16LE with "KEY" at byte 200 the run
        // is bytes 206 to 237. The run must end before the last byte of the data.
        size_t start = *d + 3 * unit, count = 16 * unit;
        if (start + count < data.size())
            return std::make_pair(start, count);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kDataFileMinBytes) ||
        size > static_cast<std::streamoff>(kDataFileMaxBytes))
        return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size) || in.gcount() != size)
        return std::nullopt;
    return data;
}

} // namespace

uint16_t DataFileCrc16(const uint8_t* data, size_t length, uint16_t polynomial)
{
    if (length == 0)
        return 0xFFFF;
    const auto table = crcTable(polynomial);
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint32_t DataFileChecksum(size_t length, const uint8_t* data)
{
    // Two CRCs with different polynomials, one per half: a 201-byte file gives its first 100 bytes
    // to the high 16 bits and the last 101 to the low 16 bits.
    size_t half = length / 2;
    uint32_t a = DataFileCrc16(data, half, 0xA001);
    uint32_t b = DataFileCrc16(data + half, length - half, 0xB001);
    return a * 65536u + b;
}

bool CheckDataFileKey(const std::string& path)
{
    std::string stored = ReadProfileString(path, kKeySection, kKeySection, kKeyDefault);
    if (stored.empty())
        return false;
    unsigned checksum = 0;
    int length = 0;
    // Up to 8 hex digits give the checksum and up to 8 decimal digits the length; both must be
    // read and the length must be non-zero.
    if (std::sscanf(stored.c_str(), "KEY%08x%08d", &checksum, &length) < 2 || length == 0)
        return false;

    bool pass = false;
    // The stored length must equal the file's size, so any added or removed byte fails before a
    // checksum is computed.
    if (auto data = readWhole(path); data && static_cast<size_t>(length) == data->size()) {
        if (auto digits = locateDigits(*data)) {
            // Blanked exactly as StampDataFileKey blanked them before computing, so the stored
            // digits never feed into their own checksum.
            std::memset(data->data() + digits->first, 0, digits->second);
            pass = DataFileChecksum(static_cast<size_t>(length), data->data()) == checksum;
        }
    }
    // WriteProfileString returns without saving when the value is unchanged, so the file's bytes
    // stay as they are.
    WriteProfileString(path, kKeySection, kKeySection, stored);
    return pass;
}

bool StampDataFileKey(const std::string& path, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("cannot open the file");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (data.size() < kDataFileMinBytes || data.size() > kDataFileMaxBytes)
        return fail("the file must hold 129 to 65534 bytes");
    auto digits = locateDigits(data);
    if (!digits)
        return fail("no \"[initKey]\" section with \"initKey=KEY\" and 16 digits");
    std::memset(data.data() + digits->first, 0, digits->second);
    char text[32];
    // Eight hex digits of the 32-bit checksum, then the size padded to eight decimal digits: a
    // 4000-byte file ends in "00004000", 16 characters in all.
    std::snprintf(text, sizeof text, "%08x%08d", DataFileChecksum(data.size(), data.data()),
                  static_cast<int>(data.size()));
    bool wide = digits->second == 32;
    // In UTF-16LE only the even bytes get characters; the odd bytes stay zero from the blanking
    // and form the high byte of each ASCII unit.
    for (size_t i = 0; i < 16; ++i)
        data[digits->first + (wide ? 2 * i : i)] = static_cast<uint8_t>(text[i]);
    // A stamp that fails half-way (full disk) must leave the description as it was.
    OutputFile out(path);
    if (!out.Write(data.data(), data.size()) || !out.Commit())
        return fail("cannot write the file");
    return true;
}

} // namespace camlyn
