/*
 * Opens TFolderDialog and works the Qt file dialog behind it from inside the dialog's own event
 * loop. The fixture prepares a temporary directory with nested folders and a file, and shows an
 * owner window for placement. Run queues a driver and calls Execute, which blocks; the driver
 * inspects the dialog and closes it, and Execute then returns the outcome. The tests cover the
 * defaults, the chosen directory, the position and the options.
 */
#include "platform/gui/folderdialog.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class FolderDialog : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QDir().mkpath(Path(QStringLiteral("start/inner")));
        korvex::test::WriteFileBytes(Path(QStringLiteral("file.txt")), "x");
        FOwner = std::make_unique<QWidget>();
        FOwner->setGeometry(100, 80, 700, 500);
        FOwner->show();
    }
    void TearDown() override
    {
        FOwner.reset();
        TempDirTest::TearDown();
    }
    QString Path(const QString &Relative) const { return TempPath() + u'/' + Relative; }

    // Runs Execute; Driver works the dialog once it is on the screen.
    bool Run(TFolderDialog &Picker, std::function<void(QFileDialog *)> Driver)
    {
        bool driven = false;
        // Must be queued before Execute, which does not return while the dialog is open. The zero
        // timer fires once the dialog's event loop runs, when the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no folder dialog";
                return;
            }
            driven = true;
            // The driver has to accept or reject the dialog, or Execute goes on waiting and the
            // test hangs.
            Driver(dialog);
        });
        const bool result = Picker.Execute();
        // Without this a driver that was not run would go unnoticed, along with the expectations
        // inside it.
        EXPECT_TRUE(driven);
        return result;
    }

    std::unique_ptr<QWidget> FOwner;
};

TEST_F(FolderDialog, Defaults)
{
    TFolderDialog picker;
    EXPECT_EQ(picker.Directory(), QDir::currentPath());
    EXPECT_EQ(picker.Options(), TFolderDialog::TFolderOptions(TFolderDialog::fdoNewDialogStyle));
    EXPECT_EQ(picker.DialogPosition(), TFolderDialog::fdpDefault);
    EXPECT_EQ(picker.Caption(), QString());
    EXPECT_EQ(picker.Version(), QStringLiteral("1.1.4.0"));
    // Writing through the property system is accepted without effect: the version stays as it was.
    picker.setProperty("Version", QStringLiteral("2.0"));
    EXPECT_EQ(picker.Version(), QStringLiteral("1.1.4.0"));
}

TEST_F(FolderDialog, ChoosingAFolderReturnsItAndCancellingChangesNothing)
{
    TFolderDialog picker;
    picker.SetOwnerWindow(FOwner.get());
    picker.SetDirectory(Path(QStringLiteral("start")));
    picker.SetCaption(QStringLiteral("Choisir un dossier"));
    picker.SetTitle(QStringLiteral("Dossier de recherche :"));
    EXPECT_TRUE(Run(picker, [&](QFileDialog *d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(QDir(d->directory()).absolutePath(), Path(QStringLiteral("start")));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Choisir un dossier"));
        EXPECT_EQ(d->labelText(QFileDialog::LookIn), QStringLiteral("Dossier de recherche :"));
        EXPECT_EQ(d->parentWidget(), FOwner.get());
        d->selectFile(Path(QStringLiteral("start/inner")));
        // QFileDialog declares accept as protected while QDialog has it public. The cast makes the
        // call possible, and since accept is virtual the file dialog's own version still runs.
        static_cast<QDialog *>(d)->accept();
    }));
    EXPECT_EQ(picker.Directory(), Path(QStringLiteral("start/inner")));

    // Uses the same picker again, so the folder from the first run must survive the cancelled one.
    EXPECT_FALSE(Run(picker, [](QFileDialog *d) { d->reject(); }));
    EXPECT_EQ(picker.Directory(), Path(QStringLiteral("start/inner")));
}

TEST_F(FolderDialog, AStartFolderThatIsNoFolderBecomesTheCurrentOne)
{
    for (const QString &start : {Path(QStringLiteral("file.txt")), Path(QStringLiteral("gone"))}) {
        SCOPED_TRACE(start.toStdString());
        TFolderDialog picker;
        picker.SetDirectory(start);
        EXPECT_FALSE(Run(picker, [](QFileDialog *d) {
            EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir::currentPath());
            d->reject();
        }));
        // The dialog was cancelled, yet Directory has changed: the unusable start folder is
        // replaced for good, not just for the display.
        EXPECT_EQ(picker.Directory(), QDir::currentPath());
    }
}

TEST_F(FolderDialog, TheDialogGoesWhereItsPositionSays)
{
    // Takes the window frame into account, as the checks on the dialog do, so outer edges are
    // compared with outer edges.
    const QRect owner = FOwner->frameGeometry();
    struct Case
    {
        const char *label;
        TFolderDialog::TDialogPosition position;
        int x, y;
        // A function of the dialog's size, because the centred positions depend on a size known
        // only once the dialog is shown.
        std::function<QPoint(QSize)> expected;
    } cases[] = {
        {"default: 20 pixels into the owner", TFolderDialog::fdpDefault, 0, 0,
            [&](QSize) { return owner.topLeft() + QPoint(20, 20); }},
        {"coordinates", TFolderDialog::fdpXY, 30, 40, [](QSize) { return QPoint(30, 40); }},
        {"negative coordinates count as 0", TFolderDialog::fdpXY, -5, 12,
            [](QSize) { return QPoint(0, 12); }},
        {"owner centre", TFolderDialog::fdpParentFormCenter, 0, 0,
            [&](QSize s) {
                // Halves each width on its own, which matters for odd sizes: 700 and 401 give 350
                // - 200 = 150, while (700 - 401) / 2 would give 149.
                return QPoint(owner.left() + owner.width() / 2 - s.width() / 2,
                    owner.top() + owner.height() / 2 - s.height() / 2);
            }},
        {"screen centre", TFolderDialog::fdpScreenCenter, 0, 0,
            [](QSize s) {
                // The available area leaves out panels and task bars and need not start at (0, 0),
                // so its left and top are added.
                const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
                return QPoint(area.left() + area.width() / 2 - s.width() / 2,
                    area.top() + area.height() / 2 - s.height() / 2);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TFolderDialog picker;
        picker.SetOwnerWindow(FOwner.get());
        picker.SetDialogPosition(c.position);
        picker.SetDialogX(c.x);
        picker.SetDialogY(c.y);
        Run(picker, [&](QFileDialog *d) {
            EXPECT_EQ(d->frameGeometry().topLeft(), c.expected(d->frameGeometry().size()));
            d->reject();
        });
    }
}

TEST_F(FolderDialog, OptionsShowTheEditBoxAndHideTheNewFolderButton)
{
    struct Case
    {
        const char *label;
        TFolderDialog::TFolderOptions options;
        bool editBox;
        bool newFolder;
    } cases[] = {
        {"default", TFolderDialog::fdoNewDialogStyle, false, true},
        {"edit box", TFolderDialog::fdoNewDialogStyle | TFolderDialog::fdoEditBox, true, true},
        {"no new-folder button", TFolderDialog::fdoNoNewFolderButton, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TFolderDialog picker;
        picker.SetOptions(c.options);
        Run(picker, [&](QFileDialog *d) {
            // These are the object names inside Qt's own widget dialog, so the lookup works only
            // while that one is shown and not the platform's native dialog.
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *button = d->findChild<QToolButton *>(QStringLiteral("newFolderButton"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(button, nullptr);
            // isVisible also needs the dialog itself to be on the screen, so it is read here in
            // the driver, before reject closes it.
            EXPECT_EQ(edit->isVisible(), c.editBox);
            EXPECT_EQ(button->isVisible(), c.newFolder);
            d->reject();
        });
    }
}

} // namespace
