/*
 * Shows bookmarks, search hits and compile error lines in the editor's gutter and on the marker
 * strip beside it, and handles clicks on both. The constructor hooks the object into the editor,
 * gutter, window and strip. Bookmarks and error marks are character offsets in lists held by the
 * window, so TextChanged has to shift them with each edit; line numbers are worked out when
 * needed. Strip refreshes go from SyncMap, through a timer for long texts, to UpdateMap, which
 * queues one RenderMap for the pending requests.
 */
#include "documents/marks/documentmarks.h"

#include "documents/marks/errorpattern.h"
#include "documents/marks/markerstrip.h"
#include "documents/marks/markpositions.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "platform/core/uitext.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

constexpr TColor ColumnMarkerColor = MakeColor(0x9D9DFF);
// Both are counted in character cells from the left of the drawn line: with characters 8 pixels
// wide, AfterLineDraw puts the dotted lines at 56 and 576.
constexpr int CobolLeftMargin = 7;
constexpr int CobolRightMargin = 72;
// The gutter objects of the main editor: bookmark, search hit, error line.
constexpr int BookmarkObject = 1;
constexpr int OccurrenceObject = 2;
constexpr int ErrorObject = 3;
// The first image offers to turn the current selection into a synchronized range; the second
// stands where such a range ends and removes it.
constexpr int SyncEditOnImage = 21;
constexpr int SyncEditOffImage = 24;

// Lets a QTimer that belongs to someone else serve as the map timer. The QPointer turns null if
// that timer is destroyed first; from then on IsActive gives false and Start and Stop do nothing.
class TQtMapTimer : public IMapTimer
{
public:
    explicit TQtMapTimer(QTimer *Timer) : FTimer(Timer)
    {
        if (FTimer)
            FConnection = QObject::connect(FTimer, &QTimer::timeout, [this] {
                if (OnTick)
                    OnTick();
            });
    }
    ~TQtMapTimer() override
    {
        // The connected lambda holds this and has no context object to end the connection for it,
        // so a later timeout would call into a destroyed adapter.
        if (FTimer)
            QObject::disconnect(FConnection);
    }
    bool IsActive() const override { return FTimer && FTimer->isActive(); }
    void Start() override
    {
        if (FTimer)
            FTimer->start();
    }
    void Stop() override
    {
        if (FTimer)
            FTimer->stop();
    }

private:
    QPointer<QTimer> FTimer;
    QMetaObject::Connection FConnection;
};

// "Marque $1 sur $2." and its like: the language text with both numbers put in.
QString CountHint(const QString &Key, const QString &BuiltIn, int Number, int Count)
{
    // Placeholders are replaced by name, so a translation may put them in another order. Number 3
    // of 12 gives "Marque 3 sur 12."; the digits put in first cannot contain a "$2".
    return UiText(QStringLiteral("Libelles"), Key, BuiltIn)
        .replace(QLatin1String("$1"), QString::number(Number))
        .replace(QLatin1String("$2"), QString::number(Count));
}

// The hint belongs to the gutter object, which serves all lines, so it holds the text of the last
// line whose check succeeded. That is why each check sets it again before returning true.
void SetObjectHint(TSyntaxMemo &Editor, int Object, const QString &Hint)
{
    TGutterObjects *objects = Editor.Gutter()->Objects();
    if (Object < objects->Count())
        objects->Items(Object)->SetHint(Hint);
}

// The first search hit starting on the line (s <= start <= s + n); -1 when none.
int FirstHitOnLine(const TRangeList<> &Hits, int LineStart, int LineLength)
{
    // The hits must be in ascending order. With hits at 5, 20 and 30 and a line starting at 18
    // with length 10, PriorAt gives index 0; its hit lies before the line, so the search steps to
    // index 1, and 20 <= 28 accepts it.
    int i = Hits.PriorAt(LineStart);
    if (i < 0)
        i = 0;
    else if (Hits[i].StartPos() < LineStart)
        ++i;
    return i < Hits.Count() && Hits[i].StartPos() <= LineStart + LineLength ? i : -1;
}

} // namespace

TDocumentMarks::TDocumentMarks(TMDIChild &Window, TMarkerStrip *Strip)
    : FWindow(Window), FStrip(Strip)
{
    TSyntaxMemo &editor = Editor();
    // Handlers already set on the editor are kept and run first. The arguments are passed as plain
    // lvalues and not forwarded, because both handlers receive them and the first must not move
    // them away.
    const auto chain = [](auto &Event, auto Handler) {
        Event = [previous = Event, Handler](auto &&...Args) {
            if (previous)
                previous(Args...);
            Handler(Args...);
        };
    };
    chain(editor.OnTextChanged,
        [this](QObject *, int Pos, int Count, int) { TextChanged(Pos, Count); });
    chain(editor.OnGutterClick,
        [this](QObject *, int Line, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
            const QPoint &) { GutterClick(Line, Button, Shift); });
    chain(editor.OnGetGutterImage,
        [this](QObject *, int Line, std::vector<TCustomGutterObject *> &List) {
            GetGutterImage(Line, List);
        });
    chain(editor.OnAfterLineDraw,
        [this](QObject *, const QRect &Rect, int Line) { AfterLineDraw(Rect, Line); });

    TGutterObjects *objects = editor.Gutter()->Objects();
    const std::pair<int, bool (TDocumentMarks::*)(int)> tests[] = {
        {BookmarkObject, &TDocumentMarks::IsBreakPt},
        {OccurrenceObject, &TDocumentMarks::EstLigneOccurrence},
        {ErrorObject, &TDocumentMarks::EstLigneErreur},
    };
    // A gutter with fewer objects simply goes without the missing marks; SetObjectHint and the
    // destructor make the same check.
    for (const auto &entry : tests)
        if (entry.first < objects->Count())
            objects->Items(entry.first)->OnCheckLine
                = [this, test = entry.second](
                      QObject *, int Line, bool &Show) { Show = (this->*test)(Line); };

    FWindow.OnSyncMap = [this](TMDIChild &) { SyncMap(); };
    SetMapTimer(std::make_unique<TQtMapTimer>(FWindow.TimerMap()));
    if (FStrip) {
        FStrip->OnPick = [this](int Y) { MapClick(Y); };
        FStrip->OnPictureStale = [this] { SyncMap(); };
        // A null image tells the strip that there is nothing to draw yet, as long as the window is
        // not due for synchronizing.
        FStrip->FirstPicture
            = [this](QSize Size) { return FWindow.SynchroAFaire() ? RenderMap(Size) : QImage(); };
        // For texts short enough to be drawn without delay this is the gutter colour, the same
        // ground that StripViewOf gives the finished picture.
        FStrip->StaleColor = [this] {
            const TSyntaxMemo &e = Editor();
            return ColorToQColor(
                e.Lines()->Count() > DeferredLineCount ? e.Color() : e.Gutter()->Color());
        };
    }
}

TDocumentMarks::~TDocumentMarks()
{
    // The editor outlives this object: it must not call back into it.
    TSyntaxMemo &editor = Editor();
    editor.OnTextChanged = nullptr;
    editor.OnGutterClick = nullptr;
    editor.OnGetGutterImage = nullptr;
    editor.OnAfterLineDraw = nullptr;
    TGutterObjects *objects = editor.Gutter()->Objects();
    for (int i : {BookmarkObject, OccurrenceObject, ErrorObject})
        if (i < objects->Count())
            objects->Items(i)->OnCheckLine = nullptr;
    // The strip's handlers capture this object too, so they are cleared along with the editor's.
    if (FStrip) {
        FStrip->OnPick = nullptr;
        FStrip->OnPictureStale = nullptr;
        FStrip->StaleColor = nullptr;
        FStrip->FirstPicture = nullptr;
    }
}

TSyntaxMemo &TDocumentMarks::Editor() const
{
    return *FWindow.Editeur();
}

void TDocumentMarks::Repaint() const
{
    Editor().Invalidate();
}

// --- bookmarks -------------------------------------------------------------------------------

bool TDocumentMarks::IsBreakPt(int Line)
{
    const QList<int> *marks = FWindow.FBreakPoints();
    if (!marks || marks->isEmpty())
        return false;
    const TSyntMemoStrings &lines = *Editor().Lines();
    const int found
        = FirstMarkOnLine(*marks, lines.CaretToStr(QPoint(0, Line)), lines.LineLength(Line));
    if (found < 0)
        return false;
    // The number shown is the position in the list, which is the order in which marks were added
    // and not the order of lines. GotoMarque takes the same number: with marks at 120 and 40, the
    // line holding 40 shows "Marque 2 sur 2."
    SetObjectHint(Editor(), BookmarkObject,
        CountHint(QStringLiteral("marqueSur"), QStringLiteral("Marque $1 sur $2."), found + 1,
            int(marks->size())));
    return true;
}

void TDocumentMarks::ToggleBreakpoint(int Line)
{
    QList<int> *marks = FWindow.FBreakPoints();
    if (!marks)
        return;
    const TSyntMemoStrings &lines = *Editor().Lines();
    const int start = lines.CaretToStr(QPoint(0, Line));
    // The whole line is searched, not just its start, because edits and restored history can leave
    // a mark in the middle of a line. If a line holds several marks, one call removes only one.
    const int found = FirstMarkOnLine(*marks, start, lines.LineLength(Line));
    if (found >= 0)
        marks->removeAt(found);
    else
        marks->append(start);
    Repaint();
}

void TDocumentMarks::RemoveAllBreakpoint()
{
    if (QList<int> *marks = FWindow.FBreakPoints())
        marks->clear();
    Repaint();
}

void TDocumentMarks::GotoMarque(int N)
{
    const QList<int> *marks = FWindow.FBreakPoints();
    const int count = marks ? int(marks->size()) : 0;
    // N counts from 1. A null list counts as empty, so each N is turned away here and marks is not
    // dereferenced below.
    if (N < 1 || N > count) {
        const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("saisirEntre1"),
            QStringLiteral("Veuillez saisir un nombre entre 1 et $1."), QString::number(count));
        if (OnInform)
            OnInform(text);
        else
            QMessageBox::information(&FWindow, QStringLiteral("Korvex"), text);
        return;
    }
    TSyntaxMemo &editor = Editor();
    QPoint caret = editor.StrPosToCaretPos(marks->at(N - 1));
    editor.ExecCommand(int(TEditorCommand::GotoXY), &caret);
    editor.setFocus();
    editor.SetSelLength(0);
}

// --- search hits and error lines ---------------------------------------------------------

bool TDocumentMarks::EstLigneOccurrence(int Line)
{
    const TRangeList<> *hits = Editor().SearchMarks();
    if (!hits || hits->Count() == 0)
        return false;
    const TSyntMemoStrings &lines = *Editor().Lines();
    const int found
        = FirstHitOnLine(*hits, lines.CaretToStr(QPoint(0, Line)), lines.LineLength(Line));
    if (found < 0)
        return false;
    SetObjectHint(Editor(), OccurrenceObject,
        CountHint(QStringLiteral("occurrenceSur"), QStringLiteral("Occurrence $1 sur $2."),
            found + 1, hits->Count()));
    return true;
}

bool TDocumentMarks::EstLigneErreur(int Line)
{
    const QList<int> *marks = FWindow.FErrorCompile();
    if (!marks || marks->isEmpty())
        return false;
    // Unlike a bookmark, an error mark counts only while it sits exactly at the start of a line.
    // CollectStripTicks applies the same test, so gutter and strip agree.
    if (!marks->contains(Editor().Lines()->CaretToStr(QPoint(0, Line))))
        return false;
    const QStringList *output = FWindow.resultCompil();
    SetObjectHint(Editor(), ErrorObject, output ? output->join(QLatin1Char('\n')) : QString());
    return true;
}

// Adds the lines that the tool's output reports for this document to the error list; marks already
// there stay. The last run must have produced output and concern this file, its name compared
// without regard to case.
void TDocumentMarks::ErreurCompileMarque()
{
    QList<int> *marks = FWindow.FErrorCompile();
    const QStringList *output = FWindow.resultCompil();
    const QString &pattern = FWindow.Services().Settings().formatSortieRegExp;
    const TToolRun run = OnGetToolRun ? OnGetToolRun() : TToolRun();
    if (!marks || !output || pattern.isEmpty() || run.OutputLines < 1
        || run.FileName.toLower() != FWindow.nomfic().toLower()) {
        Repaint();
        return;
    }
    // join puts breaks only between lines. The added one ends the last line like the others, so a
    // pattern that expects a line break can match there too: "a" and "b" become "a\nb\n".
    QString text = output->join(QLatin1Char('\n'));
    if (!output->isEmpty())
        text += QLatin1Char('\n');
    QString error;
    bool limitHit = false;
    const std::optional<QList<int>> found
        = ErrorLineIndexes(pattern, text, TPatternLimits(), &error, &limitHit);
    // An empty result means the pattern was refused, and nothing is marked. Reaching the limit is
    // different: the lines found up to then are still marked.
    if (!found)
        qWarning(
            "Error pattern \"%s\" refused: %s", qUtf8Printable(pattern), qUtf8Printable(error));
    else if (limitHit)
        qWarning("Error pattern \"%s\" reached its match limit: later lines are not marked",
            qUtf8Printable(pattern));
    const TSyntMemoStrings &lines = *Editor().Lines();
    // Line indexes become offsets at once, so that TextChanged can move them along with the text.
    for (int line : found.value_or(QList<int>()))
        marks->append(lines.CaretToStr(QPoint(0, line)));
    Repaint();
}

// Must see each change of the text: one missed edit would leave the marks behind it pointing at
// the wrong characters. Search hits are not shifted here, since they are read from the editor
// itself.
void TDocumentMarks::TextChanged(int Pos, int Count)
{
    if (QList<int> *marks = FWindow.FBreakPoints())
        ShiftMarkPositions(*marks, Pos, Count);
    if (QList<int> *marks = FWindow.FErrorCompile())
        ShiftMarkPositions(*marks, Pos, Count);
}

// --- gutter ----------------------------------------------------------------------------------

void TDocumentMarks::GutterClick(int Line, Qt::MouseButton Button, Qt::KeyboardModifiers Shift)
{
    if (Button != Qt::LeftButton)
        return;
    TSyntaxMemo &editor = Editor();
    // With Shift the click selects the line and leaves the bookmarks alone; without it the click
    // toggles a bookmark and the gutter is told not to move the caret.
    if (Shift & Qt::ShiftModifier) {
        editor.Gutter()->SetMouseMoveCaret(true);
        // Captures a QPointer and the line number rather than this, since the queued call may run
        // after the editor is gone.
        const auto selectLine = [Editor = QPointer<TSyntaxMemo>(&editor), Line] {
            if (!Editor)
                return;
            const TSyntMemoStrings &lines = *Editor->Lines();
            Editor->SetSelection(lines.CaretToStr(QPoint(0, Line)), lines.LineSpace(Line));
        };
        selectLine();
        // The press goes on into the editor's own caret move from the gutter, which would drop
        // the selection: the line is selected again once the press is over.
        QMetaObject::invokeMethod(&editor, selectLine, Qt::QueuedConnection);
        return;
    }
    editor.Gutter()->SetMouseMoveCaret(false);
    ToggleBreakpoint(Line);
    // Bookmarks are drawn on the strip as well, so it has to follow the change.
    FWindow.SyncMap();
}

// Adds at most one image to a line. The line where the selection ends gets the offer to start,
// even if a synchronized range ends there too; other lines can still show the image that removes a
// range.
void TDocumentMarks::GetGutterImage(int Line, std::vector<TCustomGutterObject *> &List)
{
    TSyntaxMemo &editor = Editor();
    const auto add = [&](int Image, const QString &Hint) {
        TCustomGutterObject *object = TCustomGutterObject::CreateObj(Line, Image);
        object->SetHint(Hint);
        object->OnClick = [this](QObject *, int ClickLine, Qt::KeyboardModifiers) {
            SyncEditGutterClick(ClickLine);
        };
        List.push_back(object);
    };
    if (editor.SelLength() > 0) {
        if (editor.StrPosToCaretPos(editor.SelStart() + editor.SelLength()).y() == Line) {
            add(SyncEditOnImage,
                UiText(QStringLiteral("Libelles"), QStringLiteral("activerRemplacementAuto"),
                    QStringLiteral("Activer le remplacement automatique")));
            return;
        }
    }
    if (editor.SyncEditing() && editor.SyncEditing()->RangeEndAtLine(Line) >= 0)
        add(SyncEditOffImage,
            UiText(QStringLiteral("Libelles"), QStringLiteral("desactiverRemplacementAuto"),
                QStringLiteral("Désactiver le remplacement automatique")));
}

// Looks at the selection again instead of at which image was clicked. With a selection, that
// selection is added and Line plays no part; without one, the range ending on Line is removed, if
// there is one.
void TDocumentMarks::SyncEditGutterClick(int Line)
{
    TSyntaxMemo &editor = Editor();
    TSyntSyncEdit *sync = editor.SyncEditing();
    if (!sync)
        return;
    if (editor.SelLength() == 0) {
        const int range = sync->RangeEndAtLine(Line);
        if (range >= 0)
            sync->Delete(range);
    } else {
        sync->AddCurSelection();
    }
    Repaint();
}

// Runs for each drawn line and draws only that line's piece of the vertical rules.
void TDocumentMarks::AfterLineDraw(const QRect &Rect, int)
{
    TSyntaxMemo &editor = Editor();
    TCanvas *canvas = editor.Canvas();
    if (!canvas)
        return;
    const int charWidth = editor.DefTextExt().width();
    const auto line = [&](int Column) {
        const int x = Rect.left() + Column * charWidth;
        canvas->MoveTo(x, Rect.top());
        canvas->LineTo(x, Rect.bottom() + 1);
    };
    if (const QList<int> *columns = FWindow.FColMarkers(); columns && !columns->isEmpty()) {
        canvas->SetPenColor(ColumnMarkerColor);
        canvas->SetPenStyle(TPen::psSolid);
        canvas->SetPenWidth(1);
        for (int column : *columns)
            if (column > 0)
                line(column);
    }
    const QString lexer = OnGetLexerPanel ? OnGetLexerPanel() : QString();
    if (lexer.toLower() == QLatin1String("cobol")) {
        canvas->SetPenColor(editor.RightMarginColor());
        canvas->SetPenStyle(TPen::psDot);
        canvas->SetPenWidth(1);
        line(CobolLeftMargin);
        line(CobolRightMargin);
    } else if (editor.RightMargin() != FWindow.Services().Settings().margePosition) {
        // Compared first because this is reached while lines are being drawn; the margin is set
        // only when the setting has changed. COBOL text takes the other branch and keeps the
        // editor's margin as it is.
        editor.SetRightMargin(FWindow.Services().Settings().margePosition);
    }
}

// --- the strip -------------------------------------------------------------------------------

void TDocumentMarks::SetMapTimer(std::unique_ptr<IMapTimer> Timer)
{
    // Replacing the timer destroys the one held before, which cuts its connection. Null is
    // allowed: SyncMap then refreshes without delay, whatever the length of the text.
    FTimer = std::move(Timer);
    if (FTimer)
        FTimer->OnTick = [this] { TimerMapTimer(); };
}

// Texts of up to DeferredLineCount lines refresh at once; longer ones wait for the timer, because
// collecting the ticks visits every line.
void TDocumentMarks::SyncMap()
{
    if (!FWindow.SynchroAFaire())
        return;
    if (Editor().Lines()->Count() > DeferredLineCount && FTimer) {
        // A running delay is not restarted: a burst of changes gives one refresh.
        if (!FTimer->IsActive())
            FTimer->Start();
        return;
    }
    UpdateMap();
}

void TDocumentMarks::TimerMapTimer()
{
    // Stopping first makes a repeating timer act once per request, and lets the next SyncMap see
    // it as inactive and start it again.
    if (FTimer)
        FTimer->Stop();
    UpdateMap();
}

void TDocumentMarks::UpdateMap()
{
    // Counts each request, including those that lead to no drawing because the strip is missing,
    // hidden or already has one queued.
    ++FMapRequests;
    if (!FStrip || !FStrip->isVisible() || FDrawQueued)
        return;
    // Drawn once the pending events ran, from the state of that moment; requests meanwhile
    // share it.
    FDrawQueued = true;
    QMetaObject::invokeMethod(
        FStrip,
        [this] {
            // Lowered before rendering, so that a request arriving during the drawing queues a new
            // one instead of being dropped.
            FDrawQueued = false;
            FStrip->SetPicture(RenderMap(FStrip->size()));
        },
        Qt::QueuedConnection);
}

// Gives at most one tick per line, in ascending line order. A line with a mark shows the mark's
// colour; an unmarked one shows its edit state.
std::vector<TStripTick> CollectStripTicks(TCustomSyntaxMemo &Editor, const QList<int> *Bookmarks,
    const QList<int> *Errors, const TStripColors &Colors)
{
    const TSyntMemoStrings &lines = *Editor.Lines();
    const int count = lines.Count();
    // Per line, the strongest mark: 1 search hit, 2 error line, 3 bookmark.
    std::vector<uint8_t> kind(size_t(std::max(count, 0)), 0);
    // Only a stronger kind overwrites, so the order of the loops below does not matter: a line
    // with a hit (1) and a bookmark (3) ends as 3. Lines outside the text are ignored.
    const auto put = [&](int Line, uint8_t Kind) {
        if (Line >= 0 && Line < count && kind[size_t(Line)] < Kind)
            kind[size_t(Line)] = Kind;
    };
    if (const TRangeList<> *hits = Editor.SearchMarks())
        for (int i = 0; i < hits->Count(); ++i)
            put(LineOfMark(lines, (*hits)[i].StartPos()), 1);
    if (Errors)
        for (int offset : *Errors) {
            const int line = LineOfMark(lines, offset);
            if (line >= 0 && lines.CaretToStr(QPoint(0, line)) == offset)
                put(line, 2);
        }
    if (Bookmarks)
        for (int offset : *Bookmarks)
            put(LineOfMark(lines, offset), 3);

    const TLineStateDisplay &states = *Editor.LineStateDisplay();
    const TColor byKind[] = {clNone, Colors.Occurrence, Colors.Error, Colors.Bookmark};
    // Indexed by the value of GetLineState, so the order here has to match that enumeration and
    // its values must stay below 4.
    const TColor byState[]
        = {clNone, states.ModifiedColor(), states.NewColor(), states.SavedColor()};
    // Converted once here, since the loop below may run over a very long text.
    QColor qtByKind[4], qtByState[4];
    for (int i = 0; i < 4; ++i) {
        qtByKind[i] = ColorToQColor(byKind[i]);
        qtByState[i] = ColorToQColor(byState[i]);
    }
    std::vector<TStripTick> ticks;
    for (int i = 0; i < count; ++i) {
        const uint8_t k = kind[size_t(i)];
        const uint8_t state = k ? 0 : uint8_t(lines.GetLineState(i));
        // clNone means that the kind is not shown. A marked line whose colour is clNone gets no
        // tick at all; it does not fall back to its edit state.
        if (k ? byKind[k] == clNone : byState[state] == clNone)
            continue;
        ticks.push_back({i, k ? qtByKind[k] : qtByState[state]});
    }
    return ticks;
}

TStripView StripViewOf(TCustomSyntaxMemo &Editor)
{
    TStripView view;
    view.Count = Editor.Lines()->Count();
    view.Ground = ColorToQColor(Editor.Gutter()->Color());
    if (view.Count > 0) {
        view.TopLine = Editor.TopLine();
        view.LastLine = Editor.MouseToCaret(0, Editor.viewport()->height() - 1).y() + 1;
    }
    return view;
}

std::vector<TStripTick> TDocumentMarks::MapTicks()
{
    const TDocumentSettings &settings = FWindow.Services().Settings();
    // The colours are matched by position: bookmark, search hit, error.
    return CollectStripTicks(Editor(), FWindow.FBreakPoints(), FWindow.FErrorCompile(),
        {settings.couleurMarque, settings.couleurRecherche, settings.couleurErreur});
}

QImage TDocumentMarks::RenderMap(QSize Size)
{
    // A new QImage has undefined pixels, so PaintMarkerStrip has to cover the whole area, also for
    // an empty text, which gets no ticks.
    QImage image(Size, QImage::Format_RGB32);
    const TStripView view = StripViewOf(Editor());
    PaintMarkerStrip(image, view, view.Count > 0 ? MapTicks() : std::vector<TStripTick>());
    return image;
}

void TDocumentMarks::MapClick(int Y)
{
    TSyntaxMemo &editor = Editor();
    const int count = editor.Lines()->Count();
    if (!FStrip || count == 0)
        return;
    const int line = StripLineAt(Y, FStrip->height(), count);
    // At least 1, because the next line divides by it.
    const int lineHeight = std::max(editor.DefLineHeight(), 1);
    editor.SetTopLine(std::max(0, line - (editor.viewport()->height() / lineHeight) / 3));
    editor.SetCaretPos(QPoint(0, line));
    // Called directly rather than through SyncMap, so the strip follows a click without the
    // timer's delay even in a long text.
    UpdateMap();
}
