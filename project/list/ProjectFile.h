#pragma once
// The project file: a 32-byte magic, a signed little-endian item count and one 264-byte
// record per picture (a NUL-terminated UTF-8 path in a 260-byte field, then 4 reserved
// bytes). Only the paths are stored. Pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camlyn {

inline constexpr char kProjectMagic[] = "ZorvoCamlynProject V1.0";
inline constexpr size_t kProjectMagicBytes = 32;
inline constexpr size_t kProjectHeaderBytes = 36;
inline constexpr size_t kProjectPathField = 260;
inline constexpr size_t kProjectRecordBytes = 264;

enum class ProjectWriteResult { Ok, PathTooLong, Failed };

// Writes the paths in order through a temporary file that replaces `file` only when every
// byte reached the disk. A path of 260 bytes or more has no room for its terminator: the
// file is then not written, PathTooLong is returned and the path goes to *tooLong.
ProjectWriteResult WriteProjectFile(const std::string& file, const std::vector<std::string>& paths,
                                    std::string* tooLong = nullptr);

// Parses a whole project file held in memory. False for a wrong magic, a header or record
// cut short, or a path field without its terminator; a count of 0 or less is an empty
// project. Empty and repeated paths are skipped.
bool ParseProjectFile(const uint8_t* data, size_t size, std::vector<std::string>* paths);

// Reads and parses a project file; the count is checked against the file's length before
// anything is allocated for the records. False when the file cannot be read or is refused.
bool ReadProjectFile(const std::string& file, std::vector<std::string>* paths);

} // namespace camlyn
