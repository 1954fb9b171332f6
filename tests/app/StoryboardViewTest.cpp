// The storyboard strip on the real main window under Qt's offscreen platform, with real
// picture files and the real list and loader: keys while loading, deleting, a picture that
// cannot be opened, dropped files, reordering and painting.
#include "app/CamlynApp.h"
#include "viewer/history/OpenPicture.h"
#include "viewer/history/OpenPictureList.h"
#include "viewer/ui/CamlynImageView.h"
#include "app/MainController.h"
#include "app/StoryboardCommands.h"
#include "base/Settings.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "project/list/ProjectList.h"
#include "project/ui/CamlynProjectView.h"
#include "skin/model/SkinDescription.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "tests/support/ModalAnswer.h"

using namespace camlyn;

namespace {

using test::ModalAnswer;
using test::WaitFor;


// The folder is created once per process, on first use, named after the process id.
std::filesystem::path Temp(const std::string& name)
{
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("camlyn-strip-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir / name;
}

class StoryboardViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("CAMLYN_SETTINGS_FILE", Temp("Camlyn.tes").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Temp("data").c_str(), 1);
        ASSERT_TRUE(LoadResourceLibrary());
    }

    void SetUp() override
    {
        // Removing the settings file gives each test the default settings again.
        std::filesystem::remove(Temp("Camlyn.tes"));
        auto skin = std::make_shared<SkinDescription>();
        ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
        app.replaceProjectList(app.newProjectList());
        controller = std::make_unique<CMainController>(app);
        ASSERT_TRUE(controller->create(skin));
        controller->placeStoryboard();
        controller->show();
        view = controller->storyboard()->view();
        ASSERT_NE(view, nullptr);
        // The drag test works with slot 3, so the strip needs more than two slots.
        ASSERT_GT(view->slotCount(), 2);
    }
    void TearDown() override { controller.reset(); }

    ProjectList& list() { return *app.projectList(); }
    std::string picture(const std::string& name, int width = 64, int height = 48)
    {
        CDibImage pic(24, width, height);
        std::string path = Temp(name).string();
        // EXPECT rather than ASSERT: a fatal gtest assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(SavePicture(path, &pic));
        return path;
    }
    // Adds the pictures as a user would and waits until they are loaded.
    void load(const std::vector<std::string>& paths)
    {
        QStringList files;
        for (const auto& p : paths)
            files << QString::fromStdString(p);
        view->addFiles(files);
        // Returns only once the loader stops and every item in the list has been loaded.
        WaitFor([&] { return !list().loaderRunning(); });
        ASSERT_EQ(list().getCount(), list().size());
    }
    std::string order()
    {
        std::string names;
        // Joins the file stems in list order, so five pictures A to E read "ABCDE".
        for (const ProjectItem& item : list().items())
            names += std::filesystem::path(item.path).stem().string();
        return names;
    }

    CCamlynApp app;
    std::unique_ptr<CMainController> controller;
    CCamlynProjectView* view = nullptr;
};

TEST_F(StoryboardViewTest, WhileLoadingKeysDoNothingAndSortIsGrey)
{
    // After two pictures are loaded, selection index 1 is reported.
    load({picture("a.jpg"), picture("b.jpg")});
    int selected = 0;
    list().getSelected(&selected);
    ASSERT_EQ(selected, 1);
    // A new picture starts the loader; until its results come back, the strip stays put.
    view->addFiles({QString::fromStdString(picture("c.jpg"))});
    ASSERT_TRUE(list().loaderRunning());
    // While the loader runs, Right is refused and the selection does not move.
    EXPECT_FALSE(view->handleKey(Qt::Key_Right));
    list().getSelected(&selected);
    EXPECT_EQ(selected, 1);

    bool sortEnabled = true;
    bool menuSeen = false;
    // The timer waits 50 ms so that the context menu is up; it reads whether Sort is enabled and
    // closes the menu, which lets sendEvent return.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuSeen = true;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == kCmdSort)
                    sortEnabled = action->isEnabled();
            menu->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view, &click);
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(sortEnabled);

    WaitFor([&] { return !list().loaderRunning(); });
    list().getSelected(&selected);
    // When c arrives it becomes the selection (index 3), and Left then moves to index 2.
    EXPECT_EQ(selected, 3) << "the new picture is selected when it arrives";
    EXPECT_TRUE(view->handleKey(Qt::Key_Left));
    list().getSelected(&selected);
    EXPECT_EQ(selected, 2);
}

TEST_F(StoryboardViewTest, DeletingTheLastPictureClosesTheOpenPictures)
{
    // With the stored 1 no confirmation is shown; deleting only removes the thumbnail, and the
    // file stays.
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 1);
    const std::string path = picture("only.jpg");
    load({path});
    ASSERT_TRUE(controller->imageArea()->hasPicture());
    view->deleteSelected();
    EXPECT_EQ(list().size(), 0);
    EXPECT_FALSE(controller->imageArea()->hasPicture());
    EXPECT_TRUE(list().isModified());
    EXPECT_TRUE(std::filesystem::exists(path)) << "thumbnail only by default";
}

TEST_F(StoryboardViewTest, APictureThatCannotBeOpenedLeavesOnlyTheStrip)
{
    // Even with files set to go along with their thumbnails, a picture that merely could not
    // be read is taken out of the strip and stays on the disk.
    WriteSettingInt(kSectionGeneral, kKeyDeleteThumbnailOnly, 0);
    const std::string good = picture("good.jpg"), bad = picture("bad.jpg");
    load({good, bad});
    { std::ofstream(bad, std::ios::trunc) << "no longer a picture"; }
    ModalAnswer ok{[](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); }};
    ok.arm();
    // Moving onto the broken picture must show exactly one OK box naming it. The item is dropped
    // from the strip, the file stays on the disk and a selection remains.
    EXPECT_TRUE(view->handleKey(Qt::Key_Right));
    ASSERT_EQ(ok.texts.size(), 1);
    EXPECT_TRUE(ok.texts[0].contains(QString::fromStdString(bad)));
    EXPECT_EQ(order(), "good");
    EXPECT_TRUE(std::filesystem::exists(bad));
    EXPECT_TRUE(list().getSelected());
}

TEST_F(StoryboardViewTest, DeleteConfirmationStoresItsChoicesAndTrashesTheFile)
{
    const std::string keep = picture("keep.jpg"), gone = picture("gone.jpg");
    load({keep, gone});
    // End selects the last picture, "gone".
    ASSERT_TRUE(view->handleKey(Qt::Key_End));
    // Clicks the controls with ids 1005 and 1006 and then OK (id 1); after that the stored values
    // checked below must be 0 and 1, and the file is deleted from the disk.
    ModalAnswer answer{[](QWidget* dialog) {
        static_cast<QAbstractButton*>(FindControl(dialog, 1005))->click();
        static_cast<QAbstractButton*>(FindControl(dialog, 1006))->click();
        static_cast<QAbstractButton*>(FindControl(dialog, 1))->click();
    }};
    answer.arm();
    EXPECT_TRUE(view->handleKey(Qt::Key_Delete));
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyDeleteThumbnailOnly, -1), 0);
    EXPECT_EQ(ReadSettingInt(kSectionGeneral, kKeyNoDeleteWarning, -1), 1);
    EXPECT_EQ(order(), "keep");
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(keep));
}

TEST_F(StoryboardViewTest, DroppedLocalFilesAreAddedAndLoaded)
{
    const std::string a = picture("drop1.jpg"), b = picture("drop2.jpg");
    QMimeData mime;
    // The remote URL in the middle is skipped: only the two local files are added, in their order.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl("https://example.com/x.jpg"),
                  QUrl::fromLocalFile(QString::fromStdString(b))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the widget: outside a real drag session the application filters drops.
    static_cast<QObject*>(view)->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(list().size(), 2);
    EXPECT_TRUE(list().loaderRunning());
    WaitFor([&] { return !list().loaderRunning(); });
    EXPECT_EQ(list().getCount(), 2);
    EXPECT_EQ(order(), "drop1drop2");
    EXPECT_TRUE(list().isModified());
}

TEST_F(StoryboardViewTest, AThirdPictureDraggedToTheFrontBecomesFirst)
{
    std::vector<std::string> paths;
    for (const char* n : {"A", "B", "C", "D", "E"})
        paths.push_back(picture(std::string(n) + ".jpg"));
    load(paths);
    // Clearing the mark after loading makes sure the later modified state comes from the move
    // alone.
    list().setModified(false);
    // The press lands 5 pixels into slot 3, which selects C.
    const StripRect third = SlotRect(view->geometry(), 3, view->slotCount());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(third.left + 5, 10), view->mapToGlobal(QPointF(third.left + 5, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    // Dropping it on its own slot moves nothing.
    view->dropSelectedAt(third.left + 20);
    EXPECT_EQ(order(), "ABCDE");
    EXPECT_FALSE(list().isModified());
    // A drop at x 20 puts C at the front, giving "CABDE", and the first index is expected to be 1.
    view->dropSelectedAt(20);
    EXPECT_EQ(order(), "CABDE");
    EXPECT_TRUE(list().isModified());
    EXPECT_EQ(view->getFirstIndex(), 1);
}

TEST_F(StoryboardViewTest, RefreshRereadsAChangedPictureAndOffersToDropAMissingOne)
{
    const std::string changed = picture("changed.jpg", 64, 48), missing = picture("missing.jpg");
    load({changed, missing});
    // The 48 by 64 rewrite gives a thumbnail of 45 by 60, the same 3:4 shape as 48:64.
    picture("changed.jpg", 48, 64);   // rewritten upright: a newer file time
    EXPECT_EQ(view->refreshItem(changed), 1);
    const ProjectItem* item = list().find(changed);
    ASSERT_TRUE(item && item->hasThumbnail());
    EXPECT_EQ(item->width, 48);
    EXPECT_EQ(item->thumbnail->Width(), 45);
    EXPECT_EQ(item->thumbnail->Height(), 60);

    std::filesystem::remove(missing);
    // A file removed from the disk gives one Yes/No box naming it; Yes takes it out of the list
    // and refreshItem still returns 1.
    ModalAnswer yes{[](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click(); }};
    yes.arm();
    EXPECT_EQ(view->refreshItem(missing), 1);
    ASSERT_EQ(yes.texts.size(), 1);
    EXPECT_TRUE(yes.texts[0].contains(QString::fromStdString(missing)));
    EXPECT_EQ(order(), "changed");
    // A path that is not in the list returns 0.
    EXPECT_EQ(view->refreshItem("/not/listed.jpg"), 0);
}

TEST_F(StoryboardViewTest, DeletingAnEditedPictureAsksToSaveTheEdits)
{
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 1);
    struct Case { const char* name; QMessageBox::StandardButton answer; int savedWidth; };
    // Each case rotates its picture by 90 degrees and then deletes it. Yes saves the edit, so the
    // file is read back 48 wide; No leaves it at 64. The list is empty again after each case, so
    // the next one starts alone.
    for (const Case& c : {Case{"yes saves", QMessageBox::Yes, 48}, Case{"no lets go", QMessageBox::No, 64}}) {
        SCOPED_TRACE(c.name);
        const std::string path = picture(std::string("edited-") + c.name + ".jpg", 64, 48);
        load({path});
        OpenPicture* open = app.openPictures()->Find(path);
        ASSERT_TRUE(open);
        ASSERT_TRUE(open->Rotate(90));
        ASSERT_TRUE(open->IsModified());
        ModalAnswer answer{[&](QWidget* m) { static_cast<QMessageBox*>(m)->button(c.answer)->click(); }};
        answer.arm();
        view->deleteSelected();
        EXPECT_EQ(answer.texts.size(), 1);
        EXPECT_EQ(list().size(), 0);
        EXPECT_FALSE(app.openPictures()->Find(path));
        int width = 0, height = 0;
        ASSERT_TRUE(ReadJpegSize(path, &width, &height));
        EXPECT_EQ(width, c.savedWidth);
    }
}

TEST_F(StoryboardViewTest, APendingPicturePaintsOnce)
{
    // Without a loader the item never gets a thumbnail, so it stays pending.
    list().add(picture("pending.jpg"), 0);   // no loader: it stays without a thumbnail
    view->update();
    // The predicate is never true, so each call simply waits out its time.
    WaitFor([] { return false; }, 100);
    const int before = view->paintCount();
    view->update();
    WaitFor([] { return false; }, 300);
    // One update must give exactly one paint; the pending item must not keep asking for more.
    EXPECT_EQ(view->paintCount(), before + 1);
}

} // namespace

int main(int argc, char** argv)
{
    // gst_init and QApplication each take their own options out of argc and argv first, so gtest
    // parses only what is left.
    gst_init(&argc, &argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
