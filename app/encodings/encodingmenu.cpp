// The encoding and line-end commands on documents, and the main window's encoding menu with its
// code-page sub-menu, its line-end menu and the two status-bar panels that open them.

#include "app/encodings/encodingmenu.h"

#include "app/encodings/encodingcodes.h"
#include "app/encodings/encodinglabels.h"

#include "app/commands/commandregistry.h"
#include "documents/encodingdetect.h"
#include "documents/fileroutines.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include "engine/text/support/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Whether reading the file in the coding would turn bytes into U+FFFD; read aside, the
// document untouched.
bool RereadingReplaces(
    const QString &File, const TEncodingSetting &Setting, const TSyntMemoStrings &Current)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TSyntMemoStrings probe;
    probe.TextCoding = Setting.Coding;
    probe.CodePage = Setting.Coding == tcAnsi ? Setting.CodePage : 0;
    probe.CharSet = Current.CharSet;
    probe.SkipSignature = true;
    return probe.LoadFromStream(file);
}

} // namespace

TEncodingCommands::TEncodingCommands(IEncodingHost &Window) : FWindow(Window) {}

void TEncodingCommands::SetPanels(QToolButton *LineEnds, QToolButton *Coding)
{
    FPanel6 = LineEnds;
    FPanel7 = Coding;
}

void TEncodingCommands::ClearPanels()
{
    FStatusTexts.remove(6);
    FStatusTexts.remove(7);
    if (FPanel6)
        FPanel6->setText(QString());
    if (FPanel7)
        FPanel7->setText(QString());
}

void TEncodingCommands::DefinirCodage(TMDIChild &Window, int Code)
{
    const TEncodingSetting setting = EncodingFromCode(Code);
    TSyntMemoStrings *lines = Window.TextSource()->Lines();
    lines->TextCoding = setting.Coding;
    lines->CodePage = setting.Coding == tcAnsi ? setting.CodePage : 0;
    // Only UTF-8 without mark is written without one; every other UTF text gets its mark.
    lines->SkipSignature = setting.NoBOM;
    Window.SetSkipSign(setting.NoBOM);
}

void TEncodingCommands::DefinirCaracteresSpeciaux(TCustomSyntaxMemo *Editor)
{
    if (!Editor || !Editor->NonPrinted())
        return;
    Editor->NonPrinted()->SetSpaceChar(QChar(0x00B7));
    Editor->NonPrinted()->SetTabChar(QChar(0x00BB));
}

void TEncodingCommands::ChangerEncodage(TMDIChild &Window, int Code, bool Reload)
{
    // A piece keeps its large file's coding: the rebuild joins pieces byte for byte.
    if (FWindow.PieceCut(Window))
        return;
    const QString file = Window.nomfic();
    const bool unmodifiedFile
        = !file.trimmed().isEmpty() && !Window.modifie() && FileExistsNotDir(file);
    // An unmodified file's bytes are read again in the new coding, unless a byte-order mark
    // names their coding: read in another they would only be garbled, so the text is kept and
    // converted. A reading that would replace bytes by U+FFFD is the user's choice; declined,
    // the text is converted instead.
    bool reread = Reload && unmodifiedFile && !HasBom(file);
    if (reread && RereadingReplaces(file, EncodingFromCode(Code), *Window.TextSource()->Lines()))
        reread = DocumentAsk(&Window, TDocQuestion::YesNo,
                     UiText(QStringLiteral("Query"), QStringLiteral("relireAvecPerte"),
                         QStringLiteral("Certains octets de « $1 » ne sont pas lisibles dans ce "
                                        "codage et seraient remplacés par le caractère �.\nOui : "
                                        "relire le fichier dans ce codage (il ne pourra pas être "
                                        "enregistré modifié dans ce codage).\nNon : garder le "
                                        "texte affiché et l'enregistrer dans ce codage."),
                         file))
            == TDocAnswer::Yes;
    DefinirCodage(Window, Code);
    DefinirCaracteresSpeciaux(Window.Editeur());
    DefinirCaracteresSpeciaux(Window.SyntaxMemo1());
    if (reread)
        FWindow.ReloadDocument(Window);
    // The next save writes the new coding.
    if (!Reload || unmodifiedFile)
        Window.Setmodifie(true);
    FWindow.UpdateStatusBar(Window.Editeur());
}

void TEncodingCommands::LibelleFormatFichier()
{
    TMDIChild *active = FWindow.ActiveDocument();
    if (!active)
        return;
    const TSyntMemoStrings *lines = active->TextSource()->Lines();
    FStatusTexts[6] = LineEndLabel(lines->TextFormat);
    FStatusTexts[7] = CodingLabel(
        lines->TextCoding, lines->CodePage, lines->TextCoding == tcUTF8 && active->SkipSign());
    if (FPanel6)
        FPanel6->setText(FStatusTexts[6]);
    if (FPanel7)
        FPanel7->setText(FStatusTexts[7]);
}

void TEncodingCommands::ChangerFinLigne(TTextFormat Target)
{
    TMDIChild *active = FWindow.ActiveDocument();
    if (!active)
        return;
    TSyntMemoStrings *lines = active->TextSource()->Lines();
    if (lines->TextFormat == Target)
        return;
    TWaitCursor busy;
    TSyntaxMemo *editor = active->Editeur();
    // In memory, as one undoable change of the span between the first and the last break that
    // differs: trailing blanks, the history and the caret stay.
    const QString before = lines->Text();
    const QString after = ConvertLineEnds(before, Target);
    if (after != before) {
        qsizetype head = 0;
        while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < after.size() - head
            && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
            ++tail;
        const QPoint caret = editor->CaretPos();
        if (!editor->ReplaceText(int(head), int(before.size() - head - tail),
                after.mid(head, after.size() - head - tail)))
            return;
        editor->SetCaretPos(caret);
    }
    lines->TextFormat = Target;
    active->Setmodifie(true);
    FWindow.UpdateStatusBar(editor);
}

void TEncodingCommands::InstallCommands(TCommandRegistry &Registry)
{
    QMainWindow *window = &Registry.Window();
    struct TItem
    {
        const char *Name;
        const char16_t *Caption;
        int Code;
    };
    const TItem items[] = {
        {"ANSI1", u"&ANSI", 0},
        {"Unicode1", u"Unicode", -3},
        {"UnicodeBigEndian1", u"Unicode Big Endian", -4},
        {"UTF81", u"UTF-8", -1},
        {"UTF8sansBOM1", u"UTF-8 sans BOM", -2},
        {"OEM1", u"OEM", 1},
    };
    FEncodingMenu = new QMenu(window);
    FEncodingMenu->setObjectName(QStringLiteral("AdvpmemeEncodage"));
    for (const TItem &item : items) {
        QAction *action = FEncodingMenu->addAction(UiText(QStringLiteral("Menus"),
            QString::fromLatin1(item.Name), QString::fromUtf16(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        const int code = item.Code;
        QObject::connect(action, &QAction::triggered, action, [this, window, code] {
            Guarded(
                [&] {
                    if (TMDIChild *active = FWindow.ActiveDocument()) {
                        ChangerEncodage(*active, code, true);
                        LibelleFormatFichier();
                    }
                },
                window);
        });
    }
    QMenu *pages = FEncodingMenu->addMenu(UiText(QStringLiteral("Menus"),
        QStringLiteral("codageCaracteres"), QStringLiteral("Codage de caractères")));
    pages->setObjectName(QStringLiteral("CodagedeCaracteres1"));
    for (const TCodePageItem &item : CodePageMenuItems()) {
        QAction *action = pages->addAction(QString::fromUtf16(item.Caption));
        action->setData(item.CodePage); // the tag the shared handler reads
        QObject::connect(action, &QAction::triggered, action, [this, window, action] {
            Guarded(
                [&] {
                    if (TMDIChild *active = FWindow.ActiveDocument())
                        ChangerEncodage(*active, action->data().toInt(), true);
                },
                window);
        });
    }

    struct TLineEnd
    {
        const char *Name;
        const char16_t *Caption;
        TTextFormat Format;
    };
    const TLineEnd ends[] = {
        {"actWindows", u"Windows", tfCR_NL},
        {"actUnix", u"Unix", tfNL},
        {"actMAC", u"Mac", tfCR},
    };
    FLineEndMenu = new QMenu(window);
    FLineEndMenu->setObjectName(QStringLiteral("pmemFinLigne"));
    for (const TLineEnd &end : ends) {
        // In the status bar's line-end menu only.
        TCommandSpec command;
        command.Name = QString::fromLatin1(end.Name);
        command.Caption = QString::fromUtf16(end.Caption);
        const TTextFormat format = end.Format;
        command.Execute = [this, format] { ChangerFinLigne(format); };
        FLineEndMenu->addAction(Registry.Add(command));
    }

    // Panels 6 and 7 of the status bar: the line ends and the coding, each opening its menu.
    const auto panel = [window](const char *name, QMenu *menu) {
        auto *button = new QToolButton(window);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        window->statusBar()->addPermanentWidget(button);
        return button;
    };
    SetPanels(panel("StatusPanel6", FLineEndMenu), panel("StatusPanel7", FEncodingMenu));
}
