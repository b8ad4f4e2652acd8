#include "panels/todo/todo.h"

#include "app/commands/commandregistry.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/services/search/textfinder.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/parserresults.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds an item's line, counted from 1; 0 means that no line is known.
constexpr int kTagRole = Qt::UserRole;
// Shared by insertion, subject extraction and removal; changing it in one of them alone would stop
// them matching.
const QString kTodoBlank = QStringLiteral("TODO ");

} // namespace

// The panel's ear on the active editor: told when its analysis finishes.
class TTodoWatch : public QObject, public IecSyntClient
{
public:
    explicit TTodoWatch(TfrmTodo &Panel) : FPanel(Panel) {}
    // Leaves the editor's client list, which would otherwise keep a pointer to a destroyed watch.
    ~TTodoWatch() override { Bind(nullptr); }

    void Bind(TCustomSyntaxMemo *Editor)
    {
        // Keeps the watch from being added twice to one editor, as initialiser() binds again at
        // each run. FEditor becomes null by itself when the editor is destroyed, so RemoveClient
        // is not called on a dead one.
        if (Editor == FEditor)
            return;
        if (FEditor)
            FEditor->RemoveClient(this);
        FEditor = Editor;
        if (Editor)
            Editor->AddClient(this);
    }
    void FormatChanged() override {}
    void Finished() override
    {
        // Once the editor has told everyone, and only once for several ends in a row.
        if (FPending)
            return;
        FPending = true;
        // The watch is the timer's context, so the call is dropped if the watch is destroyed
        // first. The flag is cleared before the scan so that an analysis ending during it queues
        // another.
        QTimer::singleShot(0, this, [this] {
            FPending = false;
            // The panel may have been hidden between the end of the analysis and this call.
            if (FPanel.isVisible())
                FPanel.initialiser();
        });
    }

private:
    TfrmTodo &FPanel;
    QPointer<TCustomSyntaxMemo> FEditor;
    bool FPending = false;
};

// --- the scan ----------------------------------------------------------------------------------

QStringList todo::ScanTodo(TCustomSyntaxMemo &Editor)
{
    QStringList hits;
    TSyntMemoStrings *lines = Editor.Lines();
    TClientSyntAnalyzer *analysis = Editor.SyntObj();
    // Without an analysis, comments cannot be told from code, so nothing is listed.
    if (!analysis || lines->TextLength() == 0)
        return hits;
    TTextFinder finder;
    finder.SetFlags(ftCaseSensitive | ftRegularExpr | ftEntireScope);
    finder.SetFindText(QStringLiteral("TODO\\s.*$"));
    const QString &text = lines->Text();
    const int length = int(text.size());
    int from = 1; // the finder's positions count from 1
    while (from <= length) {
        // Set again on each turn, as Find changes them: start then holds the place of the match.
        int start = from;
        int end = length;
        if (!finder.Find(text, start, end, false))
            break;
        // The word itself must lie in one comment; the rest of the line may run past it.
        if (!TTextFinder::IsPositionMatchesTokens(&Editor, start, start + 4, tokensCmt)) {
            from = start + 1;
            continue;
        }
        // start counts from 1 and the editor from 0, hence the - 1. The line found also counts
        // from 0 and is stored plus 1, so the third line gives "3;" and its text.
        const int line = Editor.StrPosToCaretPos(start - 1).y();
        QString lineText = lines->Get(line);
        lineText.replace(QChar(0), u' ');
        hits.append(QString::number(line + 1) + u';' + lineText);
        // One item a comment: the next one is looked for after this comment's end.
        const int token = analysis->TokenAtPos(start - 1);
        // Falls back on the match itself when no token covers the position.
        const int commentEnd
            = token >= 0 && token < analysis->TagCount() ? analysis->Tags(token).EndPos() : start;
        // Back to positions counted from 1: a comment end of 40 makes the search go on from 41.
        // Taking at least start makes each turn advance, so the loop ends.
        from = std::max(commentEnd, start) + 1;
    }
    return hits;
}

QList<todo::TTodoItem> todo::ItemsOf(const QStringList &Hits)
{
    QList<TTodoItem> items;
    for (const QString &hit : Hits) {
        const qsizetype semicolon = hit.indexOf(u';');
        TTodoItem item;
        bool ok = false;
        const int tag = hit.left(semicolon < 0 ? hit.size() : semicolon).toInt(&ok);
        // A hit without a readable number still gets its row, but tag 0 makes a click on it do
        // nothing.
        item.Tag = ok ? tag : 0;
        const qsizetype todo = hit.indexOf(kTodoBlank);
        if (todo >= 0)
            item.Subject = hit.mid(todo + kTodoBlank.size());
        items.append(item);
    }
    return items;
}

std::optional<QString> todo::WithoutTodo(
    const QString &Line, const QString &LineComment, const QString &Subject)
{
    const QString comment = LineComment + u' ' + kTodoBlank + Subject;
    const qsizetype at = Line.indexOf(comment, 0, Qt::CaseInsensitive);
    // With an empty mark the search text would start with a space and could match inside another
    // kind of comment.
    if (LineComment.isEmpty() || at < 0)
        return std::nullopt;
    return QString(Line).remove(at, comment.size());
}

QString todo::LineCommentAtCaret(TCustomSyntaxMemo &Editor)
{
    const TSyntAnalyzer *lexer = nullptr;
    if (TClientSyntAnalyzer *analysis = Editor.SyntObj()) {
        const int caret = Editor.CaretStrPos();
        // The analysis is brought up to the caret before it is asked which lexer applies there. In
        // a text that mixes languages this can differ from the editor's own lexer, which serves
        // only as the fallback.
        analysis->AppendToPos(caret);
        lexer = analysis->AnalyzerAtPos(caret);
    }
    if (!lexer)
        lexer = Editor.SyntaxAnalyzer();
    return lexer ? lexer->LineComment() : QString();
}

bool AjouterElementAFaire(TCustomSyntaxMemo &Editor, const QString &Text)
{
    const QString comment = todo::LineCommentAtCaret(Editor);
    // A language without a line comment gets no insertion, and the caller learns it from the
    // result.
    if (comment.isEmpty())
        return false;
    Editor.InsertText(comment + u' ' + kTodoBlank + Text);
    return true;
}

// --- the panel ---------------------------------------------------------------------------------

TfrmTodo::TfrmTodo(QWidget *Parent)
    : QWidget(Parent),
      FList(new QTreeWidget(this)),
      FPopup(new QMenu(this)),
      FWatch(std::make_unique<TTodoWatch>(*this))
{
    setObjectName(QStringLiteral("frmTodo"));
    setProperty("statusDump", true);
    FList->setObjectName(QStringLiteral("TodoList1"));
    FList->setColumnCount(2);
    FList->setHeaderLabels({QString(),
        UiText(QStringLiteral("Libelles"), QStringLiteral("todoDescription"),
            QStringLiteral("Description"))});
    FList->header()->resizeSection(0, 32);
    FList->header()->resizeSection(1, 300);
    FList->header()->setStretchLastSection(true);
    FList->setRootIsDecorated(false);
    // The rows stay in the order of the scan, which follows the text.
    FList->setSortingEnabled(false);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setCursor(Qt::PointingHandCursor);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FPopup->setObjectName(QStringLiteral("PopupMenu1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FList);
    connect(FList, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *Item) { TodoList1ItemSelect(Item); });
    connect(FList, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *Item) { TodoList1ItemSelect(Item); });
    // The position comes relative to the viewport, below the header, so it is converted from
    // there.
    connect(FList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { FPopup->popup(FList->viewport()->mapToGlobal(At)); });
}

// Defined here because the owning pointer needs the complete TTodoWatch to delete it.
TfrmTodo::~TfrmTodo() = default;

void TfrmTodo::Watch(TCustomSyntaxMemo *Editor)
{
    FWatch->Bind(Editor);
}

void TfrmTodo::initialiser()
{
    TCustomSyntaxMemo *editor = ActiveEditor ? ActiveEditor() : nullptr;
    // A hidden panel still fills its list when called, but follows no editor.
    Watch(isVisible() ? editor : nullptr);
    // Emptied before the editor is tested, so the rows of a closed document do not remain.
    FList->clear();
    FHits.clear();
    if (!editor)
        return;
    FHits = todo::ScanTodo(*editor);
    QList<QTreeWidgetItem *> rows;
    for (const todo::TTodoItem &item : todo::ItemsOf(FHits)) {
        auto *row = new QTreeWidgetItem({QString(), item.Subject});
        row->setData(0, kTagRole, item.Tag);
        row->setToolTip(1, item.Subject);
        rows.append(row);
    }
    FList->addTopLevelItems(rows);
}

void TfrmTodo::TodoList1ItemSelect(QTreeWidgetItem *Item)
{
    TCustomSyntaxMemo *editor = ActiveEditor ? ActiveEditor() : nullptr;
    if (!Item || !editor)
        return;
    QPoint place(0, Item->data(0, kTagRole).toInt() - 1);
    if (place.y() < 0)
        return;
    editor->ExecCommand(int(TEditorCommand::GotoXY), &place);
}

void TfrmTodo::actTodoSupprimerExecute()
{
    QTreeWidgetItem *item = FList->currentItem();
    TCustomSyntaxMemo *editor = ActiveEditor ? ActiveEditor() : nullptr;
    if (!item || !item->isSelected() || !editor)
        return;
    const int line = item->data(0, kTagRole).toInt() - 1;
    TSyntMemoStrings *lines = editor->Lines();
    // The text may have changed since the scan, so the line may no longer exist.
    if (line >= 0 && line < lines->Count()) {
        const QString before = lines->Get(line);
        const std::optional<QString> after
            = todo::WithoutTodo(before, todo::LineCommentAtCaret(*editor), item->text(1));
        if (after) {
            // Only the line's own text, not its line break, is replaced.
            const int start = editor->CaretPosToStrPos(QPoint(0, line));
            editor->ReplaceText(start, int(before.size()), *after);
        }
    }
    // The row goes even if the line was left unchanged. item is still valid after the replacement,
    // because the watch rebuilds the list from a timer and not at once. The other rows keep their
    // tags, as no line was added or removed.
    delete item;
}

QString TfrmTodo::StatusLines() const
{
    if (!isVisible())
        return {};
    QString text = QStringLiteral("todo.rows=%1\n").arg(FList->topLevelItemCount());
    // At most the first 100 rows are described, and of these only the ones in view; the count
    // above covers all rows.
    for (int row = 0; row < FList->topLevelItemCount() && row < 100; ++row) {
        const QTreeWidgetItem *item = FList->topLevelItem(row);
        const QRect rect = FList->visualItemRect(item);
        if (!rect.isValid() || !FList->viewport()->rect().intersects(rect))
            continue;
        const QPoint at = FList->viewport()->mapToGlobal(rect.topLeft());
        // The subject is filled in last, so a "%1" inside it is not taken for a place to fill.
        text += QStringLiteral("todo.row.%1=%2,%3,%4,%5,%6,%7\n")
                    .arg(row)
                    .arg(at.x())
                    .arg(at.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .arg(item->data(0, kTagRole).toInt())
                    .arg(item->text(1));
    }
    return text;
}

void TfrmTodo::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The panel already counts as visible during its show event, so this call also binds the
    // watch.
    initialiser();
}

void TfrmTodo::hideEvent(QHideEvent *Event)
{
    // A hidden list follows no analysis.
    Watch(nullptr);
    QWidget::hideEvent(Event);
}

TfrmTodo *InstallTodoList(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfrmTodo"));
    auto *panel = new TfrmTodo(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    // Asks the registry each time, so the panel follows the active editor; the registry must
    // outlive the panel.
    panel->ActiveEditor = [&Registry] { return Registry.Context().Editor(); };

    TCommandSpec add;
    add.Name = QStringLiteral("actElementAFaire");
    add.Caption = QStringLiteral("Ajouter un élément à faire...");
    add.Menu = QStringLiteral("edition/insertion");
    add.MenuOrder = 900;
    add.SeparatorBefore = true;
    add.Execute = [&Registry, panel] {
        TCustomSyntaxMemo *editor = Registry.Context().Editor();
        // Tested before the question, so the user is not asked for a text that could not be
        // inserted.
        if (!editor || todo::LineCommentAtCaret(*editor).isEmpty())
            return;
        bool ok = false;
        const QString text = QInputDialog::getText(Registry.Context().Window,
            UiText(QStringLiteral("Query"), QStringLiteral("ElementAFaire"),
                QStringLiteral("Elément à faire")),
            UiText(QStringLiteral("Query"), QStringLiteral("ElementAFaireLibelle"),
                QStringLiteral("Description :")),
            QLineEdit::Normal, QString(), &ok);
        if (!ok || !AjouterElementAFaire(*editor, text))
            return;
        // Shows the new item at once, without waiting for an analysis to end.
        if (panel->isVisible())
            panel->initialiser();
    };
    Registry.Add(std::move(add));

    TCommandSpec remove;
    remove.Name = QStringLiteral("actTodoSupprimer");
    remove.Caption = QStringLiteral("Supprimer");
    remove.Execute = [panel] { panel->actTodoSupprimerExecute(); };
    // Given no menu of its own, this command is offered through the list's context menu, where it
    // acts on the selected row.
    panel->PopupMenu()->addAction(Registry.Add(std::move(remove)));
    return panel;
}
