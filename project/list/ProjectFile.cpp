/*
 * Stores a list of picture paths as a header, holding a magic string and a little-endian 32-bit
 * count, followed by fixed-size records that each hold one path ended by a 0 byte.
 * WriteProjectFile refuses any path too long for a record before it opens the output.
 * ReadProjectFile checks the file size against the count before it allocates, then hands the bytes
 * to ParseProjectFile. ParseProjectFile checks the magic, the length and each terminator, and
 * drops empty and repeated paths.
 */
#include "project/list/ProjectFile.h"

#include "base/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include <sys/stat.h>

namespace camlyn {
namespace {

int32_t ReadCount(const uint8_t* p)
{
    // Little-endian: the bytes 02 00 00 00 give 2. The value is signed, so a count with its top
    // bit set comes out negative.
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// Bytes the header promises (header plus all records); the header alone for count <= 0.
uint64_t PromisedBytes(int32_t count)
{
    // Widening to 64 bits keeps count × record size from overflowing.
    return kProjectHeaderBytes + (count > 0 ? uint64_t(count) * kProjectRecordBytes : 0);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

ProjectWriteResult WriteProjectFile(const std::string& file, const std::vector<std::string>& paths,
                                    std::string* tooLong)
{
    for (const std::string& path : paths) {
        // A path must leave at least one byte of its field for the terminating 0, so a path of
        // exactly kProjectPathField bytes is refused.
        if (path.size() >= kProjectPathField) {
            if (tooLong)
                *tooLong = path;
            return ProjectWriteResult::PathTooLong;
        }
    }
    OutputFile out(file);
    if (!out.Stream())
        return ProjectWriteResult::Failed;
    uint8_t header[kProjectHeaderBytes] = {};
    std::memcpy(header, kProjectMagic, sizeof kProjectMagic - 1);
    const uint32_t count = static_cast<uint32_t>(paths.size());
    for (int i = 0; i < 4; ++i)
        header[kProjectMagicBytes + i] = uint8_t(count >> (8 * i));
    bool ok = out.Write(header, sizeof header);
    uint8_t record[kProjectRecordBytes];
    for (size_t i = 0; ok && i < paths.size(); ++i) {
        // Zeroing the record first makes every byte after the path 0, terminator included.
        std::memset(record, 0, sizeof record);
        std::memcpy(record, paths[i].data(), paths[i].size());
        ok = out.Write(record, sizeof record);
    }
    return ok && out.Commit() ? ProjectWriteResult::Ok : ProjectWriteResult::Failed;
}

bool ParseProjectFile(const uint8_t* data, size_t size, std::vector<std::string>* paths)
{
    if (size < kProjectHeaderBytes)
        return false;
    // The magic is compared as the string at the start of the field, as it was written.
    if (std::memcmp(data, kProjectMagic, sizeof kProjectMagic) != 0)
        return false;
    const int32_t count = ReadCount(data + kProjectMagicBytes);
    if (size < PromisedBytes(count))
        return false;
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    // A negative or zero count skips this loop, so the file parses as an empty list.
    for (int32_t i = 0; i < count; ++i) {
        const auto* field = reinterpret_cast<const char*>(data + kProjectHeaderBytes + size_t(i) * kProjectRecordBytes);
        const void* nul = std::memchr(field, 0, kProjectPathField);
        if (!nul)
            return false;
        std::string path(field, static_cast<const char*>(nul) - field);
        // Empty records and repeats are skipped rather than treated as errors; the first copy of a
        // path keeps its place.
        if (path.empty() || !seen.insert(path).second)
            continue;
        out.push_back(std::move(path));
    }
    // paths may be null just to check a file; it is left untouched whenever parsing fails.
    if (paths)
        *paths = std::move(out);
    return true;
}

bool ReadProjectFile(const std::string& file, std::vector<std::string>* paths)
{
    if (file.empty())
        return false;
    std::unique_ptr<FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in)
        return false;
    struct stat st {};
    if (fstat(fileno(in.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    uint8_t header[kProjectHeaderBytes];
    if (std::fread(header, 1, sizeof header, in.get()) != sizeof header)
        return false;
    const uint64_t promised = PromisedBytes(ReadCount(header + kProjectMagicBytes));
    // A count the file cannot hold is refused before anything is allocated for it.
    if (uint64_t(st.st_size) < promised)
        return false;
    // Exactly the promised bytes are read; anything after the last record is ignored.
    std::vector<uint8_t> data(promised);
    std::memcpy(data.data(), header, sizeof header);
    const size_t rest = promised - sizeof header;
    if (rest && std::fread(data.data() + sizeof header, 1, rest, in.get()) != rest)
        return false;
    return ParseProjectFile(data.data(), data.size(), paths);
}

} // namespace camlyn
