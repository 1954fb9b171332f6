#pragma once
// Attachments for a message to the user's mail program: copies of pictures in a private
// folder, so they can be made smaller without touching the user's files. No Qt.
//
// Copy names keep the picture's name with the "(2)", "(3)" ... rule for names already taken,
// and only letters, digits, spaces and ".-_()" (bytes of UTF-8 letters pass unchanged);
// everything else becomes "_", because mail programs' command lines break on quotes, commas
// and backslashes in attachment names. Failures are returned, never thrown.

#include "imaging/DibImage.h"

#include <string>
#include <vector>

namespace camlyn {

// The boxes the size dialog offers.
struct MailBox {
    int width = 320;
    int height = 240;
};

// The file name with every character outside the safe set replaced by '_'.
std::string SafeAttachmentName(const std::string& fileName);
// A free path in `folder` for `fileName` (made safe): the name itself, else name(2).ext,
// name(3).ext and so on.
std::string FreeAttachmentPath(const std::string& folder, const std::string& fileName);

// The size a width x height picture is reduced to for the box; unchanged when it fits.
MailBox FitToMailBox(int width, int height, MailBox box);

// The copies of one choice (the shown picture, or every project picture).
class MailAttachmentList {
public:
    // Copies `source` into `folder`; with `edited`, writes that picture instead (in the
    // format of the file name), leaving the file itself as it is. False when no copy was made.
    bool AddCopy(const std::string& source, const std::string& folder, const CDibImage* edited = nullptr);
    // Reduces every copy larger than the box; pictures that cannot be read stay as they are.
    // Returns how many copies could not be written back.
    int Reduce(MailBox box);
    // Deletes the copies.
    void DeleteAll();

    const std::vector<std::string>& paths() const { return m_paths; }
    int failedCopies() const { return m_failed; }
    bool empty() const { return m_paths.empty(); }

private:
    std::vector<std::string> m_paths;
    int m_failed = 0;
};

// The command line of the hand-over: subject, body and one --attach per existing copy,
// each an absolute path, as separate arguments (never a shell line).
std::vector<std::string> MailCommandArguments(const std::string& subject, const std::string& body,
                                              const std::vector<std::string>& attachments);

} // namespace camlyn
