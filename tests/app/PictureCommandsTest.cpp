// The picture commands in the real main window: edits through the command ids, Undo and
// Redo following the history, and unsaved edits asked about before the pictures close.

#include "app/CamlynApp.h"
#include "app/MainController.h"
#include "app/controller/CommandIds.h"
#include "base/Settings.h"
#include "base/SettingsKeys.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "skin/model/SkinDescription.h"
#include "viewer/history/OpenPictureList.h"
#include "viewer/ui/CamlynImageView.h"

#include "tests/support/TempDir.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace camlyn;

namespace {

// Each test opens one picture file from a private folder in a freshly built window. The settings
// file is shared by the suite, so the key written by one test carries over to the next.
class PictureCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder goes at exit: the window's teardown may still write the counters.
        settings = test::ProcessTempDir("camlyn-controller") / "Commands.tes";
        ::setenv("CAMLYN_SETTINGS_FILE", settings.c_str(), 1);
        // The library is loaded only if it is not already loaded in this process.
        ASSERT_TRUE(IsResourceLibraryLoaded() || LoadResourceLibrary());
    }
    static void TearDownTestSuite() { std::filesystem::remove(settings); }

    void SetUp() override
    {
        auto skin = std::make_shared<SkinDescription>();
        ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
        controller = std::make_unique<CMainController>(app);
        ASSERT_TRUE(controller->create(skin));
        controller->placeStoryboard();
        controller->show();
        // The folder is named after the process id. The 64 by 48 picture saved there is opened
        // straight away, and OpenItem is expected to return 1.
        folder = std::filesystem::temp_directory_path() / ("camlyn-commands-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "picture.bmp").string();
        CDibImage picture(24, 64, 48);
        ASSERT_TRUE(SavePicture(path, &picture));
        ASSERT_EQ(app.openPictures()->OpenItem(path), 1);
    }
    void TearDown() override
    {
        // The window goes first, so its teardown is finished before the picture files are removed.
        controller.reset();
        std::filesystem::remove_all(folder);
    }

    bool enabled(const char* name) { return controller->findControl(name)->isEnabled(); }
    OpenPicture* shown() { return app.openPictures()->Shown(); }

    // Answers the next message box by its button, or with Escape.
    void answer(QMessageBox::StandardButton button)
    {
        // The zero-delay timer fires inside the message box's own loop, once onSkinCommand is
        // blocked on it. The box's object name is recorded so tests can tell which question was
        // asked, and Escape is sent as a key press because it is not a button.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->objectName();
            if (button == QMessageBox::Escape) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            } else {
                box->button(button)->click();
            }
        });
    }

    static inline std::filesystem::path settings;
    CCamlynApp app;
    std::unique_ptr<CMainController> controller;
    std::filesystem::path folder;
    std::string path;
    QString asked;
};

} // namespace

TEST_F(PictureCommandsTest, UndoAndRedoFollowTheHistory)
{
    EXPECT_TRUE(controller->imageArea()->hasPicture());
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    // 90+180+270+90+90+180+90+270 = 1260 degrees, that is three full turns plus 180. The 64 by 48
    // picture ends upside down, still 64 wide.
    const int commands[] = {kCmdRotate90, kCmdRotate180, kCmdRotate270, kCmdRotate90,
                            kCmdRotate90, kCmdRotate180, kCmdRotate90, kCmdRotate270};
    for (int command : commands)
        controller->onSkinCommand(command);
    EXPECT_EQ(shown()->Current()->Width(), 64) << "1260 degrees in all: upside down";
    EXPECT_TRUE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    int undos = 0;
    // The cap of 20 ends the loop even if Undo never turns off; eight commands are expected to
    // give seven undos.
    while (enabled("Undo") && undos < 20) {
        controller->onSkinCommand(kCmdUndo);
        ++undos;
    }
    EXPECT_EQ(undos, 7);
    EXPECT_TRUE(enabled("Redo"));
    controller->onSkinCommand(kCmdRedo);
    EXPECT_TRUE(enabled("Undo"));
    // A camera mode keeps them off whatever the history holds.
    controller->flags().previewOn = true;
    controller->UpdateEnables();
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    controller->flags() = {};
}

TEST_F(PictureCommandsTest, RemovingAllWithEditsAsksFirst)
{
    // A stored 1 for the delete-warning key means the box about unsaved edits is the only one
    // answered here.
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 1);
    controller->onSkinCommand(kCmdRotate90);
    ASSERT_TRUE(shown()->IsModified());
    // The file time taken before any answer shows that answering No writes nothing to the file.
    const auto before = std::filesystem::last_write_time(path);

    answer(QMessageBox::Escape);
    controller->onSkinCommand(kCmdRemoveAll);
    // The question is identified by the box's object name.
    EXPECT_EQ(asked, "message_31035");
    ASSERT_NE(shown(), nullptr) << "Escape keeps the picture and its edits";
    EXPECT_TRUE(shown()->IsModified());

    answer(QMessageBox::No);
    controller->onSkinCommand(kCmdRemoveAll);
    EXPECT_EQ(app.openPictures()->Count(), 0u);
    EXPECT_FALSE(controller->imageArea()->hasPicture());
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(LoadPicture(path)->Width(), 64);
}

TEST_F(PictureCommandsTest, YesSavesTheEditsBeforeRemovingAll)
{
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 1);
    controller->onSkinCommand(kCmdRotate90);
    answer(QMessageBox::Yes);
    controller->onSkinCommand(kCmdRemoveAll);
    EXPECT_EQ(app.openPictures()->Count(), 0u);
    // Yes writes the rotated picture, so the 64 by 48 file is read back 48 wide.
    EXPECT_EQ(LoadPicture(path)->Width(), 48);
}
