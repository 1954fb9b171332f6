/*
 * Reads and writes INI-style profile files, keeping untouched lines as they were. load detects
 * UTF-16LE, decodes it to UTF-8, records the line ending and whether the text ended with one, and
 * splits it into lines. value and setValue find the section, then the key, by name without regard
 * to ASCII case. text and save join the lines again and re-encode them, so the encoding, the line
 * ending and the final newline survive a write.
 */
#include "ProfileFile.h"

#include "base/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace camlyn {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A trailing carriage return is cut as well, so a stray '\r' never ends up in a name or value.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "[name]" → name; anything else → nullopt.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    // The name lies between '[' and the first ']', trimmed; text after ']' is ignored, so "[ Video
    // ] x" gives "Video".
    size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// "key=value" → key; lines without '=' are not keys.
std::optional<std::string_view> keyName(std::string_view line)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // Everything before the first '=': in "a = b=c" the key is "a" and the value read later is
    // "b=c".
    return trim(line.substr(0, eq));
}

bool looksUtf16le(const std::string& data)
{
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
        static_cast<unsigned char>(data[1]) == 0xFE)
        return true;
    // Without a byte-order mark: ASCII text in UTF-16LE has a zero in every odd byte.
    if (data.size() < 4 || data.size() % 2 != 0)
        return false;
    // At least three quarters of the first pairs, at most 64 of them, must be a non-zero byte
    // followed by a zero: a 40-byte file has 20 pairs and needs 15.
    size_t pairs = std::min<size_t>(data.size() / 2, 64), zeros = 0;
    for (size_t i = 0; i < pairs; ++i)
        if (data[2 * i + 1] == 0 && data[2 * i] != 0)
            ++zeros;
    return zeros * 4 >= pairs * 3;
}

} // namespace

std::string utf16leToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned cp = unit(i);
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes. A high unit with no low
        // unit after it is written alone as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            unsigned lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string utf8ToUtf16le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        unsigned cp = c;
        size_t n = 1;
        // The lead byte sets the sequence length, and continuation bytes give their low six bits
        // without further checks. Bytes below 0xC0 pass through as their own value.
        if (c >= 0xF0) { cp = c & 0x07; n = 4; }
        else if (c >= 0xE0) { cp = c & 0x0F; n = 3; }
        else if (c >= 0xC0) { cp = c & 0x1F; n = 2; }
        // A sequence cut off by the end of the text becomes '?', and the bytes after its lead are
        // then read one at a time.
        if (i + n > text.size()) { cp = '?'; n = 1; }
        else
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        // Past 0xFFFF a surrogate pair is written: 0x1F600 becomes 0xF600, then D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

ProfileFile ProfileFile::load(const std::string& path)
{
    ProfileFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return file;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (looksUtf16le(data)) {
        bool bom = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
                   static_cast<unsigned char>(data[1]) == 0xFE;
        file.m_encoding = bom ? Encoding::Utf16LeBom : Encoding::Utf16Le;
        data = utf16leToUtf8(std::string_view(data).substr(bom ? 2 : 0));
    }
    // A single CRLF anywhere makes CRLF the ending of every line written back.
    if (data.find("\r\n") != std::string::npos)
        file.m_eol = "\r\n";
    // A text ending in '\n' yields no empty last line, so only this flag lets text() restore the
    // newline: "a\nb\n" and "a\nb" both give the lines "a" and "b".
    file.m_finalEol = data.empty() || data.back() == '\n';
    size_t start = 0;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        size_t end = nl == std::string::npos ? data.size() : nl;
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        file.m_lines.push_back(std::move(line));
        start = end + 1;
    }
    return file;
}

std::optional<std::pair<size_t, size_t>> ProfileFile::findSection(std::string_view section) const
{
    // Only the first section with the name counts, so a later duplicate is never read or written.
    // The range ends at the next header or at the end of the file.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto name = sectionName(m_lines[i]);
        if (!name || !equalsNoCase(*name, section))
            continue;
        size_t end = i + 1;
        while (end < m_lines.size() && !sectionName(m_lines[end]))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    auto range = findSection(section);
    if (!range)
        return std::nullopt;
    for (size_t i = range->first; i < range->second; ++i) {
        auto name = keyName(m_lines[i]);
        if (name && equalsNoCase(*name, key)) {
            std::string_view line = m_lines[i];
            return std::string(trim(line.substr(line.find('=') + 1)));
        }
    }
    return std::nullopt;
}

void ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + std::string(value);
    auto range = findSection(section);
    if (!range) {
        // A blank line is put between the new section and any non-blank text before it.
        if (!m_lines.empty() && !trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(line);
        m_finalEol = true;
        return;
    }
    // New keys go after the section's last non-blank line, so blank lines before the next section
    // stay after the new key. An empty section gets the key right after its header.
    size_t lastKey = range->first;
    for (size_t i = range->first; i < range->second; ++i) {
        auto name = keyName(m_lines[i]);
        if (name && equalsNoCase(*name, key)) {
            // Keep the stored spelling of the key name.
            m_lines[i] = std::string(*name) + "=" + std::string(value);
            return;
        }
        if (!trim(m_lines[i]).empty())
            lastKey = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<long>(lastKey), line);
    // A key added as the file's last line makes the text end with a line ending.
    if (lastKey == m_lines.size() - 1)
        m_finalEol = true;
}

std::string ProfileFile::text() const
{
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        // Each line but the last gets the ending. The last gets it only when the loaded text ended
        // with one or a write added a line at the end.
        if (i + 1 < m_lines.size() || m_finalEol)
            out += m_eol;
    }
    return out;
}

bool ProfileFile::save(const std::string& path) const
{
    std::string bytes = text();
    // text() is UTF-8, so a UTF-16 file is converted back; the BOM returns only if the file had
    // one.
    if (m_encoding != Encoding::Ansi) {
        bytes = utf8ToUtf16le(bytes);
        if (m_encoding == Encoding::Utf16LeBom)
            bytes.insert(0, "\xFF\xFE", 2);
    }
    OutputFile out(path);
    return out.Write(bytes.data(), bytes.size()) && out.Commit();
}

} // namespace camlyn
