#pragma once
// ProfileFile: one INI text file in the private-profile format, held in memory only for the
// duration of one read or one write. Section and key names compare without regard to case
// (ASCII); every line that is not touched by a write is kept byte for byte. Files in 8-bit
// text and in UTF-16 little-endian (with or without a byte-order mark) are both understood,
// and a write keeps the file's encoding and line endings.
// Not thread-safe; callers use one instance per operation.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camlyn {

class ProfileFile {
public:
    // Reads the file; a missing or unreadable file gives an empty profile.
    static ProfileFile load(const std::string& path);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Sets or adds the key; adds the section at the end when it is missing.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the file atomically (temporary file in the same folder, then rename), so an
    // interrupted write leaves either the old or the new file. Returns false on failure.
    bool save(const std::string& path) const;

    std::string text() const;

private:
    enum class Encoding { Ansi, Utf16Le, Utf16LeBom };
    std::vector<std::string> m_lines;   // UTF-8, without line endings
    std::string m_eol = "\n";
    bool m_finalEol = true;
    Encoding m_encoding = Encoding::Ansi;

    // Index range [first, end) of the section's key lines, or nullopt.
    std::optional<std::pair<size_t, size_t>> findSection(std::string_view section) const;
};

// Decodes UTF-16LE bytes to UTF-8 and back; used by the profile and the data-file key.
std::string utf16leToUtf8(std::string_view bytes);
std::string utf8ToUtf16le(std::string_view text);

} // namespace camlyn
