#pragma once
// A file written beside its final name and moved into place only when every byte got
// there and reached the disk, so a failed save (disk full, encoder error, power cut) never
// destroys the file it was meant to replace. Every file the program writes goes through
// it. The stream belongs to the object; an uncommitted file is removed. Any thread; one
// object per writer.

#include <cstdio>
#include <string>

namespace camlyn {

class OutputFile {
public:
    enum class Existing { Replace, Keep };

    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Null when the temporary file could not be created.
    FILE* Stream() const { return m_file; }
    // Writes the whole buffer; false (and the file is abandoned at Commit) on any error.
    bool Write(const void* data, size_t size);
    // Flushes, syncs and moves the file onto its final path, then syncs the folder.
    // Existing::Replace keeps an existing file's permissions and replaces it atomically;
    // Existing::Keep never replaces: it fails with errno EEXIST when the name is taken.
    // False when any of it failed; the temporary file is then gone and errno says why.
    bool Commit(Existing existing = Existing::Replace);

    const std::string& path() const { return m_path; }

private:
    void Abandon();

    std::string m_path;
    std::string m_tempPath;
    FILE* m_file = nullptr;
    bool m_failed = false;
};

// Syncs the folder holding `path`, so that a rename or a new name in it survives a power cut.
bool SyncParentFolder(const std::string& path);

} // namespace camlyn
