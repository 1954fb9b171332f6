/*
 * Keeps INI text as an ordered list of sections, each an ordered list of key and value pairs,
 * parsed from a file or a string and written back through an OutputFile. parse keeps the current
 * section and last key as members, so a read continues from the state an earlier read left unless
 * clear runs first. Lookups report failure in m_error. Writing needs openForWrite first, and the
 * text is built only in close, so values set in between are included.
 */
#include "IniFile.h"

#include "base/OutputFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace camlyn {

void CIniFile::clear()
{
    m_sections.clear();
    m_error.clear();
    m_section.clear();
    m_lastKey.clear();
    m_continued = false;
    m_haveLastKey = false;
}

bool CIniFile::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = kErrOpen;
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // Nothing is cleared before parsing, so reading a second file merges its keys into the
    // sections already held; an empty file still returns true.
    parse(all.str());
    return true;
}

void CIniFile::parse(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Text-mode reading drops the carriage return of a CR LF line ending.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        // A line of just "[]" selects a section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            m_section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        size_t eq = line.find('=');
        // A later line with the same key in the same section replaces the earlier value.
        if (eq != std::string_view::npos) {
            m_lastKey = std::string(line.substr(0, eq));
            m_haveLastKey = true;
            m_continued = false;
            setValue(m_section, m_lastKey, line.substr(eq + 1));
            continue;
        }
        // A line without "=" continues the last value; only the first continuation brings
        // a line feed of its own.
        if (!m_haveLastKey)
            continue;
        std::string joined = value(m_section, m_lastKey).value_or(std::string());
        // Example: "a=x", then "y", then "z" leaves a as x, a line feed, then yz.
        if (!m_continued)
            joined += '\n';
        joined += line;
        m_continued = true;
        setValue(m_section, m_lastKey, joined);
    }
}

CIniFile::Section* CIniFile::findSection(std::string_view name)
{
    for (auto& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

const CIniFile::Section* CIniFile::findSection(std::string_view name) const
{
    for (const auto& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool CIniFile::hasSection(std::string_view section) const
{
    return findSection(section) != nullptr;
}

std::optional<std::string> CIniFile::value(std::string_view section, std::string_view key) const
{
    const Section* s = findSection(section);
    if (!s) {
        // A missing section and a missing key set different error codes, and both return nullopt.
        m_error = kErrNoKey;
        return std::nullopt;
    }
    for (const auto& [k, v] : s->keys)
        if (k == key)
            return v;
    m_error = kErrNoValue;
    return std::nullopt;
}

void CIniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = findSection(section);
    if (!s) {
        // s is taken from back() after push_back, since the push can move the vector's elements.
        m_sections.push_back(Section{std::string(section), {}});
        s = &m_sections.back();
    }
    for (auto& [k, v] : s->keys)
        if (k == key) {
            v = std::string(value);
            return;
        }
    s->keys.emplace_back(std::string(key), std::string(value));
}

std::string CIniFile::text() const
{
    std::string out;
    for (const auto& s : m_sections) {
        // Sections without keys are left out; each written section ends with a blank line, and
        // keys keep their insertion order.
        if (s.keys.empty())
            continue;
        out += '[' + s.name + "]\n";
        for (const auto& [k, v] : s.keys)
            out += k + '=' + v + '\n';
        out += '\n';
    }
    return out;
}

bool CIniFile::openForWrite(const std::string& path)
{
    auto output = std::make_shared<OutputFile>(path);
    if (!output->Stream()) {
        m_error = kErrOpen;
        m_output.reset();
        return false;
    }
    m_output = std::move(output);
    return true;
}

bool CIniFile::close()
{
    if (!m_output)
        return false;
    const std::string t = text();
    // Commit runs only when Write succeeded; the output is released either way, so a second close
    // returns false.
    const bool ok = m_output->Write(t.data(), t.size()) && m_output->Commit();
    m_output.reset();
    return ok;
}

} // namespace camlyn
