// The project commands on the real main window under Qt's offscreen platform: the save
// prompt, Open, Save As and Remove all, with their dialogs answered as a user would.
#include "app/CamlynApp.h"
#include "app/MainController.h"
#include "app/ProjectCommands.h"
#include "app/controller/CommandIds.h"
#include "base/Settings.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "project/list/ProjectFile.h"
#include "skin/model/SkinDescription.h"

#include "tests/support/TempDir.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include "tests/support/ModalAnswer.h"

using namespace camlyn;

namespace {

using test::ModalAnswer;
using test::WaitFor;

// All files of this suite go into one temporary folder for the process.
std::filesystem::path Temp(const std::string& name)
{
    return test::ProcessTempDir("camlyn-projcmd") / name;
}

void WriteJpeg(const std::filesystem::path& path)
{
    CDibImage pic(24, 64, 48);
    // ASSERT in a helper returns only from the helper; the calling test continues with the file
    // missing.
    ASSERT_TRUE(SavePicture(path.string(), &pic));
}

void Click(QWidget* dialog, int controlId)
{
    // Fails with the id in the message if the dialog has no such control, instead of clicking
    // through a null pointer.
    ASSERT_TRUE(FindControl(dialog, controlId)) << controlId;
    static_cast<QAbstractButton*>(FindControl(dialog, controlId))->click();
}

void ClickBox(QWidget* modal, QMessageBox::StandardButton which)
{
    static_cast<QMessageBox*>(modal)->button(which)->click();
}

class ProjectCommandsTest : public ::testing::Test {
protected:
    // Settings and the user data folder point into the temporary folder before the library loads,
    // so no test touches the real ones.
    static void SetUpTestSuite()
    {
        ::setenv("CAMLYN_SETTINGS_FILE", Temp("Camlyn.tes").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Temp("data").c_str(), 1);
        ASSERT_TRUE(LoadResourceLibrary());
    }

    void SetUp() override
    {
        auto skin = std::make_shared<SkinDescription>();
        ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
        // A new empty project list for each test, so list state does not pass from one test to the
        // next.
        app.replaceProjectList(app.newProjectList());
        controller = std::make_unique<CMainController>(app);
        ASSERT_TRUE(controller->create(skin));
        controller->placeStoryboard();
        controller->show();
        // The file chooser is replaced: every call is recorded with its kind and proposed name,
        // and the answer is whatever `chosen` holds at that moment.
        SetProjectFileChooser([this](QWidget*, ProjectFileDialog kind, const QString& proposed) {
            chooserCalls.push_back({kind, proposed});
            return chosen;
        });
    }
    void TearDown() override
    {
        // The chooser is reset to its default before the window goes away.
        SetProjectFileChooser({});
        controller.reset();
    }

    void waitForLoader()
    {
        // Pumps events in 10 ms slices until the thumbnail loader stops, giving up after 10
        // seconds so a stuck loader fails the test instead of hanging it.
        QElapsedTimer t;
        t.start();
        while (app.projectList()->loaderRunning() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void writeProject(const std::filesystem::path& file, const std::vector<std::string>& pictures)
    {
        ASSERT_EQ(WriteProjectFile(file.string(), pictures), ProjectWriteResult::Ok);
    }

    CCamlynApp app;
    std::unique_ptr<CMainController> controller;
    QString chosen;
    std::vector<std::pair<ProjectFileDialog, QString>> chooserCalls;
};

TEST_F(ProjectCommandsTest, SavePromptAnswers)
{
    const auto file = Temp("prompt.rpj");
    app.projectList()->add("/pictures/a.jpg", 0);
    // Each case gives the button clicked (2 for cancel, 7 for don't save, 6 for save), whether the
    // prompt lets the caller go on, whether the project file is written, and the value then stored
    // under "Save Project".
    const struct {
        const char* name;
        int button;
        bool goesOn;
        bool written;
        int saveProject;
    } cases[] = {{"cancel", 2, false, false, 0}, {"don't save", 7, true, false, 0}, {"save", 6, true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        // Every case starts with the list marked modified and the file removed, so each answer is
        // checked on its own.
        app.projectList()->setModified(true);
        chosen = QString::fromStdString(file.string());
        ModalAnswer answer{[&](QWidget* w) { Click(w, c.button); }};
        answer.arm();
        EXPECT_EQ(RunSavePrompt(controller.get()), c.goesOn);
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        EXPECT_EQ(ReadSettingInt(kSectionGeneral, "Save Project", -1), c.saveProject);
    }
    // The last case saved the list, so it is no longer modified, and the next prompt returns true
    // without showing anything.
    EXPECT_FALSE(app.projectList()->isModified());
    // Saved and unchanged: no prompt at all.
    EXPECT_TRUE(RunSavePrompt(controller.get()));
    // The unsaved list proposed a date as its name.
    ASSERT_FALSE(chooserCalls.empty());
    // The name proposed to the chooser ends with the counters' start date as a four-digit year,
    // two-digit month and two-digit day joined by hyphens.
    EXPECT_TRUE(chooserCalls.back().second.endsWith(QString::asprintf("%04d-%02d-%02d",
        controller->counters().startDate().year, controller->counters().startDate().month,
        controller->counters().startDate().day)));

    // A cancelled prompt keeps the window open.
    app.projectList()->setModified(true);
    // closeCheck shows the same prompt; cancelling must keep the window open.
    ModalAnswer cancel{[&](QWidget* w) { Click(w, 2); }};
    cancel.arm();
    EXPECT_FALSE(controller->closeCheck());
    app.projectList()->setModified(false);
}

TEST_F(ProjectCommandsTest, OpenReplacesTheListOnlyForAGoodFile)
{
    for (const char* name : {"o1.jpg", "o3.jpg"})
        WriteJpeg(Temp(name));
    // o2 is listed in the project but missing from the disk, so Open has to report it.
    std::filesystem::remove(Temp("o2.jpg"));
    const auto project = Temp("open.rpj");
    writeProject(project, {Temp("o1.jpg").string(), Temp("o2.jpg").string(), Temp("o3.jpg").string()});

    chosen = QString::fromStdString(project.string());
    ModalAnswer missing{[](QWidget* w) { ClickBox(w, QMessageBox::Yes); }};
    missing.arm();
    // Answering Yes to the missing-file box loads the two pictures that remain, and leaves the
    // list marked modified because it is now shorter than the file.
    controller->onSkinCommand(kCmdOpen);
    waitForLoader();
    ProjectList* list = app.projectList();
    EXPECT_EQ(list->getPath(), project.string());
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_TRUE(missing.seen);
    EXPECT_TRUE(missing.seenText.contains(QString::fromStdString(Temp("o2.jpg").string())));
    EXPECT_TRUE(list->isModified());   // Yes: the shortened project can be saved

    // A truncated project is refused without a word; the list stays.
    auto bytes = std::filesystem::file_size(project);
    // Cutting off the last 10 bytes makes the file unreadable. No answer is armed, and the same
    // list object must stay with both its items.
    std::filesystem::resize_file(project, bytes - 10);
    list->setModified(false);
    controller->onSkinCommand(kCmdOpen);
    EXPECT_EQ(app.projectList(), list);
    EXPECT_EQ(list->size(), 2);
}

TEST_F(ProjectCommandsTest, SaveAsRefusesATooLongPathByName)
{
    // A path of more than 300 characters; Save As must name it in its message box and write no
    // project file.
    const std::string longPath = "/" + std::string(300, 'x') + ".jpg";
    app.projectList()->add(longPath, 0);
    chosen = QString::fromStdString(Temp("long.rpj").string());
    ModalAnswer box{[](QWidget* w) { ClickBox(w, QMessageBox::Ok); }};
    box.arm();
    controller->onSkinCommand(kCmdSaveProjectAs);
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.seenText.contains(QString::fromStdString(longPath)));
    EXPECT_FALSE(std::filesystem::exists(Temp("long.rpj")));
}

TEST_F(ProjectCommandsTest, RemoveAllAsksAndKeepsTheFilesByDefault)
{
    WriteJpeg(Temp("r1.jpg"));
    ProjectList* old = app.projectList();
    old->add(Temp("r1.jpg").string(), 0);
    // Loads the thumbnail at index 0 at once, without waiting for the loader.
    old->loadThumbnailsNow(0);

    // Cancel (id 2) must leave the very same list in place.
    ModalAnswer cancel{[](QWidget* w) { Click(w, 2); }};
    cancel.arm();
    controller->onSkinCommand(kCmdRemoveAll);
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(app.projectList(), old);

    // A view switches to the new list while the old one still exists.
    int seenSize = -1;
    // At the moment of replacement the old list still exists and is already empty, which is what a
    // view switching to the new list relies on.
    QObject::connect(&app, &CCamlynApp::projectListReplaced, [&](ProjectList* now) {
        EXPECT_NE(now, old);
        seenSize = old->size();   // still alive here
    });
    ModalAnswer ok{[](QWidget* w) {
        // The radio button with id 1004 must be checked by default before OK (id 1) is clicked;
        // afterwards the picture file is expected to still be on the disk.
        EXPECT_TRUE(static_cast<QRadioButton*>(FindControl(w, 1004))->isChecked());
        Click(w, 1);
    }};
    ok.arm();
    controller->onSkinCommand(kCmdRemoveAll);
    EXPECT_TRUE(ok.seen);
    EXPECT_EQ(seenSize, 0);
    EXPECT_EQ(app.projectList()->size(), 0);
    EXPECT_TRUE(std::filesystem::exists(Temp("r1.jpg")));
}

TEST_F(ProjectCommandsTest, DroppedFilesJoinTheListAsTheUsersOwn)
{
    WriteJpeg(Temp("drop1.jpg"));
    WriteJpeg(Temp("drop2.jpg"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Temp("drop1.jpg").string())),
                  QUrl::fromLocalFile(QString::fromStdString(Temp("drop2.jpg").string()))});
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application would route a drop only to the target of a
    // drag that really entered it.
    static_cast<QObject*>(controller.get())->event(&drop);
    ProjectList* list = app.projectList();
    // Both files are in the list at once and the loader is still running; once it stops, both are
    // loaded, the list is modified and selection index 1 is reported.
    EXPECT_EQ(list->size(), 2);
    EXPECT_TRUE(list->loaderRunning());
    waitForLoader();
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_TRUE(list->isModified());
    int index = 0;
    ASSERT_TRUE(list->getSelected(&index));
    EXPECT_EQ(index, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // gst_init and QApplication each take their own options out of argc and argv first, so gtest
    // parses only what is left.
    gst_init(&argc, &argv);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
