// The hand-over through the real xdg-email, with a recording xdg-email-hook.sh first on
// PATH in place of a mail program: awkward file names arrive as existing copies, the dialog
// attaches reduced copies at OK and leaves nothing at Cancel, and a missing xdg-email gets
// its message.

#include "mail/ui/MailDialog.h"
#include "mail/ui/MailLauncher.h"

#include "../capture/WidgetTestSupport.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace camlyn {
namespace {

namespace fs = std::filesystem;

// SetUp puts a hook folder first on PATH, holding an xdg-email-hook.sh that receives the mailto
// link xdg-email builds. It writes that link to a .tmp file and renames it, so the record file
// appears complete at once for recordedAttachments to poll.
class MailDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        // The resource library supplies the dialog and its strings.
        ASSERT_TRUE(IsResourceLibraryLoaded() || LoadResourceLibrary());
        m_root = fs::temp_directory_path() / ("camlyn-mail-ui-test-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "hook");
        fs::create_directories(m_root / "pictures");
        m_record = (m_root / "record.txt").string();
        const fs::path hook = m_root / "hook" / "xdg-email-hook.sh";
        std::ofstream(hook) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$CAMLYN_HOOK_RECORD.tmp\" && mv \"$CAMLYN_HOOK_RECORD.tmp\" "
                               "\"$CAMLYN_HOOK_RECORD\"\n";
        // owner_all includes the execute bit, which the hook needs to run.
        fs::permissions(hook, fs::perms::owner_all);
        // The old PATH is restored in TearDown. CAMLYN_HOOK_RECORD is left set, but it names the
        // current test's file.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray((m_root / "hook").string().c_str()) + ":" + m_oldPath);
        qputenv("CAMLYN_HOOK_RECORD", m_record.c_str());
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        fs::remove_all(m_root);
    }

    std::string picture(const std::string& name, int w, int h)
    {
        const std::string path = (m_root / "pictures" / name).string();
        CDibImage pic(32, w, h);
        EXPECT_TRUE(SavePicture(path, &pic));
        return path;
    }

    // The attachments of the recorded mailto: link, decoded.
    std::vector<std::string> recordedAttachments()
    {
        // Blocks until the hook has written the record, or the wait times out.
        EXPECT_TRUE(test::WaitFor([&] { return fs::exists(m_record); }, 10000));
        std::ifstream in(m_record);
        const std::string mailto((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> out;
        // Takes the query after the first question mark and splits it on ampersands. The seven
        // characters of attach= are skipped, and the rest is percent-decoded back into a path.
        const QString query = QString::fromStdString(mailto).section('?', 1);
        for (const QString& part : query.split('&'))
            if (part.startsWith("attach="))
                out.push_back(QUrl::fromPercentEncoding(part.mid(7).toLatin1()).toStdString());
        return out;
    }

    static int MailFolderCount()
    {
        // Counts camlyn-mail-* folders in the system temp folder, so a cancelled dialog can be
        // shown to leave none behind.
        return QDir(QDir::tempPath()).entryList({"camlyn-mail-*"}, QDir::Dirs | QDir::NoDotAndDotDot).size();
    }

    fs::path m_root;
    std::string m_record;
    QByteArray m_oldPath;
};

TEST_F(MailDialogTest, AwkwardNamesReachTheMailProgramAsExistingCopies)
{
    // The names contain shell and list separators, a leading dash, a command substitution,
    // non-ASCII letters, a backslash and a double quote. Each must arrive as an existing copy in
    // the mail folder without any of the listed characters.
    const char* names[] = {"it's here.jpg", "semi;colon.jpg", "com,ma.jpg", "-leading.jpg",
                           "$(touch pwned).jpg", "Müller é.jpg", "back\\slash.jpg", "quote\".jpg"};
    const std::string folder = MakeMailFolder();
    ASSERT_FALSE(folder.empty());
    MailAttachmentList list;
    for (const char* name : names)
        ASSERT_TRUE(list.AddCopy(picture(name, 8, 8), folder)) << name;
    QStringList args;
    for (const std::string& a : MailCommandArguments(kMailSubject, "body, with 'quotes'", list.paths()))
        args << QString::fromStdString(a);
    // TellUser::No means a failure returns false without showing a message.
    ASSERT_TRUE(StartMailProgram(args, nullptr, TellUser::No));
    const std::vector<std::string> attached = recordedAttachments();
    ASSERT_EQ(attached.size(), std::size(names));
    for (const std::string& path : attached) {
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(fs::path(path).parent_path(), fs::canonical(folder)) << path;
        EXPECT_EQ(path.find_first_of("'\",;\\$"), std::string::npos) << path;
    }
    // No pwned file in the working folder shows that $(touch pwned) was never run by a shell.
    EXPECT_FALSE(fs::exists("pwned"));
}

// Drives the e-mail dialog: chooses all project pictures and presses OK or Cancel.
void AnswerDialog(bool ok)
{
    // RunMailDialog blocks in its modal loop, so the answer is queued on a 50 ms timer that fires
    // inside that loop. The ASSERTs leave only this lambda. Radio button 1017 selects all project
    // pictures, and buttons 1 and 2 are OK and Cancel.
    QTimer::singleShot(50, [ok] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->objectName(), "dialog_132");
        FindControlAs<QRadioButton>(dialog, 1017)->setChecked(true);
        FindControlAs<QPushButton>(dialog, ok ? 1 : 2)->click();
    });
}

TEST_F(MailDialogTest, OkAttachesReducedCopiesAndCancelLeavesNothing)
{
    MailSources sources;
    sources.projectPaths = {picture("big.jpg", 2048, 1536), picture("small.jpg", 200, 100)};
    const int before = MailFolderCount();
    // Cancel must return false, create no mail folder and never start the hook.
    AnswerDialog(false);
    EXPECT_FALSE(RunMailDialog(nullptr, sources));
    EXPECT_EQ(MailFolderCount(), before);
    EXPECT_FALSE(fs::exists(m_record));

    AnswerDialog(true);
    EXPECT_TRUE(RunMailDialog(nullptr, sources));
    const std::vector<std::string> attached = recordedAttachments();
    ASSERT_EQ(attached.size(), 2u);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJpegSize(attached[0], &w, &h));
    // The 2048x1536 picture arrives reduced to 320x240, while its source file keeps 2048.
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ASSERT_TRUE(ReadJpegSize(sources.projectPaths[0], &w, &h));
    EXPECT_EQ(w, 2048);
}

TEST_F(MailDialogTest, WithoutXdgEmailTheUserIsTold)
{
    // Only the hook folder is on PATH, so xdg-email is not found. The answerer records exactly one
    // message box, showing the no-mail-program string.
    qputenv("PATH", (m_root / "hook").string().c_str());   // the hook alone, no xdg-email
    test::MessageBoxAnswerer answerer;
    EXPECT_FALSE(StartMailProgram({"--subject", "x"}, nullptr));
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_EQ(answerer.Texts()[0], ResString(kStrNoMailProgram));
}

} // namespace
} // namespace camlyn
