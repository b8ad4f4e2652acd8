#pragma once
// The folder picker of the settings dialog and of find in files: the toolkit's own file dialog
// in folder mode (never a desktop portal, so that its title and its place on the screen are
// ours), opened on a start folder, with a title, a text above the tree and a chosen position.

#include "platform/core/component.h"

#include <QFlags>
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

class TFolderDialog : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Directory READ Directory WRITE SetDirectory)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(TFolderOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TDialogPosition DialogPosition READ DialogPosition WRITE SetDialogPosition)
    Q_PROPERTY(int DialogX READ DialogX WRITE SetDialogX)
    Q_PROPERTY(int DialogY READ DialogY WRITE SetDialogY)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_CLASSINFO("Default.ImageIndex", "0")
    Q_CLASSINFO("Default.Options", "[fdoNewDialogStyle]")
    Q_CLASSINFO("Default.DialogPosition", "fdpDefault")
    Q_CLASSINFO("Default.DialogX", "0")
    Q_CLASSINFO("Default.DialogY", "0")
    Q_CLASSINFO("Default.Version", "1.1.4.0")

public:
    // Browsing options. Computers, printers, domains and file-system ancestors have no place in
    // this dialog (it browses folders only); the others act as their comments say.
    enum TOptions {
        fdoBrowseForComputer = 0x1,
        fdoBrowseForPrinter = 0x2,
        fdoDontgoBelowDomain = 0x4,
        fdoReturnFSAncestors = 0x8,
        fdoReturnOnlyFSDirs = 0x10, // always so
        fdoStatusText = 0x20,
        fdoNewDialogStyle = 0x40,
        fdoNoNewFolderButton = 0x80, // hides the button that makes a folder
        fdoEditBox = 0x100,          // shows the box where a folder name can be typed
        fdoShareable = 0x200
    };
    Q_DECLARE_FLAGS(TFolderOptions, TOptions)
    Q_FLAG(TFolderOptions)
    enum TDialogPosition {
        fdpDefault,          // 20 pixels right of and below the owner window's corner
        fdpScreenCenter,     // centred on the work area of its screen
        fdpXY,               // at DialogX, DialogY (a negative value counts as 0)
        fdpParentFormCenter, // centred on the owner window
    };
    Q_ENUM(TDialogPosition)

    // Directory starts as the current folder.
    Q_INVOKABLE explicit TFolderDialog(TComponent *AOwner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString &Value) { FDirectory = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    TFolderOptions Options() const { return FOptions; }
    void SetOptions(TFolderOptions Value) { FOptions = Value; }
    TDialogPosition DialogPosition() const { return FDialogPosition; }
    void SetDialogPosition(TDialogPosition Value) { FDialogPosition = Value; }
    int DialogX() const { return FDialogX; }
    void SetDialogX(int Value) { FDialogX = Value; }
    int DialogY() const { return FDialogY; }
    void SetDialogY(int Value) { FDialogY = Value; }
    QString Version() const { return QStringLiteral("1.1.4.0"); }
    void SetVersion(const QString &) {}

    // The window the dialog belongs to and is placed against; unset, the active window.
    void SetOwnerWindow(QWidget *Window) { FOwnerWindow = Window; }

    // Shows the dialog modally. True when a folder was chosen: Directory then names it. False
    // when cancelled, or when the dialog failed; Directory is then left as it was, except that a
    // start folder that does not exist has become the current folder.
    bool Execute();

private:
    // Moves the shown dialog where DialogPosition says, keeping its size.
    void PlaceDialog(QFileDialog *Dialog, QWidget *Owner) const;

    QString FCaption;
    QString FTitle;
    QString FDirectory;
    int FImageIndex = 0;
    TFolderOptions FOptions = fdoNewDialogStyle;
    TDialogPosition FDialogPosition = fdpDefault;
    int FDialogX = 0;
    int FDialogY = 0;
    QPointer<QWidget> FOwnerWindow;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFolderDialog::TFolderOptions)
