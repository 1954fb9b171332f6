/*
 * Makes the private copies that are sent as mail attachments. SafeAttachmentName and
 * FreeAttachmentPath give each copy a usable, unused name, and AddCopy writes it, either as a byte
 * copy or as the edited picture. Reduce shrinks the copies in place to FitToMailBox sizes, and
 * MailCommandArguments turns the remaining paths into separate program arguments. The list records
 * only copies it actually created, so Reduce and DeleteAll touch only those files.
 */
#include "mail/MailAttachments.h"

#include "base/OutputFile.h"
#include "imaging/PictureFiles.h"
#include "viewer/ops/PictureOps.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace camlyn {

namespace fs = std::filesystem;

std::string SafeAttachmentName(const std::string& fileName)
{
    std::string safe = fileName;
    for (char& c : safe) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The unsigned value is tested so that bytes 0x80 and above (parts of UTF-8 sequences) are
        // kept whole even where char is signed.
        const bool keep = u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                          c == ' ' || c == '.' || c == '-' || c == '_' || c == '(' || c == ')';
        if (!keep)
            c = '_';
    }
    // A name that ends up empty or is only a directory reference would not name a file in the
    // folder, so a fixed name is used instead.
    if (safe.empty() || safe == "." || safe == "..")
        safe = "picture";
    return safe;
}

std::string FreeAttachmentPath(const std::string& folder, const std::string& fileName)
{
    const fs::path name(SafeAttachmentName(fileName));
    const std::string stem = name.stem().string(), ext = name.extension().string();
    fs::path candidate = fs::path(folder) / name;
    std::error_code ec;
    // Numbering starts at 2. For "a.jpg" with a.jpg and a(2).jpg present, the result is a(3).jpg.
    // An error from exists counts as a taken name.
    for (int n = 2; fs::exists(candidate, ec) || ec; ++n)
        candidate = fs::path(folder) / (stem + "(" + std::to_string(n) + ")" + ext);
    return candidate.string();
}

MailBox FitToMailBox(int width, int height, MailBox box)
{
    if (width <= box.width && height <= box.height)
        return {width, height};
    // Comparing aspect ratios picks the side that limits. Example: 1000 x 500 in 320 x 240 gives g
    // = 2 >= f = 1.333, so the size is 320 x int(160 + 0.5) = 160. Neither side drops below 1.
    const double g = double(width) / height, f = double(box.width) / box.height;
    if (g >= f)
        return {box.width, std::max(1, int(box.width / g + 0.5))};
    return {std::max(1, int(g * box.height + 0.5)), box.height};
}

namespace {

bool CopyFileTo(const std::string& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    OutputFile out(target);
    if (!out.Stream())
        return false;
    char buffer[64 * 1024];
    // The last short block still has a positive gcount and is written before the loop ends.
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && !out.Write(buffer, size_t(in.gcount())))
            return false;
    }
    // bad rather than fail, because the final short read at end of file sets failbit as expected.
    if (in.bad())
        return false;
    // An existing copy is never replaced.
    return out.Commit(OutputFile::Existing::Keep);
}

} // namespace

bool MailAttachmentList::AddCopy(const std::string& source, const std::string& folder, const CDibImage* edited)
{
    const std::string target = FreeAttachmentPath(folder, fs::path(source).filename().string());
    // The target name comes from the source file even when an edited picture is written, so its
    // extension decides SavePicture's format.
    const bool made = edited ? SavePicture(target, edited) : CopyFileTo(source, target);
    if (!made) {
        // Failed copies are only counted and never enter m_paths.
        ++m_failed;
        return false;
    }
    m_paths.push_back(target);
    return true;
}

int MailAttachmentList::Reduce(MailBox box)
{
    int failed = 0;
    for (const std::string& path : m_paths) {
        auto picture = LoadPicture(path);
        if (!picture)
            continue;
        const MailBox size = FitToMailBox(picture->Width(), picture->Height(), box);
        // Pictures already inside the box are skipped, not re-encoded.
        if (size.width == picture->Width() && size.height == picture->Height())
            continue;
        auto smaller = ResamplePicture(picture.get(), size.width, size.height);
        // The smaller picture overwrites the copy under the same path.
        if (!smaller || !SavePicture(path, smaller.get()))
            ++failed;
    }
    return failed;
}

void MailAttachmentList::DeleteAll()
{
    std::error_code ec;
    // Removal errors go to ec and are ignored, and the list is emptied in any case.
    for (const std::string& path : m_paths)
        fs::remove(path, ec);
    m_paths.clear();
}

std::vector<std::string> MailCommandArguments(const std::string& subject, const std::string& body,
                                              const std::vector<std::string>& attachments)
{
    std::vector<std::string> args{"--subject", subject, "--body", body};
    std::error_code ec;
    for (const std::string& path : attachments) {
        // Paths that are not regular files at call time are skipped, so a removed copy gets no
        // --attach.
        if (!fs::is_regular_file(path, ec))
            continue;
        args.push_back("--attach");
        args.push_back(fs::absolute(path, ec).string());
    }
    return args;
}

} // namespace camlyn
