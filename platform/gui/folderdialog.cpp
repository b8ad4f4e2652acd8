/*
 * Lets the user pick a folder in Qt's file dialog and puts that dialog at a chosen place. Execute
 * builds a TFolderBrowser, whose show event calls back into PlaceDialog, and stores an accepted
 * folder in FDirectory. Placing waits for the show event because centring needs the dialog's frame
 * size.
 */
#include "platform/gui/folderdialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <functional>

namespace {

// The file dialog, placed once it has its final size.
class TFolderBrowser : public QFileDialog
{
public:
    TFolderBrowser(QWidget *Parent, std::function<void(QFileDialog *)> OnShown)
        : QFileDialog(Parent), FOnShown(std::move(OnShown))
    {}

protected:
    void showEvent(QShowEvent *Event) override
    {
        QFileDialog::showEvent(Event);
        if (FOnShown)
            FOnShown(this);
    }

private:
    std::function<void(QFileDialog *)> FOnShown;
};

// Finds the widget by its type and its object name inside Qt's dialog. A name that is not found is
// skipped, so the dialog still opens, with that widget as Qt left it.
template <typename T> void ShowChild(QWidget *Dialog, const char *Name, bool Visible)
{
    if (auto *child = Dialog->findChild<T *>(QLatin1String(Name)))
        child->setVisible(Visible);
}

} // namespace

TFolderDialog::TFolderDialog(TComponent *AOwner)
    : TComponent(AOwner), FDirectory(QDir::currentPath())
{}

void TFolderDialog::PlaceDialog(QFileDialog *Dialog, QWidget *Owner) const
{
    const QSize size = Dialog->frameGeometry().size();
    QPoint pos;
    switch (FDialogPosition) {
    case fdpDefault:
        // With no owner there is no corner to measure from, so the dialog stays where it was first
        // shown.
        if (!Owner)
            return;
        pos = Owner->frameGeometry().topLeft() + QPoint(20, 20);
        break;
    case fdpScreenCenter: {
        QScreen *screen = QGuiApplication::screenAt(Dialog->frameGeometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // The middle of the area less half the dialog: on an area 1920 wide starting at 0, a
        // dialog 600 wide gets 960 - 300 = 660.
        pos = QPoint(area.left() + area.width() / 2 - size.width() / 2,
            area.top() + area.height() / 2 - size.height() / 2);
        break;
    }
    case fdpXY:
        pos = QPoint(qMax(0, FDialogX), qMax(0, FDialogY));
        break;
    case fdpParentFormCenter: {
        if (!Owner)
            return;
        const QRect owner = Owner->frameGeometry();
        pos = QPoint(owner.left() + owner.width() / 2 - size.width() / 2,
            owner.top() + owner.height() / 2 - size.height() / 2);
        break;
    }
    }
    Dialog->move(pos);
}

bool TFolderDialog::Execute()
{
    // The QPointer turns null when its window is destroyed, and then the active window takes over.
    QWidget *owner = FOwnerWindow ? FOwnerWindow.data() : QApplication::activeWindow();
    if (!QFileInfo(FDirectory).isDir())
        FDirectory = QDir::currentPath();
    try {
        TFolderBrowser dialog(
            owner, [this, owner](QFileDialog *shown) { PlaceDialog(shown, owner); });
        // The widgets that ShowChild looks for exist only in Qt's own dialog, not in a native one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setDirectory(FDirectory);
        if (!FCaption.isEmpty())
            dialog.setWindowTitle(FCaption);
        if (!FTitle.isEmpty())
            dialog.setLabelText(QFileDialog::LookIn, FTitle);
        ShowChild<QToolButton>(&dialog, "newFolderButton", !(FOptions & fdoNoNewFolderButton));
        const bool editBox = FOptions.testFlag(fdoEditBox);
        ShowChild<QLineEdit>(&dialog, "fileNameEdit", editBox);
        ShowChild<QLabel>(&dialog, "fileNameLabel", editBox);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // value(0) gives an empty string for an empty list, which the next test rejects.
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
            return false;
        FDirectory = QDir::cleanPath(chosen);
        return true;
    } catch (const std::exception &) {
        // A failure inside the dialog counts as no choice.
        return false;
    }
}
