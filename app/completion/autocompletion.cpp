/*
 * Fills the completion popup and the parameter hint for the active document. Refresh chooses the
 * list, either the lexer's word list or, without one, the folder entries for a path typed before
 * the caret, and leaves it in FList with three flags. The popup's callbacks then read that state:
 * BeforeComplete and AfterComplete put the tag and parameter marks around the chosen item,
 * HighlightChanged describes the highlighted row and GetParams feeds the hint. FList must
 * therefore stay the list that the popup shows.
 */
#include "app/completion/autocompletion.h"

#include "app/commands/commandregistry.h"
#include "app/lexers/mainlexers.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/popups/popupplacement.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMainWindow>

namespace {

using TPopup = TCustomAutoCompletePopup;

void AddStyle(TSyntStyles &Styles, const char *Name, TColor Colour, TFontStyles Style = {})
{
    TSyntaxFormat *format = Styles.Styles()->Add();
    format->SetDisplayName(QString::fromLatin1(Name));
    format->SetFontColor(Colour);
    format->SetFontStyle(Style);
}

TFont SmallDesktopFont()
{
    const QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    TFont font;
    font.SetName(small.family());
    // pointSize is -1 for a font sized in pixels; the floor keeps the size positive.
    font.SetSize(std::max(1, small.pointSize()));
    return font;
}

// The characters the tag look-back sees before the caret, without closing the text's gap.
QString BeforeCaret(TCustomSyntaxMemo &Memo)
{
    // With a look-back longer than the text before the caret, start is 0: at caret 10 that asks
    // for 10 characters from position 1. The result ends right at the caret, so callers pass its
    // size as the caret's place in it.
    const int caret = Memo.CaretStrPos();
    const int start = std::max(0, caret - kTagLookBack);
    return Memo.Lines()->SubString(start + 1, caret - start); // counted from 1
}

} // namespace

TAutoCompletion::TAutoCompletion(TCompletionHost Host, QObject *Parent)
    : QObject(Parent),
      FHost(std::move(Host)),
      FStyles(std::make_unique<TSyntStyles>()),
      FPopup(std::make_unique<TAutoCompletePopup>()),
      FHint(std::make_unique<TParamCompletion>()),
      FCache([this](const QString &Path) {
          if (FHost.Report)
              FHost.Report(UiText(QStringLiteral("Messages"), QStringLiteral("ACLectureImpossible"),
                  QStringLiteral("Impossible de lire la liste d'auto-complétion « $1 »."), Path));
      })
{
    AddStyle(*FStyles, "type", clBlue);
    AddStyle(*FStyles, "name", clWindowText, fsBold);
    AddStyle(*FStyles, "desc", clGreen);
    AddStyle(*FStyles, "hintsB", clWindowText, fsBold);
    AddStyle(*FStyles, "hints", clWindowText);
    AddStyle(*FStyles, "hintsDesc", clGray);
    AddStyle(*FStyles, "none", clWindowText);

    FPopup->setObjectName(QStringLiteral("AutoCompletePopup1"));
    FPopup->SetDelay(200);
    FPopup->SetWidth(300);
    FPopup->SetHeight(200);
    FPopup->SetBgColor(clInfoBk);
    FPopup->SetFixedItemHeight(true);
    FPopup->SetItemHeight(15);
    FPopup->SetColumnSpace(4);
    FPopup->SetHorzScroll(true);
    FPopup->SetFont(SmallDesktopFont());
    // FStyles is owned here and shared with the popup and its tool hint, so the destructor has to
    // detach both.
    FPopup->SetStyles(FStyles.get());
    FPopup->SetOptions(TPopup::aoFormatted | TPopup::aoExactClose);
    FPopup->ToolHint()->SetFormatted(true);
    FPopup->ToolHint()->SetMinMaxWidth(150);
    FPopup->ToolHint()->SetStyles(FStyles->Styles());

    FHint->setObjectName(QStringLiteral("ParamCompletion1"));
    FHint->SetDelay(200);
    FHint->SetLayoutSide(lsBottom);
    FHint->SetDeclSeparator(u',');

    FPopup->OnGetAutoCompleteList
        = [this](QObject *, QPoint, QStringList &Items, QStringList &Display) {
              const QString name = FHost.CurrentLexerName ? FHost.CurrentLexerName() : QString();
              Refresh(name, Items, Display);
              if (FHint->Visible())
                  FHint->CloseUp(false);
          };
    FPopup->OnBeforeComplete = [this](QObject *, QString &Item) { BeforeComplete(Item); };
    FPopup->OnAfterComplete = [this](QObject *, const QString &Item) { AfterComplete(Item); };
    FPopup->OnChange = [this](QObject *) { HighlightChanged(); };
    FPopup->OnKeyPress = [this](QObject *, QChar &Key) { KeyPressed(Key); };
    FHint->OnGetParams = [this](QObject *, const QString &FuncName, int) { GetParams(FuncName); };
}

TAutoCompletion::~TAutoCompletion()
{
    // The popups let go of the editor and the styles before these go.
    FHint->SetSyntMemo(nullptr);
    FPopup->SetSyntMemo(nullptr);
    FPopup->SetStyles(nullptr);
    FPopup->ToolHint()->SetStyles(nullptr);
}

TMDIChild *TAutoCompletion::Document() const
{
    return FHost.ActiveDocument ? FHost.ActiveDocument() : nullptr;
}

void TAutoCompletion::RefreshAutoComplete(const QString &nomSurligneur)
{
    QStringList items, display;
    Refresh(nomSurligneur, items, display);
    // isSharedWith compares the storage, not the strings, so an unchanged list is recognised
    // cheaply. If either differs both are set, which keeps items and rows paired.
    if (!(items.isSharedWith(FPopup->Items()) && display.isSharedWith(FPopup->DisplayItems()))) {
        FPopup->SetItems(items);
        FPopup->SetDisplayItems(display);
    }
}

void TAutoCompletion::Refresh(
    const QString &nomSurligneur, QStringList &Items, QStringList &Display)
{
    // Everything is reset before the early returns, so a lexer without a list cannot leave the
    // former list to the completion callbacks.
    Items.clear();
    Display.clear();
    FList = TAcList();
    FFullList = true;
    FmettreTag = true;
    FacPosCursor = false;
    if (nomSurligneur.trimmed().isEmpty())
        return;
    const QString folder = FHost.LexerFolder ? FHost.LexerFolder() : QString();
    const QString path = AutoCompletionFilePath(folder, nomSurligneur);
    // "HTML:Script" gives "script". Without a colon lastIndexOf is -1, so mid(0) takes the whole
    // name.
    const QString part = nomSurligneur.mid(nomSurligneur.lastIndexOf(u':') + 1).toLower();
    TMDIChild *document = Document();
    TCustomSyntaxMemo *memo = document ? document->Editeur() : nullptr;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        FList = FCache.Get(path, part);
        int options = TPopup::aoFormatted | TPopup::aoWithColumns | TPopup::aoExactClose;
        if (FList.Options.CaseSensitive)
            options |= TPopup::aoCaseSensitive;
        FPopup->SetOptions(options);
        const QString before = memo ? BeforeCaret(*memo) : QString();
        const TAcChoice choice = ChooseCompletion(FList, before, int(before.size()));
        Items = choice.Items;
        Display = choice.Display;
        // An attribute list may hold other rows than FList, so a popup index need not match FList;
        // HighlightChanged looks at this flag before using one.
        FFullList = !choice.AttributeList;
        FacPosCursor = choice.AttributeList;
        FmettreTag = choice.mettreTag;
        return;
    }
    if (!memo)
        return;
    // No word list: the entries of the folder typed before the caret.
    FList.Options.estTag = QStringLiteral("false");
    const QPoint caret = memo->CaretPos();
    const QString line = memo->Lines()->Get(caret.y()).left(caret.x());
    const TTypedPath typed = TypedPath(line, QDir::homePath());
    if (!typed.Found)
        return;
    // The four lists grow together, so one index serves them all. acpItemsTypes and acpAttribut
    // stay empty, so the tag steps that index them must not run for folder entries.
    for (const QString &name : PathEntries(typed)) {
        FList.acpItems << name;
        FList.acpDesc << QString();
        FList.acpParam << QString();
        FList.acpDisplay << AcPathRow(name);
    }
    FPopup->SetOptions(TPopup::aoFormatted | TPopup::aoWithColumns);
    FFullList = false;
    Items = FList.acpItems;
    Display = FList.acpDisplay;
}

TTagContext TAutoCompletion::GetTag() const
{
    TMDIChild *document = Document();
    if (!document)
        return {};
    const QString before = BeforeCaret(*document->Editeur());
    // The :: reaches the free function; without it the method's own name would hide it.
    return ::GetTag(before, int(before.size()));
}

void TAutoCompletion::BeforeComplete(QString &Item)
{
    TMDIChild *document = Document();
    const TAcOptions &options = FList.Options;
    if (!document || !options.IsTagLanguage() || !FmettreTag)
        return;
    const qsizetype i = FList.acpItems.indexOf(Item);
    if (i < 0 || FList.acpItemsTypes.at(i).compare(u"tag", Qt::CaseInsensitive) != 0)
        return;
    // The typed word is selected: the tag's start takes its place, unless it is typed already.
    TCustomSyntaxMemo *memo = document->Editeur();
    const int start = memo->HaveSelection() ? memo->SelStart() : memo->CaretStrPos();
    const QString &text = memo->Lines()->GetTextStr();
    const QString &open = options.TagStarting;
    // With "<" as opening and "di" selected in "a <di", start is 3 and the character at 2 is
    // already "<", so nothing is added. The size test keeps the look-back from starting before the
    // text.
    if (!open.isEmpty() && start >= open.size()
        && QStringView(text).mid(start - open.size(), open.size()) == open)
        return;
    memo->InsertText(open);
}

void TAutoCompletion::AfterComplete(const QString &Item)
{
    TMDIChild *document = Document();
    if (!document)
        return;
    TCustomSyntaxMemo *memo = document->Editeur();
    const TAcOptions &options = FList.Options;
    const qsizetype i = FList.acpItems.indexOf(Item);
    if (options.IsTagLanguage() && i >= 0
        && FList.acpItemsTypes.at(i).compare(u"tag", Qt::CaseInsensitive) == 0
        && !FList.acpAttribut.at(i).isEmpty() && FmettreTag) {
        // With ">" as closing, "<img" becomes "<img >" and the caret goes back from 6 to 5, just
        // before ">", ready for an attribute.
        memo->InsertText(QStringLiteral(" ") + options.TagClosing);
        memo->SetCaretStrPos(memo->CaretStrPos() - options.TagClosing.size());
        memo->SetSelLength(0);
    }
    if (FacPosCursor) {
        // After an item from an attribute list, CaretMove shifts the caret: -1 after href="" puts
        // it between the quotes. The max stops it at the start of the text.
        memo->SetCaretStrPos(std::max(0, memo->CaretStrPos() + options.CaretMove()));
        memo->SetSelLength(0);
    }
    if (i >= 0 && !FList.acpParam.at(i).isEmpty() && memo->Lines()->TextLength() > 0) {
        const int caret = memo->CaretStrPos();
        const QString &text = memo->Lines()->GetTextStr();
        const QString next = caret < text.size() ? QString(text.at(caret)) : QString();
        // An opening mark already after the caret is left alone, and no hint opens. The empty test
        // matters at the end of the text, where an empty next would equal an empty startParameter
        // and skip the closing mark.
        if (next == options.startParameter && !next.isEmpty())
            return;
        if (!options.startParameter.isEmpty())
            memo->InsertText(options.startParameter);
        if (!options.closeParameter.isEmpty()) {
            memo->InsertText(options.closeParameter);
            // With "(" and ")", "f" at caret 1 becomes "f()" with the caret at 3, then at 2,
            // between the two, before the hint opens.
            memo->SetCaretStrPos(memo->CaretStrPos() - options.closeParameter.size());
            memo->SetSelLength(0);
        }
        FHint->Execute();
    }
}

void TAutoCompletion::HighlightChanged()
{
    const int index = FPopup->SelectedItemIndex();
    if (index < 0) {
        FPopup->ToolHint()->SetText(QString());
        return;
    }
    const QString row = FPopup->DisplayItems().value(index);
    const QString marker = QStringLiteral("\\s1\\");
    // The last marker counts: from a row ending in "\s1\print" the hint shows "print". A row
    // without one is shown whole.
    const qsizetype last = row.lastIndexOf(marker);
    const QString shown = last < 0 ? row : row.mid(last + marker.size());
    const QString desc = FFullList ? FList.acpDesc.value(index) : QString();
    FPopup->ToolHint()->SetText(
        shown + QStringLiteral("\r\n\\s6\\") + desc + QStringLiteral("\\s6"));
}

// When automatic completion is on, a space closes the popup: it is typed into the editor here and
// Key is blanked, so that it is not handled twice. With the setting off or unset the key is left
// to the popup.
void TAutoCompletion::KeyPressed(QChar &Key)
{
    if (Key != u' ' || !FHost.AutoCompleteAuto || !FHost.AutoCompleteAuto())
        return;
    TMDIChild *document = Document();
    if (!document)
        return;
    FPopup->CloseUp(false);
    document->Editeur()->InsertText(QStringLiteral(" "));
    Key = QChar();
}

void TAutoCompletion::GetParams(const QString &FuncName)
{
    // Entries come from the list of the last Refresh; without the clear they would pile up from
    // one function to the next.
    FHint->ClearItems();
    for (const QString &entry : ParamEntries(FList, FuncName))
        FHint->AddItem(entry);
}

void TAutoCompletion::ACChangeCouleur(unsigned AColor)
{
    if (TMDIChild *document = Document())
        document->Editeur()->SetSelText(HtmlColour(AColor));
}

void TAutoCompletion::ACChangeImage(const QString &nomfic)
{
    // The inserted path is worked out from the active document's own file name, and takes the
    // place of the selection.
    if (TMDIChild *document = Document())
        document->Editeur()->SetSelText(RelativeImagePath(document->nomfic(), nomfic));
}

void TAutoCompletion::InsererText(const QString &chaine)
{
    if (TMDIChild *document = Document()) {
        document->Editeur()->setFocus();
        document->Editeur()->InsertText(chaine);
    }
}

QString TAutoCompletion::StatusLines() const
{
    // Rows are read while the popup shows, so a hidden one gives an empty completionrows; hint
    // items are listed even when the hint is hidden.
    QStringList rows;
    if (FPopup->Visible())
        for (int i = 0; i < FPopup->ListBox()->Count(); ++i)
            rows << FPopup->GetListItem(i);
    return QStringLiteral("completion=%1\ncompletionrows=%2\nhint=%3\nhintitems=%4\n")
        .arg(FPopup->Visible() ? 1 : 0)
        .arg(rows.join(u'|'))
        .arg(FHint->Visible() ? 1 : 0)
        .arg(FHint->Items().join(u'|'));
}

TAutoCompletion &InstallAutoCompletion(TCommandRegistry &Registry)
{
    const TCommandContext &context = Registry.Context();
    TCompletionHost host;
    host.ActiveDocument = context.ActiveDocument;
    IMainWindowServices *services = context.Services;
    // Asked at each call, so a change of lexer is seen by the next Refresh. services is captured
    // as a bare pointer and must outlive the completion.
    host.CurrentLexerName = [services] {
        TSyntaxManager *manager = services ? services->SyntaxManager1() : nullptr;
        return manager && manager->CurrentLexer() ? manager->CurrentLexer()->LexerName()
                                                  : QString();
    };
    host.AutoCompleteAuto
        = [services] { return services && services->Settings().autocompleteauto; };
    host.LexerFolder = context.LexerFolder;
    host.Report = context.StatusText;
    // The window is the parent and deletes the object; the caller gets a reference and must not.
    auto *completion = new TAutoCompletion(std::move(host), &Registry.Window());
    return *completion;
}
