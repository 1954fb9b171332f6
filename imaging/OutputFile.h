#pragma once
// A file written beside its final name and moved into place only when every byte got
// there, so a failed save (disk full, encoder error) never destroys the picture it was
// meant to replace. The stream belongs to the object; an uncommitted file is removed.

#include <cstdio>
#include <string>

namespace camlyn {

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Null when the temporary file could not be created.
    FILE* Stream() const { return m_file; }
    // Flushes, closes and renames onto the final path (keeping an existing file's
    // permissions). False when any of it failed; the temporary file is then gone.
    bool Commit();

private:
    void Abandon();

    std::string m_path;
    std::string m_tempPath;
    FILE* m_file = nullptr;
};

} // namespace camlyn
