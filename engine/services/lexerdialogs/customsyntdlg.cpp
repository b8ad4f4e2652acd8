/*
 * Runs two modal style dialogs on working copies: the Show functions copy the caller's object in,
 * run the dialog and copy the result back only when it was accepted. In TCustomSyntDlg the list,
 * the style frame and the preview all work on the lexer FSynt, and a list row number is the index
 * of a style in its Formats(). A click in the preview is traced back to a style and from there to
 * its row. TStylesColEdit joins a collection frame to a style frame, the first telling the second
 * which style to show. RegisterLexerDialogs puts these and two further dialogs behind the engine's
 * service hooks.
 */
#include "engine/services/lexerdialogs/customsyntdlg.h"

#include "engine/services/lexerdialogs/colframe.h"
#include "engine/services/lexerdialogs/dialogsize.h"
#include "engine/services/lexerdialogs/lexerlibrarydlg.h"
#include "engine/services/lexerdialogs/styleframe.h"
#include "engine/services/lexerdialogs/syntlexerdlg.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/servicehooks.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("PersoSurligneur"), QString::fromLatin1(Key), BuiltIn);
}

} // namespace

TStylePreviewMemo::TStylePreviewMemo(QWidget *Parent) : engine::TSyntaxMemo(Parent) {}

// The pixel position becomes a caret position first and then a text offset, the form FormatAtPos
// takes.
void TStylePreviewMemo::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y, bool)
{
    if (OnPick)
        OnPick(CaretPosToStrPos(MouseToCaret(X, Y)));
}

TCustomSyntDlg::TCustomSyntDlg(QWidget *Parent)
    : QDialog(Parent), FSynt(std::make_unique<TSyntAnalyzer>())
{
    setWindowTitle(Text("Caption", QStringLiteral("Syntax Highlighting")));
    Label1 = new QLabel(Text("Element", QStringLiteral("&Element")), this);
    LB = new QListWidget(this);
    Label1->setBuddy(LB);
    SyntStyleFrame1 = new TSyntStyleFrame(this);
    SyntStyleFrame1->DisableStyle = true;
    SyntaxMemo1 = new TStylePreviewMemo(this);
    SyntaxMemo1->SetReadOnly(true);
    SyntaxMemo1->SetSyntaxAnalyzer(FSynt.get());
    Button1 = new QPushButton(Text("Ok", QStringLiteral("&Ok")), this);
    Button2 = new QPushButton(Text("Cancel", QStringLiteral("&Cancel")), this);

    auto *list = new QVBoxLayout;
    list->addWidget(Label1);
    list->addWidget(LB);
    auto *top = new QHBoxLayout;
    top->addLayout(list, 1);
    top->addWidget(SyntStyleFrame1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SyntaxMemo1, 1);
    layout->addLayout(buttons);
    SyntaxMemo1->setMinimumHeight(150);
    // Comes after the layout and the preview's minimum height, since the size is worked out from
    // sizeHint().
    FitFixedSize(this, QSize(463, 553));

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's row number is dropped; LBClick reads the current row from the list itself.
    connect(LB, &QListWidget::currentRowChanged, this, &TCustomSyntDlg::LBClick);
    SyntaxMemo1->OnPick = [this](int TextPos) { SyntaxMemo1MouseDown(TextPos); };
}

// Members are destroyed before the QDialog base deletes the child widgets, so the preview outlives
// FSynt and would be left pointing at a deleted lexer.
TCustomSyntDlg::~TCustomSyntDlg()
{
    // The preview lets go of the working copy before it goes.
    SyntaxMemo1->SetSyntaxAnalyzer(nullptr);
}

// Gives nullptr for a line outside the styles, including the -1 of a list with no current row.
TSyntaxFormat *TCustomSyntDlg::StyleOfLine(int Line) const
{
    TStylesCollection *formats = FSynt->Formats();
    return Line >= 0 && Line < formats->Count() ? formats->Items(Line) : nullptr;
}

void TCustomSyntDlg::FormShow()
{
    SyntStyleFrame1->DisableStyle = true;
    SyntaxMemo1->SetText(FSynt->SampleText().join(QStringLiteral("\r\n")));
    // Clearing and filling the list would otherwise emit currentRowChanged for passing states.
    // With signals held back, the LBClick at the end loads the frame once, also for an empty list,
    // where the style is nullptr.
    const QSignalBlocker block(LB);
    LB->clear();
    TStylesCollection *formats = FSynt->Formats();
    for (int i = 0; i < formats->Count(); ++i)
        LB->addItem(formats->Items(i)->DisplayName());
    if (LB->count() > 0)
        LB->setCurrentRow(0);
    LBClick();
}

void TCustomSyntDlg::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; filling again then would throw the user back to the first row.
    if (!Event->spontaneous())
        FormShow();
}

void TCustomSyntDlg::LBClick()
{
    SyntStyleFrame1->SetStyle(StyleOfLine(LB->currentRow()));
}

void TCustomSyntDlg::SyntaxMemo1MouseDown(int TextPos)
{
    TSyntaxFormat *style = SyntaxMemo1->FormatAtPos(TextPos);
    if (!style)
        return;
    // An index means a row here only when the style belongs to the working lexer's own collection;
    // a style of another collection counts as -1 and is ignored.
    const int line = style->Collection() == FSynt->Formats() ? style->Index() : -1;
    if (line < 0 || line >= LB->count())
        return;
    LB->setCurrentRow(line);
    // setCurrentRow emits nothing when the row is already current, so a click on a token of style
    // 2 while row 2 is current reaches the frame only through this call.
    LBClick();
}

TStylesColEdit::TStylesColEdit(QWidget *Parent)
    : QDialog(Parent), SyntStyles1(std::make_unique<TSyntStyles>())
{
    setWindowTitle(UiText(QStringLiteral("ListeStyles"), QStringLiteral("Caption"),
        QStringLiteral("Listes des styles")));
    SyntColFrame1 = new TSyntColFrame(this);
    SyntStyleFrame1 = new TSyntStyleFrame(this);
    Button1 = new QPushButton(
        UiText(QStringLiteral("ListeStyles"), QStringLiteral("OK"), QStringLiteral("&OK")), this);
    Button2 = new QPushButton(UiText(QStringLiteral("ListeStyles"), QStringLiteral("Annuler"),
                                  QStringLiteral("&Annuler")),
        this);
    Button1->setProperty("Tag", TSyntColFrame::KeepEnabledTag);
    Button2->setProperty("Tag", TSyntColFrame::KeepEnabledTag);

    auto *top = new QHBoxLayout;
    top->addWidget(SyntColFrame1, 1);
    top->addWidget(SyntStyleFrame1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    FitFixedSize(this, QSize(471, 372));

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because deleting SyntStyles1 needs the complete TSyntStyles, which the header only
// declares.
TStylesColEdit::~TStylesColEdit() = default;

void TStylesColEdit::FormShow()
{
    FShown = true;
    // The collection is set before OnChange is connected, so StyleChanged first runs through the
    // call below, when the frame is filled.
    SyntColFrame1->SetCollection(SyntStyles1->Styles());
    SyntColFrame1->OnChange = [this](QObject *) { StyleChanged(); };
    StyleChanged();
}

void TStylesColEdit::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The collection is bound on the first show only; later shows keep the frame as it is.
    if (!FShown)
        FormShow();
}

void TStylesColEdit::StyleChanged()
{
    const int line = SyntColFrame1->LB->currentRow();
    // The cast holds because the frame's collection is the Styles() of SyntStyles1, whose items
    // are styles.
    if (line >= 0 && SyntColFrame1->ItemOfLine(line))
        SyntStyleFrame1->SetStyle(static_cast<TSyntaxFormat *>(SyntColFrame1->Current()));
}

bool ShowCustomSyntDlg(TSyntAnalyzer *Lexer)
{
    TCustomSyntDlg dialog;
    // Filled before exec, because FormShow reads the sample text and the styles when the dialog
    // appears.
    dialog.Synt()->Assign(Lexer);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Lexer->Assign(dialog.Synt());
    return true;
}

bool ShowStylesColEdit(TStylesCollection *Styles, bool AllowListOper)
{
    TStylesColEdit dialog;
    dialog.SyntStyles1->SetStyles(Styles);
    dialog.SyntColFrame1->SetAllowListEdit(AllowListOper);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK; a cancelled dialog leaves Styles untouched.
    Styles->Assign(dialog.SyntStyles1->Styles());
    return true;
}

void RegisterLexerDialogs()
{
    // The hooks pass a plain TComponent. Null or a component of another class fails the cast and
    // answers false without opening a dialog.
    EditorServices().CustomizeSyntax = [](TComponent *Lexer) {
        auto *lexer = qobject_cast<TSyntAnalyzer *>(Lexer);
        return lexer && ShowCustomSyntDlg(lexer);
    };
    EditorServices().CustomizeStyles = &ShowStylesColEdit;
    EditorServices().CustomizeLexer = [](TComponent *Lexer) {
        auto *lexer = qobject_cast<TSyntAnalyzer *>(Lexer);
        return lexer && ShowSyntLexerDlg(lexer);
    };
    EditorServices().CustomizeLibrary = [](TComponent *Library) {
        auto *library = qobject_cast<TSyntaxManager *>(Library);
        return library && ShowLexerLibraryDlg(library);
    };
}
