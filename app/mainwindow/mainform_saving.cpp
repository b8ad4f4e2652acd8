// The main window as the saving sees it, and the save and close commands. The questions and the
// Save As dialog go through FHooks.Saving so tests never open a modal window.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "documents/window/pages.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Text of a message box button from [Boutons], with the built-in one, given in UTF-8, as the
// fallback.
QString ButtonText(const char *key, const char *builtIn)
{
    return UiText(QStringLiteral("Boutons"), QString::fromLatin1(key), QString::fromUtf8(builtIn));
}

} // namespace

TMDIChild *TMainForm::ActiveDocument() const
{
    return ActiveChild();
}

// Returns true only when the window has really gone; false when it refused to close or is not in
// the document area.
bool TMainForm::CloseDocument(TMDIChild &Window)
{
    QMdiSubWindow *sub = SubWindowOf(Window);
    if (!sub)
        return false;
    // close() may delete the subwindow, so the raw pointer must not be read after it; the guard
    // turns null instead.
    QPointer<QMdiSubWindow> guard(sub);
    sub->close();
    // The window may refuse (its close question); a closed one is deleted on close.
    return !guard || guard->isHidden();
}

// Returns an empty name when the user cancels the dialog.
QString TMainForm::AskSaveAsName(TMDIChild &Window, const QString &Filter)
{
    if (FHooks.Saving.SaveAsName)
        return FHooks.Saving.SaveAsName(Window, Filter);
    const QString start = Window.nomfic().isEmpty() ? QString() : Window.nomfic();
    // Qt's own overwrite question is turned off because the saving has one of its own,
    // TSaveQuestion::Overwrite, put through AskSave; otherwise the user could be asked twice.
    return QFileDialog::getSaveFileName(this,
        UiText(QStringLiteral("Libelles"), QStringLiteral("enregistrerSous"),
            QStringLiteral("Enregistrer sous")),
        start, QtFileFilter(Filter), nullptr, QFileDialog::DontConfirmOverwrite);
}

// A test hook answers first. The overwrite question then goes to the shared message boxes, and the
// other kinds to the Yes/No box built here.
TSaveAnswer TMainForm::AskSave(TSaveQuestion Kind, const QString &Text)
{
    if (FHooks.Saving.Ask)
        return FHooks.Saving.Ask(Kind, Text);
    if (Kind == TSaveQuestion::Overwrite)
        return TPieceMessageBoxes(this).AskSave(Text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), Text,
        QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    // Only the text changes: the buttons stay the standard Yes and No, so exec() still returns
    // their values whatever the language.
    yes->setText(ButtonText("oui", "Oui"));
    box.addButton(QMessageBox::No)->setText(ButtonText("non", "Non"));
    box.setDefaultButton(yes);
    // Anything but Yes counts as No, including closing the box with Escape.
    return box.exec() == QMessageBox::Yes ? TSaveAnswer::Yes : TSaveAnswer::No;
}

// With a hook set, the text goes to it alone and no box opens.
void TMainForm::ShowError(const QString &Text)
{
    if (FHooks.Saving.Error) {
        FHooks.Saving.Error(Text);
        return;
    }
    TPieceMessageBoxes(this).ShowError(Text);
}

QString TMainForm::AutoSaveFolder() const
{
    return DefaultAutoSaveFolder();
}

QString TMainForm::TempFolder() const
{
    return FPaths.repTemp;
}

void TMainForm::CreateSavingActions()
{
    // The commands below read FSaving through this when they run, so it has to exist before one
    // can be triggered.
    FSaving = new TDocumentSaving(*this, this);
    struct TSpec
    {
        const char *Name;
        const char16_t *Caption;
        std::function<void()> Execute;
        int MenuOrder;
        int BarOrder; // 0: not on the bar
    };
    // In the File menu after the sessions; four on the File bar.
    const TSpec specs[] = {
        {"FileSave1", u"&Enregistrer", [this] { FSaving->FileSave1(); }, 300, 30},
        {"FileSaveAs1", u"Enregistrer &sous...", [this] { FSaving->FileSaveAs1(); }, 310, 0},
        {"actSaveAll", u"&Tout enregistrer", [this] { FSaving->actSaveAll(); }, 320, 40},
        {"FileClose1", u"Fermer", [this] { FSaving->FileClose1(); }, 330, 50},
        {"actCloseAll", u"&Tout fermer", [this] { FSaving->actCloseAll(); }, 340, 0},
        {"actCloseAllExcept", u"Tout fermer sauf le fichier &actif",
            [this] { FSaving->actCloseAllExcept(); }, 350, 0},
    };
    for (const TSpec &spec : specs) {
        TCommandSpec command;
        command.Name = QString::fromLatin1(spec.Name);
        command.Caption = QString::fromUtf16(spec.Caption);
        command.Menu = QStringLiteral("fichier");
        command.MenuOrder = spec.MenuOrder;
        // Only the first of the group, FileSave1 at 300, gets the line that parts it from the
        // sessions.
        command.SeparatorBefore = spec.MenuOrder == 300;
        // Bar 0 is the File bar. FileSave1 with 30 goes there at that order, while FileSaveAs1
        // with 0 gets -1 and is in the menu only.
        command.ToolBar = spec.BarOrder ? 0 : -1;
        command.ToolBarOrder = spec.BarOrder;
        // The one command here with a shortcut; QKeySequence::Save gives the platform's usual
        // keys.
        if (command.Name == u"FileSave1")
            command.Shortcut = QKeySequence::Save;
        command.Execute = spec.Execute; // enabled while a document is active
        FCommands->Add(command);
    }
}
