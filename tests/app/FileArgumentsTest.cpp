// Files named on the command line or handed over by a second copy, on the real main window
// under Qt's offscreen platform: a project opens as the project (after the save prompt),
// pictures join the list as dropped ones do, and a second copy's files reach the first.
#include "app/CamlynApp.h"
#include "app/FileArguments.h"
#include "app/MainController.h"
#include "app/SingleInstance.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "project/list/ProjectFile.h"
#include "project/list/ProjectList.h"
#include "skin/model/SkinDescription.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QAbstractButton>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "tests/support/ModalAnswer.h"

using namespace camlyn;
namespace fs = std::filesystem;

namespace {

using test::ModalAnswer;
using test::WaitFor;

// Makes one directory per process on first use, so simultaneous runs don't share files. main
// removes it through Temp(""), which names the directory itself.
fs::path Temp(const std::string& name)
{
    static const auto dir = [] {
        auto d = fs::temp_directory_path() / ("camlyn-fileargs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir / name;
}

// Saves a 64 × 48, 24-bit picture under `name` and returns its full path, for comparison with list
// entries.
std::string WriteJpeg(const std::string& name)
{
    CDibImage pic(24, 64, 48);
    EXPECT_TRUE(SavePicture(Temp(name).string(), &pic));
    return Temp(name).string();
}

// Answers the next modal window: a dialog by its control `controlId`, a message box by its
TEST(FileArguments, CommandLineFilesBecomeAbsolutePaths)
{
    // The second argument is the working directory. The program name, empty strings and arguments
    // starting with '-' are dropped. Relative names are made absolute and normalised, so from
    // /home/u "sub/../b.rpj" becomes /home/u/b.rpj and "../x.jpg" becomes /home/x.jpg.
    const struct {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{"camlyn"}, {}},
        {{"camlyn", "a.jpg"}, {"/home/u/a.jpg"}},
        {{"camlyn", "--test-camera", "sub/../b.rpj", "/abs/c d.png"}, {"/home/u/b.rpj", "/abs/c d.png"}},
        {{"/usr/bin/camlyn", "", "-x", "../x.jpg"}, {"/home/x.jpg"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileArguments(c.arguments, "/home/u"), c.files) << c.arguments.join(' ').toStdString();
}

// A file counts as a project by an .rpj extension in any letter case, or by project contents under
// another name. So upper.RPJ counts although it holds no project, while a real picture or a
// missing file does not.
TEST(FileArguments, ProjectFilesByNameOrContents)
{
    ASSERT_EQ(WriteProjectFile(Temp("named.rpj").string(), {}), ProjectWriteResult::Ok);
    fs::copy_file(Temp("named.rpj"), Temp("renamed.dat"), fs::copy_options::overwrite_existing);
    std::ofstream(Temp("upper.RPJ")) << "anything";
    EXPECT_TRUE(IsProjectFile(QString::fromStdString(Temp("named.rpj").string())));
    EXPECT_TRUE(IsProjectFile(QString::fromStdString(Temp("renamed.dat").string())));
    EXPECT_TRUE(IsProjectFile(QString::fromStdString(Temp("upper.RPJ").string())));
    EXPECT_FALSE(IsProjectFile(QString::fromStdString(WriteJpeg("plain.jpg"))));
    EXPECT_FALSE(IsProjectFile(QString::fromStdString(Temp("missing.jpg").string())));
}

class FileArgumentsWindowTest : public ::testing::Test {
protected:
    // Settings and per-user data are redirected into the process's temporary directory before
    // anything reads them. The resource library is loaded once for the whole suite.
    static void SetUpTestSuite()
    {
        ::setenv("CAMLYN_SETTINGS_FILE", Temp("Camlyn.tes").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Temp("data").c_str(), 1);
        ASSERT_TRUE(LoadResourceLibrary());
    }
    // Each test starts with a fresh, empty project list and a newly created, visible main window
    // built on the program's skin.
    void SetUp() override
    {
        auto skin = std::make_shared<SkinDescription>();
        ASSERT_EQ(LoadProgramSkin(*skin), SkinLoadResult::Ok);
        app.replaceProjectList(app.newProjectList());
        controller = std::make_unique<CMainController>(app);
        ASSERT_TRUE(controller->create(skin));
        controller->show();
    }
    // Waits for the list's background loader to stop before the window is destroyed, so the
    // controller is not torn down while a load is still running.
    void TearDown() override
    {
        WaitFor([this] { return !app.projectList()->loaderRunning(); });
        controller.reset();
    }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const ProjectItem& item : app.projectList()->items())
            out.push_back(item.path);
        return out;
    }
    // Hands the files over the way the command line does. It then waits for the loader and runs
    // pending events, so the list and the window show the result before the test checks them.
    void open(const std::vector<std::string>& files)
    {
        QStringList list;
        for (const auto& f : files)
            list << QString::fromStdString(f);
        OpenFileArguments(app, *controller, list);
        WaitFor([this] { return !app.projectList()->loaderRunning(); });
        QApplication::processEvents();
    }

    CCamlynApp app;
    std::unique_ptr<CMainController> controller;
};

// Opening a saved project replaces the list: its file becomes the list's path and its pictures
// appear in their saved order.
TEST_F(FileArgumentsWindowTest, ProjectOpensAsTheProject)
{
    const std::string a = WriteJpeg("p1.jpg"), b = WriteJpeg("p2.jpg");
    const std::string project = Temp("saved.rpj").string();
    ASSERT_EQ(WriteProjectFile(project, {a, b}), ProjectWriteResult::Ok);
    open({project});
    EXPECT_EQ(app.projectList()->getPath(), project);
    EXPECT_EQ(paths(), (std::vector<std::string>{a, b}));
}

// With unsaved changes in the list, opening a project asks first. Cancel keeps the same list
// object and its one picture, while the don't-save answer lets the project replace it.
TEST_F(FileArgumentsWindowTest, SavePromptGuardsTheCurrentProject)
{
    const std::string project = Temp("other.rpj").string();
    ASSERT_EQ(WriteProjectFile(project, {WriteJpeg("o1.jpg")}), ProjectWriteResult::Ok);
    const std::string mine = WriteJpeg("mine.jpg");
    ProjectList* before = app.projectList();
    before->add(mine, 0);
    before->setModified(true);

    ModalAnswer cancel{2};   // the save prompt's Cancel
    cancel.arm();
    open({project});
    EXPECT_TRUE(cancel.seen);
    EXPECT_EQ(app.projectList(), before);
    EXPECT_EQ(paths(), std::vector<std::string>{mine});

    ModalAnswer dontSave{7};   // ... and its "don't save"
    dontSave.arm();
    open({project});
    EXPECT_TRUE(dontSave.seen);
    EXPECT_EQ(app.projectList()->getPath(), project);
}

// A project file that cannot be read and one that does not exist both leave the list object and
// its contents unchanged.
TEST_F(FileArgumentsWindowTest, UnreadableProjectChangesNothing)
{
    const std::string mine = WriteJpeg("kept.jpg");
    app.projectList()->add(mine, 0);
    ProjectList* before = app.projectList();
    std::ofstream(Temp("broken.rpj")) << "not a project";
    open({Temp("broken.rpj").string(), Temp("absent.rpj").string()});
    EXPECT_EQ(app.projectList(), before);
    EXPECT_EQ(paths(), std::vector<std::string>{mine});
}

// Pictures join the current list instead of replacing it. A file that is no picture brings up a
// message naming it, while the two good pictures still arrive in order and mark the list modified.
TEST_F(FileArgumentsWindowTest, PicturesJoinTheListAsDroppedOnes)
{
    const std::string a = WriteJpeg("d1.jpg"), b = WriteJpeg("d2.jpg");
    std::ofstream(Temp("bad.jpg")) << "no picture";
    ModalAnswer told;
    told.arm();
    open({a, Temp("bad.jpg").string(), b});
    ASSERT_TRUE(WaitFor([&] { return told.seen; }, 5000));
    EXPECT_TRUE(told.seenText.contains("bad.jpg")) << told.seenText.toStdString();
    WaitFor([this] { return app.projectList()->getCount() == 2; });
    EXPECT_EQ(paths(), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(app.projectList()->isModified());
}

// The first copy claims the name. A second copy's claim fails and forwards its files, and the
// first copy receives a raise request followed by the files, unchanged.
TEST(SingleInstanceHandover, SecondCopyHandsItsFilesToTheFirst)
{
    const QString name = QString::fromStdString(Temp("instance").string());
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QStringList order;
    QStringList received;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { order << "raise"; });
    QObject::connect(&first, &SingleInstance::filesRequested, [&](const QStringList& files) {
        order << "files";
        received = files;
    });
    // Names with blanks, a newline, a percent sign and non-ASCII letters arrive whole.
    const QStringList files = {"/pictures/a b.jpg", "/odd/line\nbreak%20.png", QString::fromUtf8("/p/Mikroskop-\u00fc.rpj")};
    SingleInstance second(name);
    EXPECT_FALSE(second.claim(files));
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (QStringList{"raise", "files"}));
    EXPECT_EQ(received, files);

    // Without files the second copy only raises the first.
    order.clear();
    SingleInstance third(name);
    EXPECT_FALSE(third.claim());
    ASSERT_TRUE(WaitFor([&] { return !order.isEmpty(); }, 5000));
    // Waits another 200 ms with nothing to end the wait early, giving any stray files message time
    // to arrive before the order is checked.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(order, QStringList{"raise"});
}

} // namespace

// GStreamer and the QApplication are set up before any test runs, since the window tests need
// both. The temporary directory is removed after the last test.
int main(int argc, char** argv)
{
    gst_init(&argc, &argv);
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    fs::remove_all(Temp(""));
    return rc;
}
