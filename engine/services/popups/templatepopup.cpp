/*
 * Expands the word before the caret into a code template, or lets the user pick one from a list,
 * and inserts it with its tags resolved. Execute selects the word and looks it up; on a miss it
 * opens the popup if the options allow. GetPopupSize fills FEntries and the list box in the same
 * order, so drawing, the hint and accepting can go from a row number back to its template. Both
 * ways end in InsertTemplate. FEntries holds plain pointers, so the popup closes before its own
 * templates are replaced or the extra lexer goes away.
 */
#include "engine/services/popups/templatepopup.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/popups/templatedate.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/codetemplates.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/exception.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

const QLatin1StringView kCaretTag("<caret>");
const QLatin1StringView kPasteTag("<paste>");
const QLatin1StringView kMarkerTag("<marker>");
const QLatin1StringView kDateTag("<date:");

bool TagAt(const QString &S, qsizetype At, QLatin1StringView Tag)
{
    return QStringView(S).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) == 0;
}

// Counts from the first call, which starts the timer; only differences between two results mean
// anything.
qint64 MonotonicTicks()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

TTemplatePopup::TTemplatePopup(TComponent *AOwner)
    : TSyntMemoPopupList(AOwner), FTemplates(std::make_unique<TCodeTemplates>(this))
{
    SetCommandID(701);
    ListBox()->SetFixedHeights(true);
    // The list's items hold a single text, but a row can show both name and description, so rows
    // are drawn from FEntries.
    ListBox()->OnDrawItem = [this](QPainter &Painter, int Index, const QRect &Rect, bool Selected) {
        DrawEntry(Painter, Index, Rect, Selected);
    };
}

TTemplatePopup::~TTemplatePopup()
{
    // The editor is let go while this class's members and overrides still exist; in the base
    // destructor virtual calls would no longer reach them.
    SetSyntMemo(nullptr);
}

void TTemplatePopup::SetTemplates(const TCodeTemplates *Value)
{
    // FEntries may still point at the templates that Assign is about to overwrite, so the list
    // must not stay open.
    CloseUp(false);
    FTemplates->Assign(Value);
}

void TTemplatePopup::SetExternSource(TSyntAnalyzer *Value)
{
    SetComponentReference(this, Value, FExternSource);
}

void TTemplatePopup::Notification(TComponent *AComponent, TOperation Operation)
{
    TSyntMemoPopupList::Notification(AComponent, Operation);
    // The list may be showing templates of the lexer being removed, so it closes before the
    // pointer is dropped.
    if (Operation == opRemove && AComponent && AComponent == FExternSource) {
        CloseUp(false);
        FExternSource = nullptr;
    }
}

qint64 TTemplatePopup::Ticks() const
{
    return FTickClock ? FTickClock() : MonotonicTicks();
}

// Null without an editor, without a syntax object or when no lexer applies at the caret; callers
// must check.
TSyntAnalyzer *TTemplatePopup::LexerAtCaret() const
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo || !memo->SyntObj())
        return nullptr;
    return memo->SyntObj()->AnalyzerAtPos(memo->CaretStrPos());
}

bool TTemplatePopup::Execute()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return true;
    TSyntAnalyzer *lexer = (FOptions & ctIncludeLexer) ? LexerAtCaret() : nullptr;
    int count = 0;
    if (FOptions & ctIncludeOwn)
        count += FTemplates->Count();
    if (lexer)
        count += lexer->CodeTemplates()->Count();
    if (FExternSource)
        count += FExternSource->CodeTemplates()->Count();
    // With nothing to offer, the selection is left untouched.
    if (count == 0)
        return true;

    const QPoint caret = memo->CaretPos();
    if (caret.y() < memo->Lines()->Count()) {
        const QString line = memo->Lines()->Get(caret.y());
        // The caret must stand at the end of a word: inside one, or beyond the end of the line,
        // nothing is looked up. The length test also keeps line.at within the line.
        const bool wordEnd = caret.x() <= line.size()
            && (caret.x() == line.size() || !memo->IsWordChar(line.at(caret.x()).unicode()));
        int start = caret.x();
        // With the line "  beg" and the caret at 5, start moves back to 2 and the word is "beg".
        while (wordEnd && start > 0 && memo->IsWordChar(line.at(start - 1).unicode()))
            --start;
        if (wordEnd && start < caret.x()) {
            const QString word = line.mid(start, caret.x() - start);
            TCodeTemplate *found = nullptr;
            if (FOptions & ctIncludeOwn)
                found = FTemplates->FindTemplate(word);
            if (!found && lexer)
                found = lexer->CodeTemplates()->FindTemplate(word);
            if (!found && FExternSource)
                found = FExternSource->CodeTemplates()->FindTemplate(word);
            // Selected even when no template was found: with ctFiltered, GetPopupSize takes the
            // selection as its filter, and InsertTemplate clears it before inserting.
            memo->SetSelection(memo->CaretPosToStrPos(QPoint(start, caret.y())), word.size());
            if (found) {
                InsertTemplate(found);
                return true;
            }
        }
    }
    // A list that would show neither names nor descriptions is not opened.
    if (!(FOptions & ctDisablePopup) && (FOptions & (ctDisplayShortCut | ctDisplayDesc))
        && !Visible())
        ShowPopup(memo->CaretPos());
    return true;
}

// Rebuilds FEntries from the enabled sources, keeping names that start with Filter, or all when it
// is empty. A name present in two sources is listed twice.
void TTemplatePopup::FillList(const QString &Filter)
{
    FEntries.clear();
    const auto add = [&](const TCodeTemplates *From) {
        for (int i = 0; From && i < From->Count(); ++i) {
            TCodeTemplate *t = From->Items(i);
            if (Filter.isEmpty() || t->Name().startsWith(Filter, Qt::CaseInsensitive))
                FEntries.push_back(t);
        }
    };
    if (FOptions & ctIncludeOwn)
        add(FTemplates.get());
    // The extra lexer comes before the caret's lexer here, whereas the lookup in Execute asks them
    // the other way round. The order shows when the list is unsorted.
    if (FExternSource)
        add(FExternSource->CodeTemplates());
    if (FOptions & ctIncludeLexer)
        if (TSyntAnalyzer *lexer = LexerAtCaret())
            add(lexer->CodeTemplates());
}

// Does more than measure: it refills, sorts and publishes the list, so the rows match the editor's
// state at that moment.
QSize TTemplatePopup::GetPopupSize(int)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    const QString filter = (FOptions & ctFiltered) && memo ? memo->SelText() : QString();
    FillList(filter);
    // A filter that matches nothing is dropped, and the full list is shown instead.
    if (FEntries.empty() && !filter.isEmpty())
        FillList(QString());
    TPopupListBox *list = ListBox();
    if (FEntries.empty()) {
        list->SetItems({});
        return {0, 0};
    }
    // This text also becomes the list's items, so SearchKey matches descriptions when the list is
    // sorted by them, and names otherwise.
    const auto text = [this](const TCodeTemplate *T) {
        return FSortType == ctsDescription ? T->Description() : T->Name();
    };
    if (FSortType != ctsNone)
        std::stable_sort(
            FEntries.begin(), FEntries.end(), [&](const TCodeTemplate *A, const TCodeTemplate *B) {
                return text(A).compare(text(B), Qt::CaseInsensitive) < 0;
            });
    QStringList shown;
    for (const TCodeTemplate *t : FEntries)
        shown << text(t);
    list->SetItems(shown);

    const QFont normal = FontToQFont(Font());
    QFont boldFont = normal;
    boldFont.setBold(true);
    const QFontMetrics plain(normal), bold(boldFont);
    const bool desc = FOptions & ctDisplayDesc;
    const bool name = FOptions & ctDisplayShortCut;
    int width = 0;
    // Each row is measured as a whole, the name in bold as it is drawn. A description of 100
    // pixels and a name of 40 need 140, plus the gap of 15 when both are shown.
    for (const TCodeTemplate *t : FEntries)
        width = std::max(width,
            (desc ? plain.horizontalAdvance(t->Description()) : 0)
                + (name ? bold.horizontalAdvance(t->Name()) : 0));
    if (desc && name)
        width += 15;
    // With no drop-down count set, at most 8 rows show; 12 entries then get the height of 8 and
    // room for a scroll bar.
    const int rows = DropDownCount() > 0 ? DropDownCount() : 8;
    const int entries = int(FEntries.size());
    if (entries > rows)
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The height only grows here; a taller row already set on the list is kept.
    list->SetItemHeight(std::max(list->ItemHeight(), bold.height() + 2));
    list->SetItemIndex(0);
    return {width + 2, std::max(std::min(entries, rows), 1) * list->ItemHeight()};
}

void TTemplatePopup::DrawEntry(QPainter &Painter, int Index, const QRect &Rect, bool Selected)
{
    const QPalette &pal = ListBox()->palette();
    // Filled before the index check, so a row without an entry still gets its background. The
    // Active colours are named outright, so the selection looks the same in an inactive window.
    Painter.fillRect(Rect,
        Selected ? pal.color(QPalette::Active, QPalette::Highlight)
                 : ColorToQColor(BgColor(), Qt::white));
    if (Index < 0 || Index >= int(FEntries.size()))
        return;
    const TCodeTemplate *t = FEntries[size_t(Index)];
    QFont normal = FontToQFont(Font());
    QFont bold = normal;
    bold.setBold(true);
    Painter.setPen(Selected ? pal.color(QPalette::Active, QPalette::HighlightedText)
                            : ColorToQColor(Font().Color(), Qt::black));
    // Name and description take opposite sides; this option swaps them.
    const bool right = FOptions & ctRightDesc;
    const QRect left = Rect.adjusted(1, 1, 0, 0);
    const QRect inset = Rect.adjusted(0, 1, -3, 0);
    if (FOptions & ctDisplayDesc) {
        Painter.setFont(normal);
        Painter.drawText(right ? inset : left,
            (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, t->Description());
    }
    if (FOptions & ctDisplayShortCut) {
        Painter.setFont(bold);
        Painter.drawText(right ? left : inset,
            (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop, t->Name());
    }
}

TCodeTemplate *TTemplatePopup::CurrentTemplate() const
{
    const int i = ListBox()->ItemIndex();
    // FEntries is not emptied on closing, so a hidden popup must be ruled out here.
    if (!Visible() || i < 0 || i >= int(FEntries.size()))
        return nullptr;
    return FEntries[size_t(i)];
}

void TTemplatePopup::DoChange()
{
    TSyntMemoPopupList::DoChange();
    TecToolHint *hint = ToolHint();
    if (!hint || !hint->Active() || !(FOptions & ctShowCodeHint))
        return;
    // Without a current template the hint keeps its text.
    if (const TCodeTemplate *t = CurrentTemplate())
        hint->SetText(t->Code().join(u'\n'));
}

void TTemplatePopup::AcceptItem()
{
    const int i = ListBox()->ItemIndex();
    if (i >= 0 && i < int(FEntries.size()))
        InsertTemplate(FEntries[size_t(i)]);
}

// True means the key was used up, even when no entry matches; false lets the caller pass it to the
// list.
bool TTemplatePopup::SearchKey(QChar Key)
{
    if (!(FOptions & ctEnableSearch))
        return false;
    const char16_t c = Key.unicode();
    // Tested before the range check below, which would turn both codes away.
    if (c == u'\b' || c == 27) {
        FSearchText.clear();
        return true;
    }
    if (c < 32 || c > 255)
        return false;
    const qint64 now = Ticks();
    // The pause runs from the last character typed: "b" then "e" after 1500 ms searches for "be",
    // but after 5000 ms for "e" alone.
    if (now - FSearchTickCount > SearchPause)
        FSearchText.clear();
    FSearchTickCount = now;
    // Once the text is full, further characters are dropped but the search still runs.
    if (FSearchText.size() < SearchMaxLength)
        FSearchText += Key;
    const QStringList items = ListBox()->Items();
    // The first match from the top wins; without one the selection stays where it is.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).startsWith(FSearchText, Qt::CaseInsensitive)) {
            if (i != ListBox()->ItemIndex()) {
                ListBox()->SetItemIndex(i);
                DoChange();
            }
            break;
        }
    return true;
}

bool TTemplatePopup::ParentWndProc(QObject *Watched, QEvent *Event)
{
    // Accepting this event makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut bound to it.
    if (Event->type() == QEvent::ShortcutOverride) {
        // While the list is open every key is its own.
        Event->accept();
        return true;
    }
    if (Event->type() != QEvent::KeyPress)
        return TSyntMemoPopupList::ParentWndProc(Watched, Event);
    auto *e = static_cast<QKeyEvent *>(Event);
    switch (e->key()) {
    case Qt::Key_Escape:
        // Esc forgets the search text, then goes on to the base class like Enter.
        SearchKey(QChar(27));
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TSyntMemoPopupList::ParentWndProc(Watched, Event);
    case Qt::Key_Backspace:
        SearchKey(QChar(u'\b'));
        return true;
    case Qt::Key_Insert:
        return true;
    default:
        break;
    }
    const QString text = e->text();
    // Combinations with Ctrl or Alt are not search text; like arrows, which carry no text, they go
    // to the list.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && text.size() == 1 && SearchKey(text.at(0)))
        return true;
    ListBox()->HandOver(e);
    return true;
}

// Builds the whole text first, recording the caret and markers as offsets into it, and turns these
// into editor positions around the insertion.
void TTemplatePopup::InsertTemplate(const TCodeTemplate *Templ)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!Templ || !memo)
        return;
    // Must come before the indent, start and pad are taken, since all three are measured from the
    // caret.
    memo->ClearSelection();
    // Made of spaces, whatever the caret's own line is indented with.
    const QString indent(memo->LinesPosToLog(memo->CaretPos()).x(), u' ');
    QString text;
    // The code store cannot tell no line from one empty line: both are one empty line.
    QStringList code = Templ->Code();
    if (code.isEmpty())
        code << QString();
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (i > 0)
            text += indent;
        text += code.at(i);
        text += QStringLiteral("\r\n");
    }
    int caretOffset = -1;
    const int start = memo->CaretStrPos();
    std::vector<int> markers;
    if (Templ->Advanced()) {
        qsizetype i = 0;
        // The shortest complete tags, such as <caret>, have seven characters, so the scan stops
        // when fewer remain. The signed size makes the bound negative for a very short text, which
        // skips the loop.
        while (i < text.size() - 6) {
            if (text.at(i) != u'<') {
                ++i;
            } else if (TagAt(text, i, kCaretTag) && caretOffset < 0) {
                // The scan stays at i, where the text after the tag now begins, so adjacent tags
                // are found. Later replacements happen at or after i and cannot shift the stored
                // offset.
                text.remove(i, kCaretTag.size());
                caretOffset = int(i);
            } else if (TagAt(text, i, kPasteTag)) {
                QString pasted;
                try {
                    if (const QMimeData *data = memo->ClipboardContents())
                        pasted = data->text();
                } catch (const Exception &) {
                    // A busy clipboard pastes nothing.
                }
                text.replace(i, kPasteTag.size(), pasted);
                // Steps past the pasted text, so tags inside it stay as they are.
                i += pasted.size();
            } else if (QStringView(text).mid(i, kDateTag.size()) == kDateTag
                && text.indexOf(u'>', i + kDateTag.size()) >= 0) {
                // The first > ends the tag, even inside quotes. For <date:yyyy> at 0, close is 10,
                // the pattern is the 10 - 6 = 4 characters yyyy, and 11 characters are replaced.
                const qsizetype close = text.indexOf(u'>', i + kDateTag.size());
                const QString pattern = text.mid(i + kDateTag.size(), close - i - kDateTag.size());
                const QDateTime now = FNowClock ? FNowClock() : QDateTime::currentDateTime();
                const QString date = FormatTemplateDate(pattern, now);
                text.replace(i, close + 1 - i, date);
                i += date.size();
            } else if (TagAt(text, i, kMarkerTag)) {
                text.remove(i, kMarkerTag.size());
                markers.push_back(int(i));
            } else {
                ++i;
            }
        }
    } else if (const qsizetype bar = text.indexOf(u'|'); bar >= 0) {
        text.remove(bar, 1);
        caretOffset = int(bar);
    }
    // Drops the break added after the last line. A text that is nothing but that break keeps it,
    // so an empty template inserts a line break.
    if (text.size() > 2)
        text.chop(2);
    int pad = 0;
    const QPoint caret = memo->CaretPos();
    if (caret.y() < memo->Lines()->Count())
        pad = std::max(0, caret.x() - int(memo->Lines()->Get(caret.y()).size()));
    int caretPos = caretOffset >= 0 ? start + pad + caretOffset : -1;
    // The handler may change both the text and the caret position, which counts from the start of
    // the document; a negative position skips the explicit move below.
    if (OnBeforeInsertTemplate)
        OnBeforeInsertTemplate(this, text, caretPos);
    memo->InsertText(text);
    if (caretPos >= 0)
        memo->SetCaretStrPos(caretPos);
    // Runs after the insertion, because the positions are looked up in the new text. Going
    // backwards makes the marker nearest the start the newest.
    for (auto m = markers.rbegin(); m != markers.rend(); ++m)
        memo->CreateMarker(memo->StrPosToCaretPos(start + pad + *m));
    if (!markers.empty())
        memo->Invalidate();
}
