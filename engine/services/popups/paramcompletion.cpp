/*
 * Shows a hint with the declarations of the call around the caret and marks the parameter being
 * typed. A typed parenthesis or a caret move leads to ExecuteAt, where FindParamStart walks back
 * through the text to the open character and counts separators, and FetchParams asks the handlers
 * to fill the item lists. ShowAt then opens the popup, which is sized by CalcSize; measuring and
 * painting share LayoutParams, so CalcSize has to run before a paint. FItems and FTags run in
 * parallel, and neighbouring lines with the same nonzero tag form one declaration. FParamStart,
 * FParamNumber and FSelected hold the call, parameter and declaration on show.
 */
#include "engine/services/popups/paramcompletion.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/export/complexrender.h"
#include "engine/text/grammar/grammar.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// The pieces of a declaration line, each cut after a separator that it keeps.
QStringList Pieces(const QString &Line, QChar Separator)
{
    // With ',' the line "f(a, b)" gives "f(a," and " b)". Joined again the pieces give the line
    // unchanged; an empty line gives no pieces, and a separator at the very end adds no empty one.
    QStringList out;
    qsizetype from = 0;
    while (from < Line.size()) {
        const qsizetype at = Line.indexOf(Separator, from);
        const qsizetype end = at < 0 ? Line.size() : at + 1;
        out << Line.mid(from, end - from);
        from = end;
    }
    return out;
}

} // namespace

// --- the up-down buttons
// ---------------------------------------------------------------------------

TParamUpDown::TParamUpDown(QWidget *Parent)
    : QWidget(Parent), FDown(new QToolButton(this)), FUp(new QToolButton(this))
{
    // Without a focus policy of their own the buttons can be clicked while the keyboard focus
    // stays where the user is typing.
    for (QToolButton *b : {FDown, FUp}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    // A click proposes the neighbouring position and leaves FPosition alone. The proposal may be
    // -1 or one past the last; UpDownChanging wraps it, and the next layout writes the accepted
    // value back.
    connect(FDown, &QToolButton::clicked, this, [this] {
        if (OnChanging)
            OnChanging(FPosition - 1);
    });
    connect(FUp, &QToolButton::clicked, this, [this] {
        if (OnChanging)
            OnChanging(FPosition + 1);
    });
    setFocusPolicy(Qt::NoFocus);
    resize(24, 17);
    PlaceButtons();
}

void TParamUpDown::SetOrientation(TUDOrientation Value)
{
    FOrientation = Value;
    PlaceButtons();
}

void TParamUpDown::resizeEvent(QResizeEvent *)
{
    PlaceButtons();
}

// Each button takes half of the control; the second one the odd pixel.
void TParamUpDown::PlaceButtons()
{
    // The second size is the remainder, so the halves meet without a gap: a width of 25 gives 12
    // and 13.
    const int w = width(), h = height();
    if (FOrientation == udHorizontal) {
        FDown->setArrowType(Qt::LeftArrow);
        FUp->setArrowType(Qt::RightArrow);
        FDown->setGeometry(0, 0, w / 2, h);
        FUp->setGeometry(w / 2, 0, w - w / 2, h);
    } else {
        FUp->setArrowType(Qt::UpArrow);
        FDown->setArrowType(Qt::DownArrow);
        FUp->setGeometry(0, 0, w, h / 2);
        FDown->setGeometry(0, h / 2, w, h - h / 2);
    }
}

// --- the window ----------------------------------------------------------------------------------

TParamComplWindow::TParamComplWindow(TParamCompletion *Owner)
    : FOwner(Owner), FUpDown(new TParamUpDown(this))
{
    // The 40 is provisional, since LayoutParams moves the buttons next to the header text; the
    // vertical 2 is kept by that move.
    FUpDown->move(40, 2);
    FUpDown->hide();
    FUpDown->OnChanging = [this](int Value) { FOwner->UpDownChanging(Value); };
    setFocusPolicy(Qt::NoFocus);
}

TParamComplWindow::~TParamComplWindow() = default;

// Builds the renderer for formatted items, then runs the layout without a painter to get the size.
// The width limit is stored because paintEvent has to wrap the lines at the same places.
QSize TParamComplWindow::CalcSize(int MaxWidth)
{
    FMaxWidth = MaxWidth;
    // The old renderer goes first: it holds a pointer to the measuring canvas that is replaced
    // below. Canvas and font are members because the renderer keeps using them after this method
    // returns, when the hint is painted.
    FRender.reset();
    if (FOwner->FmtEnable()) {
        FMeasureCanvas = std::make_unique<TCanvas>();
        FRenderFont = FOwner->Font();
        FMeasureCanvas->SetFont(FRenderFont);
        FRender = std::make_unique<TComplexRender>();
        FRender->SetFormatted(true);
        FRender->SetCanvas(FMeasureCanvas.get());
        FRender->SetFont(&FRenderFont);
        FRender->SetStyles(FOwner->FmtStyles() ? FOwner->FmtStyles()->Styles() : nullptr);
        FRender->SetImages(FOwner->FmtImages());
        FRender->OnGetCustomElem = [this](int Item, int Tag, int &Image, int &Style, QString &) {
            FOwner->GetCustomElem(Item, Tag, Image, Style);
        };
        FRender->SetItems(FOwner->Items());
    }
    return LayoutParams(nullptr);
}

// One pass serves measuring (Painter is null) and painting, so the size and the drawn text cannot
// drift apart. It also records the placed pieces and the header, and positions the up-down
// buttons.
QSize TParamComplWindow::LayoutParams(QPainter *Painter)
{
    const TParamCompletion &o = *FOwner;
    const QFont normal = FontToQFont(o.Font());
    QFont boldFont = normal;
    boldFont.setBold(true);
    const QFontMetrics plain(normal), bold(boldFont);
    const int lineHeight = plain.height();
    const QColor textColor = ColorToQColor(o.Font().Color(), Qt::black);
    int x = 2, y = 1, widest = 2;
    const QStringList &items = o.Items();
    const bool upDown = o.UpDownSwitch();
    FUpDown->setVisible(upDown);
    FPlaced.clear();
    FHeader.clear();
    bool first = true;
    int j = 0;
    for (int i = 0; i < items.size(); ++j) {
        // Takes in the following lines while they carry the same nonzero tag; a line tagged 0
        // stands alone. Tags 1, 1, 0, 0, 2 make four declarations. The index j counts them by the
        // rule ItemCount uses, so it can be compared with Selected.
        int last = i + 1;
        while (
            last < items.size() && o.ItemTag(last) != 0 && o.ItemTag(last) == o.ItemTag(last - 1))
            ++last;
        const int firstLine = i;
        // The pieces of the declaration, with the line each comes from.
        std::vector<std::pair<QString, int>> pieces;
        int params = 0;
        if (FRender) {
            for (int l = i; l < last; ++l)
                params += FRender->CustomTagCount(l);
            // Custom tags come in pairs, one before and one after a parameter, so four tags mean
            // two parameters. GetCustomElem relies on the same pairing.
            params /= 2;
        } else {
            for (int l = i; l < last; ++l)
                for (const QString &p : Pieces(items.at(l), o.DeclSeparator()))
                    pieces.emplace_back(p, l);
            params = int(pieces.size());
        }
        // Moves on before the test below, whose continue would otherwise repeat the same
        // declaration forever.
        i = last;
        // With the switch one declaration is shown, the selected one. Without it, filtering drops
        // those too short for the current parameter: at ParamNumber 2, the third parameter, a
        // declaration with two is left out.
        const bool shown
            = upDown ? j == o.Selected() : !(o.FilterItems() && o.ParamNumber() >= params);
        if (!shown)
            continue;
        // The line separates two shown declarations, so the first one shown gets none, even if
        // hidden ones come before it.
        if (!first && Painter) {
            TCanvas canvas(Painter);
            canvas.SetPen(o.SeparatorPen());
            canvas.MoveTo(1, y);
            canvas.LineTo(width() - 3, y);
        }
        first = false;
        if (upDown) {
            QString header = UiText(QStringLiteral("Messages"), QStringLiteral("ParamDeclCount"),
                QStringLiteral("%d from %d"));
            header.replace(header.indexOf(QLatin1String("%d")), 2, QString::number(j + 1));
            // The pattern is a translatable text and may have just one placeholder; the total is
            // then left out.
            const qsizetype second = header.indexOf(QLatin1String("%d"));
            if (second >= 0)
                header.replace(second, 2, QString::number(o.ItemCount()));
            const int w = plain.horizontalAdvance(header);
            FHeader = header;
            if (Painter) {
                Painter->setFont(normal);
                Painter->setPen(Qt::blue);
                Painter->drawText(2, y + 1 + plain.ascent(), header);
            }
            // The buttons follow the header, whose width changes with the numbers in it. For a
            // header 60 wide and buttons 24 wide they stand at 63 and the declaration starts at
            // 89.
            FUpDown->move(w + 3, FUpDown->y());
            FUpDown->SetMax(o.ItemCount() - 1);
            FUpDown->SetPosition(o.Selected());
            x = 2 + w + FUpDown->width() + 3;
        }
        if (FRender) {
            for (int l = firstLine; l < last; ++l) {
                // A formatted line is not wrapped: it is cut to the room right of x, and the lower
                // bound of 0 keeps the width from going negative when the header has used it all.
                const int w = std::min(FRender->ItemWidth(l), std::max(FMaxWidth - x, 0));
                int h = FRender->ItemHeight(l);
                if (h <= 0)
                    h = lineHeight;
                const QRect r(x, y + 1, w, h);
                FPlaced.push_back({items.at(l), false, r});
                if (Painter) {
                    TCanvas canvas(Painter);
                    canvas.SetFont(FRenderFont);
                    canvas.SetBrushColor(o.Color());
                    // The renderer borrows the painter's canvas for this one entry. The measuring
                    // canvas must be put back before the local one is destroyed at the end of the
                    // block, or the renderer would keep a dangling pointer.
                    FRender->SetCanvas(&canvas);
                    FRender->DrawItem(l, r, false);
                    FRender->SetCanvas(FMeasureCanvas.get());
                }
                widest = std::max(widest, x + w);
                y += h + 2;
                x = 2;
            }
            continue;
        }
        for (size_t k = 0; k < pieces.size(); ++k) {
            // k runs through all lines of the declaration, so a parameter on its second line is
            // still found by its number. The current piece is measured in bold, as it is drawn, so
            // the size of the hint can change with the parameter number.
            const bool current = int(k) == o.ParamNumber();
            const int w = (current ? bold : plain).horizontalAdvance(pieces[k].first);
            const bool otherLine = k > 0 && pieces[k].second != pieces[k - 1].second;
            // A piece that does not fit starts a new line unless it already stands at the left
            // edge, where wrapping would just leave an empty line. Pieces from different source
            // lines are kept on separate lines as well.
            if ((x + w > FMaxWidth && x != 2) || otherLine) {
                widest = std::max(widest, std::min(x, FMaxWidth));
                x = 2;
                y += lineHeight + 1;
            }
            FPlaced.push_back({pieces[k].first, current, QRect(x, y + 1, w, lineHeight)});
            if (Painter) {
                Painter->setFont(current ? boldFont : normal);
                Painter->setPen(textColor);
                Painter->drawText(x, y + 1 + (current ? bold : plain).ascent(), pieces[k].first);
            }
            x += w;
        }
        widest = std::max(widest, std::min(x, FMaxWidth));
        y += lineHeight + 2;
        x = 2;
    }
    // y starts at 1 and each placed line adds its height and at least 2 more, so a value below 4
    // means that no declaration was shown; the empty size reports that.
    if (y < 4)
        return {0, 0};
    return {widest + 5, y + 1};
}

void TParamComplWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(FOwner->Color(), QColor(255, 255, 225)));
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    LayoutParams(&painter);
}

// --- the hint ------------------------------------------------------------------------------------

TParamCompletion::TParamCompletion(TComponent *AOwner)
    : TSyntMemoPopup(AOwner),
      FTimer(std::make_unique<QTimer>()),
      FWindow(new TParamComplWindow(this))
{
    SetCommandID(702);
    SetLayoutSide(lsTop);
    FTimer->setInterval(500);
    QObject::connect(FTimer.get(), &QTimer::timeout, this, [this] { DelayElapsed(); });
    Container()->SetBorderStyle(TecPopupContainer::bsNone);
    SetPopupControl(FWindow);
}

// Detaches from the editor while this object is still whole; once this body ends, virtual calls
// would reach the base class instead of the overrides here.
TParamCompletion::~TParamCompletion()
{
    SetSyntMemo(nullptr);
}

void TParamCompletion::SetItems(const QStringList &Lines, const QList<int> &Tags)
{
    CloseUp(false);
    FItems = Lines;
    FTags = Tags;
    // Lines without a tag get 0 and so stand as declarations of their own; surplus tags are cut
    // off. Both lists must have the same length, since FTags is indexed by line number.
    while (FTags.size() < FItems.size())
        FTags << 0;
    FTags.resize(FItems.size());
}

// Leaves the popup open, unlike SetItems: FetchParams empties the lists in the middle of a search,
// and ExecuteAt decides afterwards whether to close.
void TParamCompletion::ClearItems()
{
    FItems.clear();
    FTags.clear();
}

void TParamCompletion::AddItem(const QString &Item)
{
    // The lines of one text share a tag one above the last, which keeps them apart from the
    // previous declaration: after tag 3, "a\r\nb" adds two lines tagged 4. The pair "\r\n" is
    // replaced before the single "\r", or it would yield an empty line in between.
    const int tag = FTags.isEmpty() ? 1 : FTags.last() + 1;
    QString text = Item;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    for (const QString &line : text.split(u'\n')) {
        FItems << line;
        FTags << tag;
    }
}

// Counts the lines that begin a declaration: the first one, any tagged 0, and those whose tag
// differs from the line before.
int TParamCompletion::ItemCount() const
{
    int n = 0;
    for (int i = 0; i < FItems.size(); ++i)
        if (i == 0 || FTags.at(i) == 0 || FTags.at(i) != FTags.at(i - 1))
            ++n;
    return n;
}

void TParamCompletion::SetOpenChar(QChar Value)
{
    CloseUp(false);
    FOpenChar = Value;
}

void TParamCompletion::SetCloseChar(QChar Value)
{
    CloseUp(false);
    FCloseChar = Value;
}

void TParamCompletion::SetSeparator(QChar Value)
{
    CloseUp(false);
    FSeparator = Value;
}

void TParamCompletion::SetDeclSeparator(QChar Value)
{
    CloseUp(false);
    FDeclSeparator = Value;
}

void TParamCompletion::SetTerminateChar(QChar Value)
{
    CloseUp(false);
    FTerminateChar = Value;
}

void TParamCompletion::SetUpDownSwitch(bool Value)
{
    CloseUp(false);
    FUpDownSwitch = Value;
}

void TParamCompletion::SetFmtEnable(bool Value)
{
    CloseUp(false);
    FFmtEnable = Value;
}

void TParamCompletion::SetFmtSelParamStyleIndex(int Value)
{
    FFmtSelParamStyleIndex = Value;
    if (Visible())
        Reposition();
}

void TParamCompletion::SetFmtStyles(TSyntStyles *Value)
{
    CloseUp(false);
    SetComponentReference(this, Value, FFmtStyles);
}

void TParamCompletion::SetFmtImages(const QList<QPixmap> *Value)
{
    CloseUp(false);
    FFmtImages = Value;
}

void TParamCompletion::Notification(TComponent *AComponent, TOperation Operation)
{
    TSyntMemoPopup::Notification(AComponent, Operation);
    // The styles object is owned elsewhere; when it is removed the pointer is cleared, because
    // CalcSize would otherwise read a destroyed object.
    if (Operation == opRemove && AComponent && AComponent == FFmtStyles) {
        CloseUp(false);
        FFmtStyles = nullptr;
    }
}

void TParamCompletion::GetCustomElem(int ItemIndex, int TagIndex, int &ImageIndex, int &StyleIndex)
{
    // The tag's number within its declaration: the custom tags of the declaration's earlier
    // lines come first.
    int tag = TagIndex;
    TComplexRender *render = FWindow->Render();
    for (int l = ItemIndex - 1;
         render && l >= 0 && FTags.value(l + 1) != 0 && FTags.value(l + 1) == FTags.value(l); --l)
        tag += render->CustomTagCount(l);
    // Tags 2n and 2n + 1 enclose parameter n. If the declaration's earlier line has 4 tags, tag 1
    // of this line is number 5: the closing tag of parameter 2. Tags of other parameters leave the
    // image and style as they came.
    if (tag / 2 != FParamNumber)
        return;
    // The opening tag switches the highlight style on and the closing one returns to style 0.
    if (tag % 2 == 0) {
        StyleIndex = FFmtSelParamStyleIndex;
        ImageIndex = FFmtSelStartImage;
    } else {
        StyleIndex = 0;
        ImageIndex = FFmtSelEndImage;
    }
}

void TParamCompletion::SetParamNumber(int Value)
{
    if (Value < 0 || Value == FParamNumber)
        return;
    FParamNumber = Value;
    DoChange();
}

void TParamCompletion::SetSelected(int Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    DoChange();
}

void TParamCompletion::UpDownChanging(int Value)
{
    // Wraps at both ends: with three declarations max is 2, so -1 becomes 2 and 3 becomes 0.
    // Holding max at 0 or above keeps the divisor from being zero when the list is empty.
    const int max = std::max(ItemCount() - 1, 0);
    SetSelected(Value < 0 ? Value + max + 1 : Value % (max + 1));
}

void TParamCompletion::SetFont(const TFont &Value)
{
    FFont = Value;
    FWindow->setFont(FontToQFont(Value));
    // The layout was measured with the old font, so the hint is closed and opened again at the
    // stored FParamStart, without a new search for the call.
    if (Visible()) {
        CloseUp(false);
        ShowAt(FParamStart);
    }
}

void TParamCompletion::SetColor(TColor Value)
{
    FColor = Value;
    FWindow->update();
}

void TParamCompletion::SetSeparatorPen(const TPen &Value)
{
    FSeparatorPen = Value;
    FWindow->update();
}

int TParamCompletion::UpDownWidth() const
{
    return FWindow->UpDown()->width();
}

// The layout places the text after the buttons: a new width sizes the hint again.
void TParamCompletion::SetUpDownWidth(int Value)
{
    TParamUpDown *upDown = FWindow->UpDown();
    if (Value == upDown->width())
        return;
    upDown->resize(std::max(Value, 0), upDown->height());
    if (Visible())
        DoChange();
}

TParamUpDown::TUDOrientation TParamCompletion::UpDownOrientation() const
{
    return FWindow->UpDown()->Orientation();
}

void TParamCompletion::SetUpDownOrientation(TParamUpDown::TUDOrientation Value)
{
    FWindow->UpDown()->SetOrientation(Value);
}

int TParamCompletion::Delay() const
{
    return FTimer->interval();
}

void TParamCompletion::SetDelay(int Value)
{
    FTimer->setInterval(Value);
}

// The automatic way in, at the caret. The FAutomatic test stands here and not in ExecuteAt, so a
// direct call of ExecuteAt works with FAutomatic off.
bool TParamCompletion::Execute()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo || !FAutomatic || memo->Lines()->TextLength() == 0)
        return false;
    return ExecuteAt(memo->CaretStrPos());
}

// Brings the hint in line with the call around Pos: closes it, updates the parameter number or
// opens it for another call. True means that a call with declarations was found. A pending delay
// is dropped, as this search replaces it.
bool TParamCompletion::ExecuteAt(int Pos)
{
    FTimer->stop();
    int n = 0;
    const int start = FindParamStart(Pos, n);
    if (start < 0) {
        CloseUp(false);
        return false;
    }
    // Still the same call, so the declarations and the one the user selected stay; just the
    // highlighted parameter may move.
    if (Visible() && start == FParamStart) {
        SetParamNumber(n);
        return true;
    }
    // The fields are set directly and not through their setters, whose DoChange would reposition a
    // hint still open for the previous call.
    FParamStart = start;
    FParamNumber = n;
    FSelected = 0;
    ShowAt(start);
    return true;
}

void TParamCompletion::ShowAt(int Pos)
{
    if (TCustomSyntaxMemo *memo = SyntMemo())
        ShowPopup(memo->StrPosToCaretPos(Pos));
}

// Walks left from Pos to the open character of the enclosing call and returns its offset, or -1; N
// receives the zero-based parameter number. In "f(a, g(b, c), " the comma between b and c is
// passed at depth 1 and not counted, so the result is the bracket after f with N = 2.
int TParamCompletion::FindParamStart(int Pos, int &N)
{
    N = 0;
    FLastWalk = 0;
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return -1;
    int start = -1;
    int depth = 0;
    // One character; true when the search ends.
    const auto examine = [&](QChar C, int Offset) {
        ++FLastWalk;
        if (C == FOpenChar) {
            // This bracket closes off a nested pair whose close character was met earlier on the
            // way left, so the search goes on.
            if (depth > 0) {
                --depth;
                return false;
            }
            // The call already on show keeps its items; fetching again would ask the handlers at
            // each caret move. If nothing is fetched for this bracket the search still ends, and
            // no outer call is tried.
            if ((Visible() && Offset == FParamStart) || FetchParams(Offset))
                start = Offset;
            return true;
        }
        if (C == FCloseChar) {
            ++depth;
            return false;
        }
        if (!FTerminateChar.isNull() && C == FTerminateChar)
            return true;
        if (C == FSeparator && depth == 0)
            ++N;
        return false;
    };
    TSyntMemoStrings *lines = memo->Lines();
    Pos = std::min(Pos, lines->TextLength());
    const QString &text = lines->GetTextStr();
    TClientSyntAnalyzer *analysis = FUseParserResults ? memo->SyntObj() : nullptr;
    if (analysis) {
        // The analysis must reach Pos before its tokens are used. Going by tokens of length 1
        // skips brackets and separators inside longer tokens, such as a string literal taken as
        // one token.
        analysis->AppendToPos(Pos);
        for (int i = analysis->PriorTokenAt(Pos - 1); i >= 0; --i) {
            const TSyntToken &token = analysis->Tags(i);
            if (Pos - token.StartPos() > ParamSearchLimit)
                break;
            if (token.Size() == 1 && token.StartPos() < text.size()
                && examine(text.at(token.StartPos()), token.StartPos()))
                break;
        }
    } else {
        // Offset 0 is not examined: an open character there has no name before it. The limit
        // bounds the work done per caret move in a long text.
        const int stop = std::max(1, Pos - ParamSearchLimit);
        for (int i = Pos - 1; i >= stop; --i)
            if (examine(text.at(i), i))
                break;
    }
    // Separators counted on the way to a failed search mean nothing to the caller.
    if (start < 0)
        N = 0;
    return start;
}

// Finds the function name by the lexer's grammar. Done tells the caller who decides: it stays
// false when no path rule is usable, so FetchParams falls back to the word before the bracket, and
// is true once the rule exists, even if nothing is found.
bool TParamCompletion::FetchByGrammar(int Offset, bool &Done)
{
    Done = false;
    TCustomSyntaxMemo *memo = SyntMemo();
    TClientSyntAnalyzer *analysis = memo ? memo->SyntObj() : nullptr;
    TSyntAnalyzer *lexer = analysis ? analysis->Owner() : nullptr;
    if (FFuncPathRule.isEmpty() || !lexer || !lexer->Gramma())
        return false;
    TGrammaAnalyzer *gramma = lexer->Gramma();
    TParserRule *pathRule = gramma->ParserRuleByName(FFuncPathRule);
    if (!pathRule)
        return false;
    Done = true;
    const int from = analysis->PriorTokenAt(Offset - 1);
    if (from < 0)
        return false;
    std::unique_ptr<TParserNode> tree;
    try {
        tree = gramma->ParseRule(from, pathRule, analysis);
    } catch (const std::exception &) {
        return false; // a grammar that loops names no function
    }
    if (!tree)
        return false;
    const QString &text = memo->Lines()->GetTextStr();
    // The source text from a node's first token to its last, with End set to the offset behind it.
    // A node without tokens gives an empty string and leaves End alone.
    const auto span = [&](const TParserNode *Node, int &End) {
        const int a = Node->GetFirstToken(), b = Node->GetLastToken();
        if (a < 0 || b < 0)
            return QString();
        End = analysis->Tags(b).EndPos();
        return text.mid(analysis->Tags(a).StartPos(), End - analysis->Tags(a).StartPos());
    };
    TParserRule *nameRule
        = FFuncNameRule.isEmpty() ? nullptr : gramma->ParserRuleByName(FFuncNameRule);
    // Without a name rule the whole matched path goes to the handler.
    if (!nameRule) {
        int end = 0;
        const QString whole = span(tree.get(), end);
        if (tree->GetLastToken() >= 0 && OnGetParams)
            OnGetParams(this, whole, end);
        return !FItems.isEmpty();
    }
    QStringList names;
    QList<int> ends;
    const std::function<void(const TParserNode *)> walk = [&](const TParserNode *Node) {
        const auto *branch = dynamic_cast<const TParserBranchNode *>(Node);
        // A matching node is taken whole, and names nested in it are not listed. Children are
        // visited from the highest index down, so children A and B that both match are listed as
        // B, A.
        if (branch && branch->Rule() && branch->Rule()->Rule() == nameRule) {
            int end = 0;
            names << span(Node, end);
            ends << end;
            return;
        }
        for (int i = Node->GetCount() - 1; i >= 0; --i)
            if (const TParserNode *child = Node->GetNodes(i))
                walk(child);
    };
    walk(tree.get());
    // OnGetParamsEx receives all names, even an empty list, and takes the place of OnGetParams,
    // which gets just the last one listed. Either handler answers by filling the items.
    if (OnGetParamsEx)
        OnGetParamsEx(this, names);
    else if (!names.isEmpty() && OnGetParams)
        OnGetParams(this, names.last(), ends.last());
    return !FItems.isEmpty();
}

// Asks the handlers for the declarations of the call whose open character is at Offset. The lists
// are emptied first because a non-empty list afterwards is the sign of success, and old items
// would pass for an answer.
bool TParamCompletion::FetchParams(int Offset)
{
    ClearItems();
    bool done = false;
    if (FetchByGrammar(Offset, done) || done)
        return !FItems.isEmpty();
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return false;
    const QString &text = memo->Lines()->GetTextStr();
    int end = Offset - 1;
    // In "foo  (" with the bracket at 5, end goes back to 2 and start to -1, so the name is the 3
    // characters from 0. Just spaces are skipped; a tab or line break before the bracket leaves no
    // word, unless the editor counts it as a word character.
    while (end >= 0 && text.at(end) == u' ')
        --end;
    int start = end;
    while (start >= 0 && memo->IsWordChar(text.at(start).unicode()))
        --start;
    if (start == end)
        return false;
    if (OnGetParams)
        OnGetParams(this, text.mid(start + 1, end - start), Offset);
    return !FItems.isEmpty();
}

QSize TParamCompletion::GetPopupSize(int MaxWidth)
{
    return FWindow->CalcSize(MaxWidth);
}

void TParamCompletion::DoChange()
{
    // The size depends on the current parameter and declaration, so an open hint is measured
    // again; one that is being closed is left alone.
    if (Visible() && !Closing())
        Reposition();
    FWindow->update();
    TSyntMemoPopup::DoChange();
}

bool TParamCompletion::ParentWndProc(QObject *Watched, QEvent *Event)
{
    // Keys edit the text; only Esc (the base's) is taken.
    return TSyntMemoPopup::ParentWndProc(Watched, Event);
}

void TParamCompletion::TextChanged(TSyntMemoStrings *, int Pos, int Count, int)
{
    // Where the caret is expected after this input. CaretPosChanged compares with it, to tell the
    // caret move caused by typing from one that leaves the place.
    FInputPos = Pos + Count;
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo || !FAutomatic || !FEnabled || Count != 1)
        return;
    const QString &text = memo->Lines()->GetTextStr();
    if (Pos < 0 || Pos >= text.size() || text.at(Pos) != u'(')
        return;
    // Restarting makes the delay count from the latest parenthesis. With a zero interval the
    // search runs at once, from the position just behind the typed character.
    if (FTimer->interval() != 0) {
        FTimer->stop();
        FTimer->start();
    } else {
        ExecuteAt(Pos + Count);
    }
}

void TParamCompletion::DelayElapsed()
{
    // A QTimer repeats unless told otherwise, so it is stopped by hand. Execute then searches from
    // where the caret is now, not from where the parenthesis was typed.
    FTimer->stop();
    if (!Visible())
        Execute();
}

// While the hint is open, each move searches again, which updates the parameter, switches to
// another call or closes the hint outside of one. While the delay is running, a move away from the
// typed position cancels it.
void TParamCompletion::CaretPosChanged()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return;
    if (Visible()) {
        if (FAutomatic && !Closing())
            ExecuteAt(memo->CaretStrPos());
    } else if (FTimer->isActive() && memo->CaretStrPos() != FInputPos) {
        FTimer->stop();
    }
}
