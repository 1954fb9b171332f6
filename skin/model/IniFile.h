#pragma once
// CIniFile: the small INI class the skin description is read and written with. Unlike the
// settings store it compares section and key names exactly (case-sensitive), keeps sections
// and keys in file order, and joins lines without "=" to the value before them. Failures
// are reported by return values plus a readable error text. Not thread-safe; one owner.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace camlyn {

class OutputFile;

class CIniFile {
public:
    static constexpr const char* kErrOpen = "Unable to open ini file.";
    static constexpr const char* kErrNoKey = "Unable to locate specified key.";
    static constexpr const char* kErrNoValue = "Unable to locate specified value.";

    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };

    // Reads the file line by line. False (error text kErrOpen) when it can't be opened.
    bool read(const std::string& path);
    // The same on text already in memory (the fuzzer and tests use it).
    void parse(std::string_view text);

    // The value, or nullopt with the error text kErrNoKey (no such section) or kErrNoValue.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // Starts a new version of the file beside it; false (error text kErrOpen) when that
    // cannot be created. The existing file stays untouched until close succeeds.
    bool openForWrite(const std::string& path);
    // Writes the sections and moves the new version into place; false when nothing is open
    // or the write fails, and the old file is then left as it was.
    bool close();
    // The text the writer produces.
    std::string text() const;

    const std::vector<Section>& sections() const { return m_sections; }
    const std::string& errorText() const { return m_error; }
    void clear();

private:
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::vector<Section> m_sections;
    mutable std::string m_error;
    std::shared_ptr<OutputFile> m_output;
    // Reading state: the current section, the last key set and whether it was continued.
    std::string m_section;
    std::string m_lastKey;
    bool m_continued = false;
    bool m_haveLastKey = false;
};

} // namespace camlyn
