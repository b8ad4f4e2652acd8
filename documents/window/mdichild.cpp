/*
 * Runs one document window: a text page with the main editor and two split views, a hex page, and
 * a bottom bar with the path, the piece buttons and the page tabs. The constructor builds the
 * widgets first and hooks up marks and handlers last; the destructor lets go of them and detaches
 * the editors before the text source is freed. MAJ passes the settings on to the editors, and
 * FormActivate points the main window's shared popups and panels at this window's editor. Requests
 * to the main window go through FServices.
 */
#include "documents/window/mdichild.h"

#include "documents/filewatcher.h"
#include "documents/hex/hexeditor.h"
#include "documents/history/editinghistory.h"
#include "documents/marks/documentmarks.h"
#include "documents/marks/markerstrip.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/pages.h"
#include "documents/window/settingsapply.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/services/autoreplace/autoreplace.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/popups/templatepopup.h"
#include "engine/services/search/finddialogs.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

namespace {

// The split views show the document's text and never change it, whatever the read-only flag of
// the text source they share with the main editor says.
class TSplitView : public TSyntaxMemo
{
public:
    using TSyntaxMemo::TSyntaxMemo;

protected:
    bool CanInsertText(int) override { return false; }
    bool CanDeleteText(int, int) override { return false; }
};

constexpr TColor SplitterColor = MakeColor(16448250);

QString SplitterStyle()
{
    return QStringLiteral("QSplitter::handle { background: %1; }")
        .arg(ColorToQColor(SplitterColor).name());
}

TFont EditorFont(const QString &Name, bool FixedPitch)
{
    TFont font;
    font.SetName(Name);
    font.SetHeight(-13);
    // Without FixedPitch the pitch keeps the font's default.
    if (FixedPitch)
        font.SetPitch(TFont::fpFixed);
    return font;
}

} // namespace

// Services is kept by reference and must outlive the window, since the destructor still reads its
// settings.
TMDIChild::TMDIChild(IMainWindowServices &Services, QWidget *Parent)
    : QWidget(Parent), FServices(Services)
{
    setWindowTitle(QStringLiteral("Korvex"));
    // Closing the window deletes it, so a pointer to it must not be used after a close that was
    // accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(812, 583);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FPager = new QStackedWidget(this);
    FTextPage = new QWidget(FPager);
    FHexPage = new QWidget(FPager);
    FPager->addWidget(FTextPage);
    FPager->addWidget(FHexPage);
    layout->addWidget(FPager, 1);
    // The build order matters: BuildBottomBar creates the FPanel1 added to the layout below, and
    // SetupSpellChecker needs the editor that BuildTextPage creates.
    BuildTextPage();
    BuildHexPage();
    BuildBottomBar();
    layout->addWidget(FPanel1);

    // The three timers only get their intervals here; none of them is started at this point.
    FTimerACHint = new QTimer(this);
    FTimerACHint->setInterval(5000);
    FTimerMap = new QTimer(this);
    FTimerMap->setInterval(500);
    FThLog = new QTimer(this);
    FThLog->setInterval(1000);
    connect(FThLog, &QTimer::timeout, this, &TMDIChild::LogTick);
    SetupSpellChecker();

    // Creation proper: the watcher off, the text page shown, the piece buttons by the settings.
    FCreation = true;
    selColTemp = false;
    FChargeHistorique = false;
    FNotif = new TZuFileNotificationSimple(this);
    // The watcher stays stopped while the window is being set up; its timer will tick once a
    // second when started.
    FNotif->Timer()->stop();
    FNotif->Timer()->setInterval(1000);
    FNotif->OnChanged = [this](QObject *) { NotifFichierModifie(); };
    FResultCompil = std::make_unique<QStringList>();
    fSynchroAFaire = true;
    FPager->setCurrentIndex(0);
    FTabSet->setCurrentIndex(0);
    fTypeSelection = TCustomSyntaxMemo::msNormal;
    // The piece buttons show only when the settings cut files into pieces, that is when nbDecoupe
    // is above zero.
    FPnlVolumineux->setVisible(FServices.Settings().nbDecoupe > 0);
    ConnectPages();
    // The cast holds because BuildTextPage creates FPanelMap as a TMarkerStrip; giving it another
    // type there would break this line.
    FMarks = std::make_unique<TDocumentMarks>(*this, static_cast<TMarkerStrip *>(FPanelMap));
    // The callback captures nothing and works on the window passed to it.
    OnSaveHistory = [](TMDIChild &Window) {
        SauverHistorique(Window, TEditingHistory(TEditingHistory::DefaultFolder()));
    };
    // Created last, when the editors, the bar and the marks it can reach through the window
    // already exist.
    FEditorHandlers = std::make_unique<TEditorHandlers>(*this);
}

TMDIChild::~TMDIChild()
{
    // The handlers were built on a reference to this window, so they go first, while its editors
    // and text source still exist. The child widgets themselves are deleted later, by the QWidget
    // base destructor.
    FEditorHandlers.reset();
    if (FServices.Settings().notifierModif)
        StopNotif();
    FMarks.reset();
    // Unbinding the text source below changes the editors' text: no handler hears it any more.
    FEditeur->OnChange = nullptr;
    FEditeurHexa->OnChange = nullptr;
    OnSyncMap = nullptr;
    OnTitleChanged = nullptr;
    OnSaveHistory = nullptr;
    // Everything bound to the text source lets go of it before it goes.
    FSpellChecker.reset();
    // The views are raw pointers to child widgets that outlive this body, so each must drop the
    // text source before FTextSource.reset() frees it.
    FSyntaxMemo1->SetTextSource(nullptr);
    FSyntaxMemo2->SetTextSource(nullptr);
    FEditeur->SetTextSource(nullptr);
    FTextSource.reset();
}

// Fills FPanel1 from left to right: the path field, which takes the spare width, then the piece
// buttons and the page tabs, both of fixed width.
void TMDIChild::BuildBottomBar()
{
    FPanel1 = new QWidget(this);
    FPanel1->setFixedHeight(20);
    auto *bar = new QHBoxLayout(FPanel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    FNomFicEdit = new QLineEdit(FPanel1);
    FNomFicEdit->setReadOnly(true);
    FNomFicEdit->setFrame(false);
    QPalette palette = FNomFicEdit->palette();
    // Painting the field's base in the button colour makes the read-only path look like part of
    // the bar.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    FNomFicEdit->setPalette(palette);
    // The custom policy replaces the line edit's built-in menu with FPopupMenu1, which offers only
    // copy and select all.
    FNomFicEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sends the field's mouse events through eventFilter, where clicks open the file's folder.
    FNomFicEdit->installEventFilter(this);
    bar->addWidget(FNomFicEdit, 1);

    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->addAction(
        UiText(QStringLiteral("Menus"), QStringLiteral("copier"), QStringLiteral("&Copier")), this,
        [this] { QApplication::clipboard()->setText(FNomFicEdit->selectedText()); });
    FPopupMenu1->addAction(UiText(QStringLiteral("Menus"), QStringLiteral("toutSelectionner"),
                               QStringLiteral("Tout sélectionner")),
        FNomFicEdit, &QLineEdit::selectAll);
    connect(FNomFicEdit, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &P) { FPopupMenu1->popup(FNomFicEdit->mapToGlobal(P)); });

    FPnlVolumineux = new QWidget(FPanel1);
    FPnlVolumineux->setFixedWidth(63);
    // The buttons are placed by hand, without a layout: 19 pixels wide at 3, 22 and 41, they end
    // at 60 inside the 63 pixel panel.
    const auto button = [this](const QString &Caption, int X) {
        auto *b = new QToolButton(FPnlVolumineux);
        b->setText(Caption);
        b->setGeometry(X, 0, 19, 19);
        return b;
    };
    FButton1 = button(QStringLiteral("<"), 3);
    FButton2 = button(QStringLiteral("="), 22);
    FButton3 = button(QStringLiteral(">"), 41);
    connect(FButton1, &QToolButton::clicked, this, &TMDIChild::Button1Click);
    connect(FButton2, &QToolButton::clicked, this, &TMDIChild::Button2Click);
    connect(FButton3, &QToolButton::clicked, this, &TMDIChild::Button3Click);
    // Hidden until the constructor decides from nbDecoupe.
    FPnlVolumineux->hide();
    bar->addWidget(FPnlVolumineux);

    FTabSet = new QTabBar(FPanel1);
    FTabSet->setShape(QTabBar::RoundedSouth);
    FTabSet->setTabsClosable(false);
    FTabSet->setDrawBase(false);
    FTabSet->setExpanding(false);
    // The tab order must match the page order in FPager, text 0 and hex 1; FocusEditor relies on
    // index 1 being the hex page.
    FTabSet->addTab(
        UiText(QStringLiteral("Libelles"), QStringLiteral("texte"), QStringLiteral("Texte")));
    FTabSet->addTab(
        UiText(QStringLiteral("Libelles"), QStringLiteral("hexa"), QStringLiteral("Hexa")));
    FTabSet->setFixedSize(125, 16);
    // tabBarClicked answers the mouse only, so the constructor's setCurrentIndex(0) does not call
    // the handler. It also fires on the tab already current, and with -1 for a click beside the
    // tabs.
    connect(FTabSet, &QTabBar::tabBarClicked, this, &TMDIChild::AdvOfficeTabSet1Click);
    bar->addWidget(FTabSet, 0, Qt::AlignBottom);
}

void TMDIChild::BuildTextPage()
{
    // The upper view spans the page above the splitter; below it the left view, the editor and
    // the marker strip on the right.
    auto *layout = new QVBoxLayout(FTextPage);
    layout->setContentsMargins(0, 0, 0, 0);
    FSplitter1 = new QSplitter(Qt::Vertical, FTextPage);
    FSplitter1->setHandleWidth(5);
    FSplitter1->setOpaqueResize(true);
    FSplitter1->setChildrenCollapsible(true);
    FSplitter1->setStyleSheet(SplitterStyle());
    layout->addWidget(FSplitter1);

    FSyntaxMemo1 = new TSplitView(FSplitter1);
    auto *lower = new QWidget(FSplitter1);
    auto *row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FAdvSplitter1 = new QSplitter(Qt::Horizontal, lower);
    FAdvSplitter1->setHandleWidth(5);
    FAdvSplitter1->setOpaqueResize(true);
    FAdvSplitter1->setChildrenCollapsible(true);
    FAdvSplitter1->setStyleSheet(SplitterStyle());
    FSyntaxMemo2 = new TSplitView(FAdvSplitter1);
    FEditeur = new TSyntaxMemo(FAdvSplitter1);
    FEditeur->setObjectName(QStringLiteral("Editeur"));
    FSyntaxMemo1->setObjectName(QStringLiteral("SyntaxMemo1"));
    FSyntaxMemo2->setObjectName(QStringLiteral("SyntaxMemo2"));
    row->addWidget(FAdvSplitter1, 1);
    FPanelMap = new TMarkerStrip(lower);
    row->addWidget(FPanelMap);

    // The order sets the splitter indices used below: the upper view is 0 and the lower part is 1.
    // In FAdvSplitter1 the left view is likewise 0 and the editor 1, by order of creation.
    FSplitter1->addWidget(FSyntaxMemo1);
    FSplitter1->addWidget(lower);
    // Only index 1 stretches, so extra room goes to the part with the editor and an open view
    // keeps its size.
    FSplitter1->setStretchFactor(1, 1);
    FAdvSplitter1->setStretchFactor(1, 1);
    // Both views closed: size 0, detached.
    FSplitter1->setSizes({0, 1});
    FAdvSplitter1->setSizes({0, 1});
    connect(FSplitter1, &QSplitter::splitterMoved, this, &TMDIChild::Splitter1Moved);
    connect(FAdvSplitter1, &QSplitter::splitterMoved, this, &TMDIChild::AdvSplitter1Moved);

    // The window owns the text source. Only the main editor is attached to it here; the split
    // views stay without text while they are closed.
    FTextSource = std::make_unique<TecEmbeddedObjects>();
    SetupEditor(*FEditeur, false);
    SetupEditor(*FSyntaxMemo1, true);
    SetupEditor(*FSyntaxMemo2, true);
    FSyntaxMemo1->SetScrollBars(TCustomSyntaxMemo::ssVertical);
    FSyntaxMemo2->SetScrollBars(TCustomSyntaxMemo::ssHorizontal);
    FEditeur->SetTextSource(FTextSource.get());
    FTextSource->SetControlSite(FEditeur);
    FEditeur->OnChange = [this](QObject *) { EditeurChange(); };
    // Without a menu from the main window the editor keeps its own context menu policy. The lambda
    // stores the menu pointer, so the menu must live as long as this connection.
    if (QMenu *menu = FServices.EditorPopupMenu()) {
        FEditeur->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(FEditeur, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &P) { menu->popup(FEditeur->mapToGlobal(P)); });
    }
}

// Gives an editor its fixed look and behaviour before MAJ applies the user's settings. Call it
// once per memo: the gutter bands and objects are appended, so a second call would double them.
void TMDIChild::SetupEditor(TSyntaxMemo &Memo, bool SplitView)
{
    Memo.SetFont(EditorFont(
        SplitView ? QStringLiteral("Courier New") : QStringLiteral("Consolas"), !SplitView));
    Memo.TabList()->SetAsString(QStringLiteral("4"));
    Memo.NonPrinted()->SetColor(MakeColor(SplitView ? 9221525 : 7907715));
    Memo.NonPrinted()->SetTabChar(QLatin1Char('>'));
    Memo.LineNumbers()->SetBand(1);
    Memo.LineNumbers()->SetAutoSize(true);

    TGutter *gutter = Memo.Gutter();
    gutter->SetWidth(31);
    // The widths add up to the gutter's 31. The position in this array is the band number used
    // elsewhere in this method: bookmarks in 0, line numbers in 1, line states in 2 and the expand
    // buttons in 3.
    const int bandWidths[] = {10, 8, 3, 10};
    for (int width : bandWidths) {
        TGutterBand *band = gutter->Bands()->Add();
        band->SetWidth(width);
        band->SetColor(clMenuBar);
    }
    if (SplitView) {
        TGutterBand *last = gutter->Bands()->Items(3);
        last->SetColor(MakeColor(14215660));
        last->SetGradient(true);
        last->SetGradientRight(MakeColor(15000804));
    }
    gutter->SetExpBtnBand(3);
    gutter->SetAutoSize(true);
    // The pen is changed in a local variable and must be handed back through the setter; the same
    // goes for the search mark font below.
    TPen collapsePen = gutter->CollapsePen();
    collapsePen.SetColor(MakeColor(9474192));
    gutter->SetCollapsePen(collapsePen);

    // Gutter objects by index: line break, bookmark, search mark, error line (split views: the
    // first two).
    struct TObjectLook
    {
        // A row takes effect through its index, so the order of the table must not change. A Band
        // of -1 or a colour of clNone means the setter is skipped and the object keeps its
        // default.
        int Image;
        int Band;
        TColor Fore;
        TColor Back;
    };
    const TObjectLook looks[] = {
        {95, -1, clNone, clNone},
        {31, 0, clWhite, MakeColor(16744576)},
        {16, -1, clNone, clNone},
        {164, -1, clNone, MakeColor(11053311)},
    };
    // Split views take only the first two rows, as they show no search marks or error lines in the
    // gutter.
    const int objectCount = SplitView ? 2 : 4;
    for (int i = 0; i < objectCount; ++i) {
        TGutterObject *object = gutter->Objects()->Add();
        object->SetImageIndex(looks[i].Image);
        if (looks[i].Band >= 0)
            object->SetBand(looks[i].Band);
        if (looks[i].Fore != clNone)
            object->SetForeColor(looks[i].Fore);
        if (looks[i].Back != clNone)
            object->SetBgColor(looks[i].Back);
        if (i == 0)
            object->SetHint(QStringLiteral("Fin de ligne"));
    }

    Memo.LineStateDisplay()->SetBand(2);
    Memo.LineStateDisplay()->SetNewColor(clLime);
    Memo.LineStateDisplay()->SetSavedColor(clNone);
    Memo.HintProps()->SetDelayBefore(750);
    Memo.HintProps()->SetCollapsedLines(10);
    Memo.HintProps()->SetFont(EditorFont(QStringLiteral("Courier New"), false));

    TDefaultStyles *styles = Memo.DefaultStyles();
    styles->CurrentLine()->SetBgColor(MakeColor(10813439));
    styles->CurrentLine()->SetEnabled(false);
    TFont markFont = styles->SearchMark()->Font();
    markFont.SetColor(clBlack);
    styles->SearchMark()->SetFont(markFont);
    styles->SearchMark()->SetBgColor(MakeColor(16763822));
    Memo.HorzRuler()->SetVisible(true);
    Memo.SetDragTypeOLE(true);
    Memo.SetMonoFontMode(TCustomSyntaxMemo::mfFixed);
    Memo.SetCollapseStyle(
        SplitView ? TCustomSyntaxMemo::csLineSeparator : TCustomSyntaxMemo::csEndEllipsis);
    Memo.SetSelectModeDefault(SplitView ? TCustomSyntaxMemo::msNone : TCustomSyntaxMemo::msNormal);
    using S = TCustomSyntaxMemo;
    // These flags choose what is kept in the editor's saved state; markers are added for the main
    // editor alone.
    S::TSaveStateOptions state = S::ssoAutoSave | S::ssoAutoLoad | S::ssoCaretPos | S::ssoSelection
        | S::ssoWordWrap | S::ssoScrollPos | S::ssoBookmarks;
    if (!SplitView)
        state |= S::ssoMarkers;
    Memo.SetSaveState(state);

    // Options common to all three editors; the branches below add what differs between a split
    // view and the main editor.
    S::TSyntaxMemoOptions options = S::soOverwriteBlocks | S::soEnableBlockSel | S::soHideDynamic
        | S::soAutoIndentMode | S::soBackUnindent | S::soFixedLineHeight | S::soDragText
        | S::soFloatMarkers | S::soUndoAfterSave | S::soAlwaysShowCaret;
    if (SplitView)
        options |= S::soBreakOnRightMargin;
    else
        options |= S::soHideSelection | S::soGroupUndo | S::soKeepTrailingBlanks
            | S::soVariableHorzScrollBar;
    Memo.SetOptions(options);
    Memo.SetOptionsEx(S::soSmartPaste | S::soKeepSearchMarks | S::soCorrectNonPrinted
        | S::soRightClickMoveCaret | S::eoShowCaretWhenUnfocused);
    if (SplitView) {
        Memo.SetReadOnly(true);
        Memo.SetFlatScrollBars(true);
    } else {
        Memo.SetScrollBars(S::ssBoth);
    }
}

void TMDIChild::BuildHexPage()
{
    auto *layout = new QVBoxLayout(FHexPage);
    layout->setContentsMargins(0, 0, 0, 0);
    FEditeurHexa = new TKHexEditor(FHexPage);
    FEditeurHexa->setObjectName(QStringLiteral("editeurHexa"));
    FEditeurHexa->SetLineSize(24);
    FEditeurHexa->SetDigitGrouping(1);
    // The font is read, renamed and set again, so its other attributes stay as the hex editor had
    // them.
    TFont font = FEditeurHexa->Font();
    font.SetName(QStringLiteral("Consolas"));
    FEditeurHexa->SetFont(font);
    FEditeurHexa->SetOptions(eoGroupUndo | eoUndoAfterSave);
    FEditeurHexa->Colors().SetAddressBkGnd(MakeColor(15590880));
    FEditeurHexa->Colors().SetDigitTextEven(MakeColor(12615680));
    FEditeurHexa->Colors().SetDigitTextOdd(MakeColor(16744576));
    FEditeurHexa->Colors().SetTextBkgnd(MakeColor(13761761));
    layout->addWidget(FEditeurHexa);
}

// Needs FEditeur to exist. The checker starts inactive, and MAJ later hands it to the settings
// together with the state of the spell-check command.
void TMDIChild::SetupSpellChecker()
{
    FSpellChecker = std::make_unique<TecSpellChecker>();
    FSpellChecker->SetEditor(FEditeur);
    FSpellChecker->SetDictionary(FServices.ecDictionary());
    FSpellChecker->SetActive(false);
}

// Starts all three lists empty. Calling it again frees the former lists, so pointers taken from
// them earlier become invalid.
void TMDIChild::CreateLists()
{
    FBreakPointsList = std::make_unique<QList<int>>();
    FErrorCompileList = std::make_unique<QList<int>>();
    FColMarkersList = std::make_unique<QList<int>>();
}

void TMDIChild::Setnomfic(const QString &Value)
{
    // A new name makes the cached comparable path stale. Setting the same name again keeps the
    // cache and saves a file system lookup.
    if (Value != fNomFic)
        fNomFicResolved = false;
    fNomFic = Value;
    FNomFicEdit->setText(Value);
}

void TMDIChild::Settitre(const QString &Value)
{
    fTitre = Value;
    TitleChanged();
}

void TMDIChild::Setmodifie(bool Value)
{
    fModifie = Value;
    // Image 90 marks a modified document and -1 removes the image. The tab is updated on each
    // call, even when the value is unchanged.
    FServices.SetDocumentTabImage(*this, Value ? 90 : -1);
}

void TMDIChild::TitleChanged()
{
    // The leading blank is for display only; PathEditOpenFolder trims it before using the text as
    // a path.
    FNomFicEdit->setText(QLatin1Char(' ') + fNomFic);
    if (OnTitleChanged)
        OnTitleChanged(*this);
}

namespace {

// Shared by all document windows. Relaxed ordering is enough because it is a plain count that
// guards no other data.
std::atomic<qint64> PathsResolvedCount {0};

} // namespace

// Gives one spelling per file so that paths can be compared as strings. An existing file yields
// its canonical path with links resolved; for a missing one Qt returns an empty string, and the
// cleaned absolute path stands in, so "/a/b/../c.txt" becomes "/a/c.txt". An empty path returns
// early and is not counted.
QString TMDIChild::ComparablePath(const QString &Path)
{
    if (Path.isEmpty())
        return QString();
    PathsResolvedCount.fetch_add(1, std::memory_order_relaxed);
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

qint64 TMDIChild::PathsResolved()
{
    return PathsResolvedCount.load(std::memory_order_relaxed);
}

// Resolves Path on each call. To test one path against many windows, resolve it once with
// ComparablePath and use IsTheComparableFile.
bool TMDIChild::IsTheFile(const QString &Path) const
{
    return IsTheComparableFile(ComparablePath(Path));
}

bool TMDIChild::IsTheComparableFile(const QString &Comparable) const
{
    // Without this a document that has no name could match an empty path.
    if (fNomFic.isEmpty() || Comparable.isEmpty())
        return false;
    // Kept once the file exists: opening the N-th document then resolves no other's path.
    if (!fNomFicResolved) {
        fNomFicComparable = ComparablePath(fNomFic);
        // While the file is missing the flag stays false and the path is resolved again on the
        // next call, since its canonical form may differ once the file is created.
        fNomFicResolved = QFileInfo::exists(fNomFicComparable);
    }
    return fNomFicComparable == Comparable;
}

// Selects the syntax range nearest to the caret. Nothing happens when the caret is outside the
// lines, folding is disabled, or there is no analysis or range.
void TMDIChild::SelectionnerBloc()
{
    const int line = FEditeur->CaretPos().y();
    if (line < 0 || line >= FEditeur->Lines()->Count() || FEditeur->DisableFolding())
        return;
    TClientSyntAnalyzer *analysis = FEditeur->SyntObj();
    if (!analysis)
        return;
    const TTextRange *range = analysis->NearestRangeAtPos(FEditeur->CaretStrPos());
    if (!range)
        return;
    const QPoint bounds = analysis->GetRangeBound(range);
    // The bounds are start and end offsets while SetSelection takes a start and a length: bounds
    // 120 and 150 select 30 characters from 120.
    FEditeur->SetSelection(bounds.x(), bounds.y() - bounds.x());
}

// Finds all whole-word matches of Text in the entire document without moving the focus, then
// refreshes the map if its panel is visible.
void TMDIChild::Recherche(const QString &Text)
{
    {
        // The inner block destroys the temporary dialog before the map is brought up to date.
        TSyntFindDialog finder;
        finder.SetControl(FEditeur);
        finder.SetFocusOnFound(false);
        finder.SetNoSearchMsg(QString());
        finder.SetFlags(TSearchOptions(ftWholeWordOnly) | ftEntireScope);
        finder.SetFindText(Text);
        finder.FindAll();
    }
    if (FServices.MapPanelVisible()) {
        SyncMap();
        FServices.SyncMapData();
    }
}

void TMDIChild::SyncMap()
{
    // Does nothing while synchronising is switched off or nobody listens; the destructor clears
    // OnSyncMap for that reason.
    if (fSynchroAFaire && OnSyncMap)
        OnSyncMap(*this);
}

// Gathers the parts of this window that the settings act on and applies them in one go. The struct
// only borrows the pointers; ownership stays with the window and the main window.
void TMDIChild::MAJ()
{
    TDocumentSettingsTargets targets;
    targets.Editeur = FEditeur;
    targets.SyntaxMemo1 = FSyntaxMemo1;
    targets.SyntaxMemo2 = FSyntaxMemo2;
    targets.Splitter1 = FSplitter1;
    targets.AdvSplitter1 = FAdvSplitter1;
    targets.timerACHint = FTimerACHint;
    targets.ecSpellChecker1 = FSpellChecker.get();
    targets.PanelMap = FPanelMap;
    targets.pnlVolumineux = FPnlVolumineux;
    targets.Watcher = FNotif;
    targets.StopNotif = [this] { StopNotif(); };
    targets.TextSource = FTextSource.get();
    targets.SyntAutoReplace1 = FServices.SyntAutoReplace1();
    targets.ecSelCharPopup1 = FServices.ecSelCharPopup1();
    // The main window's current lexer is the active document's, this one's when it applies.
    targets.Lexer = FEditeur->SyntaxAnalyzer();
    targets.IsNewFile = FNewFile;
    // Passed by address, so FNoBOM itself can be changed while the settings are applied.
    targets.NoBOM = &FNoBOM;
    targets.SpellCheckChecked = FServices.SpellCheckChecked();
    targets.AfterApply = [this] {
        FServices.mettreAJourCouleursFenetres(false);
        FServices.UpdateStatusBar(FEditeur);
    };
    ApplyDocumentSettings(FServices.Settings(), targets);
}

// Makes this window the one the main window's shared parts work on: explorer, lexer, popups and
// auto-replace. Each shared component may be null and is then skipped.
void TMDIChild::FormActivate()
{
    FServices.BindCodeExplorer(FEditeur);
    const QString path = fNomFic.trimmed();
    const QFileInfo file(path);
    // A folder or an empty name does not count, so a new document leaves the file explorer where
    // it was.
    const bool exists = !path.isEmpty() && file.exists() && file.isFile();
    if (exists)
        FServices.FileExplorerOpenPath(file.absolutePath(), false);
    FServices.RefreshTodo();
    FocusEditor();

    // The lexer must be set before RefreshAutoComplete below, which reads the name from
    // CurrentLexer and would otherwise load the previous document's lists.
    if (TSyntaxManager *manager = FServices.SyntaxManager1())
        manager->SetCurrentLexer(FTextSource->SyntaxAnalyzer());
    if (TAutoCompletePopup *popup = FServices.AutoCompletePopup1())
        popup->SetSyntMemo(FEditeur);
    if (TSyntaxManager *manager = FServices.SyntaxManager1(); manager && manager->CurrentLexer())
        FServices.RefreshAutoComplete(manager->CurrentLexer()->LexerName());
    if (TTemplatePopup *popup = FServices.TemplatePopup1())
        popup->SetSyntMemo(FEditeur);
    if (TParamCompletion *popup = FServices.ParamCompletion1())
        popup->SetSyntMemo(FEditeur);
    if (TSyntAutoReplace *replace = FServices.SyntAutoReplace1())
        replace->SetSyntMemo(FEditeur);

    // The owner's write permission stands for the read-only attribute.
    const bool readOnly = exists && !(QFile::permissions(path) & QFileDevice::WriteOwner);
    // A document without a file on disk is editable, because readOnly requires the file to exist.
    // The flag is worked out again on each activation and so follows permission changes.
    FEditeur->SetReadOnly(readOnly);
    FServices.SetStatusBarImage(9, readOnly ? 61 : 94);
    FServices.UpdateStatusBar(FEditeur);
    if (FServices.MapPanelVisible()) {
        FServices.SyncMapData();
        FServices.SyncMapPos();
    }
}

void TMDIChild::FocusEditor()
{
    // Goes by the tab bar rather than the pager, with index 1 being the hex page.
    if (FTabSet->currentIndex() == 1)
        FEditeurHexa->setFocus(Qt::OtherFocusReason);
    else
        FEditeur->setFocus(Qt::OtherFocusReason);
}

void TMDIChild::PathEditOpenFolder(bool ShowPanel)
{
    QString path = FNomFicEdit->text().trimmed();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A name without a slash, such as an untitled document's, has no folder to open.
    if (slash < 0)
        return;
    // Keeping the slash matters for a file in the root: "/a.txt" gives "/" and not an empty path.
    // For "/home/x/a.txt" cleanPath drops the trailing slash and leaves "/home/x".
    FServices.FileExplorerOpenPath(QDir::cleanPath(path.left(slash + 1)), ShowPanel);
}

bool TMDIChild::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FNomFicEdit) {
        // Qt sends a release before the double click, so a double click first opens the folder
        // without showing the panel, then again with it.
        if (Event->type() == QEvent::MouseButtonDblClick)
            PathEditOpenFolder(true);
        else if (Event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
            PathEditOpenFolder(false);
    }
    // The event is passed on, so the field can still select text with the mouse.
    return QWidget::eventFilter(Watched, Event);
}

void TMDIChild::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The first show ends the creation phase; from then on resizeEvent reports the window state.
    FCreation = false;
}

void TMDIChild::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // Sizes set while the window is being built are not the user's choice and must not change how
    // later documents open.
    if (FCreation)
        return;
    // Inside an MDI area the frame around this widget is what gets maximised, so its state counts;
    // without a frame the widget's own state is used.
    const auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    FServices.SetFenetresPleinEcran(frame ? frame->isMaximized() : isMaximized());
}
