/*
 * Shows program output in a read-only memo, with commands to save, copy, clear or turn it into a
 * new document. Text enters through SetLines or SetText, replacing what was there. A double click
 * runs the clicked line through the error pattern from the settings and moves the current
 * document's caret to the line found. InstallConsole places the panel in its dock.
 */
#include "panels/external/console.h"

#include "app/commands/commandregistry.h"
#include "documents/marks/errorpattern.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfMessagesAppli::TfMessagesAppli(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent), FRegistry(Registry), FMemo(new TSyntaxMemo(this)), FMenu(new QMenu(this))
{
    setObjectName(u"fMessagesAppli"_s);
    FMemo->setObjectName(u"Memo1"_s);
    FMemo->Gutter()->SetVisible(false);
    FMemo->SetReadOnly(true);
    FMemo->TabList()->SetAsString(u"4"_s);
    FMemo->SetDisableFolding(true);
    FMemo->Lines()->Clear();
    FMenu->setObjectName(u"BarPopupMenu4"_s);
    FMemo->SetPopupMenu(FMenu);
    FMemo->installEventFilter(this);
    FMemo->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMemo);
    // Last, because the commands use the memo and fill the menu, which must both exist.
    Install();
}

TfMessagesAppli::~TfMessagesAppli() = default;

void TfMessagesAppli::Install()
{
    struct TRow
    {
        const char16_t *Name;
        const char16_t *Caption;
        // A std::function rather than a method pointer, since some rows call the memo directly.
        std::function<void()> Execute;
        bool SeparatorBefore;
    };
    const TRow rows[] = {
        {u"actConsoleEnregistrerResultat", u"Enregistrer le résltat de l'exécution...",
            [this] { actConsoleEnregistrerResultatExecute(); }, false},
        {u"actConsoleCreerNouveauFichier",
            u"Créer un nouveau fichier à partir du résultat de l'exécution",
            [this] { actConsoleCreerNouveauFichierExecute(); }, false},
        {u"actConsoleCopier", u"Copier", [this] { FMemo->CopyToClipboard(); }, false},
        {u"actConsoleToutSelectionner", u"Tout sélectionner", [this] { FMemo->SelectAll(); }, true},
        {u"actConsoleEffacer", u"Effacer le résultat de l'exécution", [this] { Clear(); }, true},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromUtf16(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Enabled = CommandAlwaysEnabled;
        spec.EnabledOn = {};
        spec.Execute = row.Execute;
        QAction *action = FRegistry.Add(spec);
        // The separator goes in ahead of its action, giving three entries, a line, one entry, a
        // line and the last entry.
        if (row.SeparatorBefore)
            FMenu->addSeparator();
        FMenu->addAction(action);
    }
}

void TfMessagesAppli::Clear()
{
    FMemo->SetWholeText(QString());
}

void TfMessagesAppli::SetLines(const QStringList &Lines)
{
    SetText(Lines.join(u"\r\n"_s));
}

void TfMessagesAppli::SetText(const QString &Text)
{
    FMemo->SetWholeText(Text);
}

QString TfMessagesAppli::Text() const
{
    return FMemo->Lines()->Text();
}

int TfMessagesAppli::LineCount() const
{
    return FMemo->Lines()->Count();
}

// The parent is the dock if InstallConsole found one; otherwise the cast gives null and the memo
// is only repainted.
void TfMessagesAppli::ShowPanel()
{
    auto *dock = qobject_cast<QDockWidget *>(parentWidget());
    if (dock && dock->isHidden()) {
        dock->show();
        dock->raise();
    }
    FMemo->Invalidate();
}

void TfMessagesAppli::ScrollToEnd()
{
    // With 100 lines of which 20 are visible, the top line is 79. A text shorter than the view
    // would give a negative number, so 0 is the floor.
    FMemo->SetTopLine(std::max(0, LineCount() - FMemo->VisibleLines() - 1));
}

// Line is a zero-based index into the console text. Without a document, a pattern or a match,
// nothing moves.
void TfMessagesAppli::GoToErrorLine(int Line)
{
    const TCommandContext &context = FRegistry.Context();
    TMDIChild *document = context.Document();
    if (!document || !context.Services || Line < 0 || Line >= LineCount())
        return;
    const QString pattern = context.Services->Settings().formatSortieRegExp;
    if (pattern.isEmpty())
        return;
    const std::optional<int> line = ErrorLineOf(pattern, FMemo->Lines()->Get(Line));
    if (!line)
        return;
    TSyntaxMemo *editor = document->Editeur();
    // Output may name a line the document no longer has: 500 in a document of 120 lines becomes
    // 119. The inner max keeps the upper bound at 0 for an empty document, because std::clamp
    // needs its bounds in order.
    const int target = std::clamp(*line, 0, std::max(0, editor->Lines()->Count() - 1));
    editor->ResetSelection();
    editor->SetCaretPos(QPoint(0, target));
    editor->setFocus();
}

bool TfMessagesAppli::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event is not consumed, so the memo still moves its caret, which the delayed call then
    // reads. Passing this as the timer's context cancels the call if the panel is destroyed first.
    if (Event->type() == QEvent::MouseButtonDblClick) {
        // After the editor's own handling (which selects a word), on the line clicked.
        QTimer::singleShot(
            0, this, [this] { Guarded([this] { GoToErrorLine(FMemo->CaretPos().y()); }, this); });
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfMessagesAppli::actConsoleEnregistrerResultatExecute()
{
    QString path;
    // The hook, when set, replaces the dialog. Cancelling leaves path empty and nothing is
    // written; a name typed without extension gets "txt".
    if (AskSavePath) {
        path = AskSavePath();
    } else {
        QFileDialog dialog(this);
        dialog.setObjectName(u"SaveDialog2"_s);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(u"txt"_s);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty())
        return;
    FMemo->Lines()->SaveToFile(path);
}

void TfMessagesAppli::actConsoleCreerNouveauFichierExecute()
{
    // An untitled document holding the text: nothing is written or deleted on disk.
    const QString text = Text();
    QAction *newFile = FRegistry.Find(u"FileNew1"_s);
    if (!newFile)
        return;
    newFile->trigger();
    if (TMDIChild *document = FRegistry.Context().Document()) {
        TSyntaxMemo *editor = document->Editeur();
        TCustomSyntaxMemo::TUpdateBracket bracket(*editor);
        // The range covers the whole document, so any text it starts with is replaced.
        editor->ReplaceText(0, editor->Lines()->TextLength(), text);
        editor->SetCaretStrPos(0);
    }
}

TfMessagesAppli *InstallConsole(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(u"TfMessagesAppli"_s);
    auto *panel
        = new TfMessagesAppli(Registry, dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Fetched before setWidget, which leaves the old widget for the caller to delete.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    return panel;
}
