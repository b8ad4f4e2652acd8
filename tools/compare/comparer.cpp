/*
 * Compares two files side by side in a modal window, with a map of the differences and an optional
 * merge target below. LoadFile() fills a side, Compare() runs the engine and replaces both texts
 * by aligned ones, so that a line number means the same row in both panes. FKinds, one kind per
 * row, is shared by pointer with the panes and the map, which colour themselves from it. The
 * engine calls back while it works and lets events through, so FComparing guards the methods that
 * must not run meanwhile. Closing during a comparison is put off until the engine has returned.
 */
#include "tools/compare/comparer.h"

#include "documents/window/settingsapply.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString Text(const char16_t *Key, const char16_t *BuiltIn)
{
    return UiText(u"Comparer"_qs, QString::fromUtf16(Key), QString::fromUtf16(BuiltIn));
}

// An invalid colour stands for "no difference here". Callers test isValid() instead of looking at
// the kind again.
QColor KindColour(TChangeKind Kind, const TComparerSettings &S)
{
    switch (Kind) {
    case ckAdd:
        return ColorToQColor(S.couleurAjout);
    case ckDelete:
        return ColorToQColor(S.couleurSuppr);
    case ckModify:
        return ColorToQColor(S.couleurModif);
    case ckNone:
        break;
    }
    return QColor();
}

} // namespace

// --- the panes ------------------------------------------------------------------------------

TComparePane::TComparePane(QWidget *Parent) : TSyntaxMemo(Parent) {}

QColor TComparePane::LineColour(int Line) const
{
    // A pane can show more lines than there are kinds, such as the empty line after the last row,
    // and before a comparison there are no kinds. Such lines get no colour.
    if (!Kinds || !Colours || Line < 0 || Line >= int(Kinds->size()))
        return QColor();
    return KindColour((*Kinds)[size_t(Line)], *Colours);
}

bool TComparePane::PaintLineBackground(TCanvas &Canvas, const QRect &Rect, int Line)
{
    const QColor colour = LineColour(Line);
    // Nothing has been drawn at this point, and the false result tells the caller so.
    if (!colour.isValid())
        return false;
    Canvas.SetBrushColor(RGBColor(colour.red(), colour.green(), colour.blue()));
    Canvas.FillRect(Rect);
    return true;
}

// --- the map --------------------------------------------------------------------------------

TDifferenceMap::TDifferenceMap(QWidget *Parent) : QWidget(Parent)
{
    setFixedWidth(10);
}

void TDifferenceMap::PaintOn(QPainter &Painter, QSize Size) const
{
    const int h = Size.height();
    Painter.fillRect(QRect(QPoint(0, 0), Size), palette().color(QPalette::Button));
    const int n = LineCount;
    if (n <= 0)
        return;
    // The product is made in 64 bits because height times line number can pass the int range in a
    // long file.
    const int top = int(qint64(h) * TopLine / n);
    // At least two pixels, or the visible zone would vanish when the file is very long.
    const int bottom = std::max(top + 2, int(qint64(h) * (LastVisible + 1) / n));
    Painter.fillRect(
        QRect(0, top, Size.width(), bottom - top), palette().color(QPalette::Highlight));
    if (!Kinds || !Colours)
        return;
    // LineCount comes from the pane and can exceed the number of kinds, so the smaller of the two
    // bounds the loop.
    const int records = std::min(n, int(Kinds->size()));
    for (int i = 0; i < records; ++i) {
        const QColor colour = KindColour((*Kinds)[size_t(i)], *Colours);
        if (!colour.isValid())
            continue;
        const int y1 = int(qint64(h) * i / n);
        const int y2 = int(qint64(h) * (i + 1) / n);
        Painter.fillRect(QRect(2, y1, 6, std::max(1, y2 - y1)), colour);
    }
}

void TDifferenceMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintOn(painter, size());
}

void TDifferenceMap::GoTo(int Y)
{
    if (OnGoTo && height() > 0 && LineCount > 0)
        OnGoTo(int(qint64(LineCount) * std::clamp(Y, 0, height() - 1) / height()));
}

void TDifferenceMap::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        GoTo(int(Event->position().y()));
}

void TDifferenceMap::mouseMoveEvent(QMouseEvent *Event)
{
    // During a move, button() reports no button, so the held ones are read from buttons().
    if (Event->buttons() & Qt::LeftButton)
        GoTo(int(Event->position().y()));
}

// --- the window -----------------------------------------------------------------------------

TfComparer::TfComparer(
    QWidget *Parent, const TComparerSettings &Settings, const QList<TComparerDocument> &Documents)
    : QDialog(Parent), FSettings(Settings)
{
    setObjectName(u"fComparer"_qs);
    setWindowTitle(Text(u"Caption", u"Comparer"));
    setModal(true);
    // Questions, file choices, messages and event handling go through replaceable functions. The
    // code that uses them tests for an empty one first.
    Ask = [this](const QString &Question) {
        return QMessageBox::question(this, windowTitle(), Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    ChooseFile = [this](bool Save, const QString &Proposed) {
        if (Save)
            return QFileDialog::getSaveFileName(this, QString(), Proposed);
        return QFileDialog::getOpenFileName(this);
    };
    Inform = [this](const QString &Message) { QMessageBox::warning(this, windowTitle(), Message); };
    PumpEvents = [] { QApplication::processEvents(); };
    // The engine runs in this thread, so the window would freeze without this call. It is what
    // lets the cancel action and the close button work during a comparison, and also why other
    // slots can run in the middle of Compare().
    Diff.OnProgress = [this](TDiff *) {
        if (PumpEvents)
            PumpEvents();
    };
    // The order matters: ResetComparison() touches the panes, the status panels and the actions
    // that BuildUi() creates.
    BuildUi(Documents);
    ResetComparison();
}

TfComparer::~TfComparer() = default;

QAction *TfComparer::AddAction(const QString &Name, const QString &Key, const QString &Caption,
    const QString &Hint, std::function<void()> Execute)
{
    // Key finds the caption, and Key followed by "Hint" the tip, while Name is the object name
    // Action() searches for. An empty Hint reuses the caption as the tip.
    auto *action = new QAction(UiText(u"Comparer"_qs, Key, Caption), this);
    action->setObjectName(Name);
    const QString hint
        = Hint.isEmpty() ? action->text() : UiText(u"Comparer"_qs, Key + u"Hint"_qs, Hint);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [Execute] { Execute(); });
    FActions.append(action);
    return action;
}

// Gives null for an unknown name. Most calls in this class use the result without a test, so a
// name must be spelt exactly as in BuildUi(), "actOurvrirFic2" included.
QAction *TfComparer::Action(const QString &Name) const
{
    for (QAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

// Side 1 is the left file and 2 the right one. Any other number gives the merge target.
TComparePane *TfComparer::Pane(int Side) const
{
    return Side == 1 ? syntaxMemo1 : Side == 2 ? SyntaxMemo2 : SyntaxMemo3;
}

// OptionsOf is an index into PaneOptions, 0 or 1. The merge target takes index 0, the same as the
// left pane.
void TfComparer::SetupPane(TComparePane &Pane, bool ReadOnly, int OptionsOf)
{
    const TComparerSettings::TPaneOptions &options = FSettings.PaneOptions[OptionsOf];
    if (options.Given) {
        Pane.SetOptions(options.Options);
        Pane.SetOptionsEx(options.OptionsEx);
    }
    // The margin colours go together: if either is clNone, the pane keeps its own.
    if (FSettings.couleurMarge != clNone && FSettings.couleurpoliceMarge != clNone)
        ApplyMarginColors(Pane, FSettings.couleurMarge, FSettings.couleurpoliceMarge);
    Pane.SetReadOnly(ReadOnly);
    Pane.TabList()->SetAsString(u"4"_qs);
    Pane.SetDisableFolding(true);
    // These point to members of the window, not to copies. Refilling FKinds is enough to change
    // what the panes show, followed by a repaint.
    Pane.Kinds = &FKinds;
    Pane.Colours = &FSettings;
    Pane.SetUserStyles(SyntStyles1.get());
    if (ReadOnly)
        Pane.SetScrollBars(FSettings.HorizontalBarOnly ? TCustomSyntaxMemo::ssHorizontal
                                                       : TCustomSyntaxMemo::ssBoth);
}

void TfComparer::BuildUi(const QList<TComparerDocument> &Documents)
{
    SyntStyles1 = std::make_unique<TSyntStyles>();
    TSyntaxFormat *style = SyntStyles1->Styles()->Add();
    // MarkChar() refers to this style by its name, so the two strings must stay the same.
    style->SetDisplayName(u"Style 1"_qs);
    style->SetBgColor(RGBColor(255, 157, 111));
    style->SetBorderTypeBottom(TSyntaxFormat::blSolid2);
    style->SetBorderColorBottom(RGBColor(255, 0, 0));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = new QToolBar(this);
    layout->addWidget(FToolBar);

    QAction *open1 = AddAction(u"actOuvrirFic1"_qs, u"OuvrirFic1"_qs, u"Ouvrir le fichier 1..."_qs,
        u"Ouvrir le premier fichier"_qs, [this] { OpenWith(1); });
    QAction *open2 = AddAction(u"actOurvrirFic2"_qs, u"OurvrirFic2"_qs,
        u"Ouvrir le fichier 2..."_qs, u"Ouvrir le second fichier"_qs, [this] { OpenWith(2); });
    FMenu1 = new QMenu(this);
    FMenu2 = new QMenu(this);
    // Goes backwards, so the last document of the list comes first in both menus.
    for (qsizetype i = Documents.size() - 1; i >= 0; --i) {
        const TComparerDocument &d = Documents[i];
        // A document without a path is listed under its title, but its entry still passes the
        // path, not the title, to LoadFile().
        const QString caption = d.Path.trimmed().isEmpty() ? d.Title : d.Path;
        for (int side : {1, 2}) {
            QAction *entry = (side == 1 ? FMenu1 : FMenu2)->addAction(caption);
            entry->setToolTip(d.Path);
            // The lambda runs long after the loop, so it holds its own copy of the path.
            const QString path = d.Path;
            connect(entry, &QAction::triggered, this, [this, side, path] {
                LoadFile(side, path);
                UpdateOptionsPanel();
            });
        }
    }
    open1->setMenu(FMenu1);
    open2->setMenu(FMenu2);
    QAction *compare = AddAction(
        u"actComparer"_qs, u"Comparer"_qs, u"Comparer"_qs, u"Comparer"_qs, [this] { Compare(); });
    // Usable because Compare() lets events through. It only asks the engine to stop, and Compare()
    // does the rest when the engine returns.
    QAction *cancel = AddAction(u"actAnnulerComparer"_qs, u"AnnulerComparer"_qs, u"Annuler"_qs,
        u"Arrêter la comparaison"_qs, [this] { Diff.Cancel(); });
    QAction *next = AddAction(u"actDifferenceSuivante"_qs, u"DifferenceSuivante"_qs,
        u"Différence suivante"_qs, u"Différence suivante"_qs, [this] { NextDifference(); });
    QAction *previous = AddAction(u"actDifferencePrecedente"_qs, u"DifferencePrecedente"_qs,
        u"Différence précédente"_qs, u"Différence précédente"_qs, [this] { PreviousDifference(); });
    QAction *report = AddAction(u"actEnregistrerDifferences"_qs, u"EnregistrerDifferences"_qs,
        u"Enregistrer que les différences"_qs, u"Enregistrer que les différences"_qs, [this] {
            const QString path = ChooseFile ? ChooseFile(true, QString()) : QString();
            if (!path.isEmpty())
                SaveReport(path);
        });
    QAction *target = AddAction(u"actAffCible"_qs, u"AffCible"_qs, u"Cible"_qs,
        u"Afficher/Masquer la cible de la fusion"_qs, [this] { ToggleTarget(); });
    QAction *saveTarget = AddAction(u"actEnregistrerCible"_qs, u"EnregistrerCible"_qs,
        u"Enregistrer la cible"_qs, u"Enregistrer la cible de la fusion"_qs, [this] {
            const QString label = lblFile1->text();
            // The path is cut out of the label after its first colon, the one that ends the
            // caption. " Fichier 1 : C:/a.txt" gives "C:/a.txt", since the drive's colon comes
            // second. A caption without that colon would spoil the proposal.
            const qsizetype colon = label.indexOf(u':');
            const QString proposed = colon < 0 ? QString() : label.mid(colon + 1).trimmed();
            const QString path = ChooseFile ? ChooseFile(true, proposed) : QString();
            if (!path.isEmpty())
                SaveTarget(path);
        });
    QAction *left = AddAction(u"actBlocGauche"_qs, u"BlocGauche"_qs, u"Copier le bloc de gauche"_qs,
        u"Copier le bloc de gauche dans la fusion"_qs, [this] { CopyBlock(1); });
    QAction *right = AddAction(u"actBlocDroit"_qs, u"BlocDroit"_qs, u"Copier le bloc de droite"_qs,
        QString(), [this] { CopyBlock(2); });
    QAction *copy = AddAction(u"actCopier"_qs, u"Copier"_qs, u"Copier"_qs, QString(), [this] {
        // The right pane is copied from when it has the focus, and the left one in the other
        // cases.
        TComparePane *pane = SyntaxMemo2->hasFocus() ? SyntaxMemo2 : syntaxMemo1;
        pane->CopyToClipboard();
    });
    QAction *mini = AddAction(u"actMiniBarre"_qs, u"MiniBarre"_qs, u"Afficher mini barre"_qs,
        QString(), [this] { ToggleMap(); });
    mini->setCheckable(true);
    // setChecked() does not emit triggered, so ToggleMap() is not called here, while the map does
    // not exist yet.
    mini->setChecked(true);
    QAction *closeAction = AddAction(u"actFermerComparer"_qs, u"FermerComparer"_qs, u"Fermer"_qs,
        u"Fermer le comparateur"_qs, [this] { close(); });

    FToolBar->addAction(open1);
    FToolBar->addAction(open2);
    for (QAction *a : {open1, open2})
        if (auto *button = qobject_cast<QToolButton *>(FToolBar->widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    FToolBar->addSeparator();
    FToolBar->addActions({compare, cancel});
    FToolBar->addSeparator();
    FToolBar->addActions({next, previous, report});
    FToolBar->addSeparator();
    FToolBar->addActions({target, saveTarget});
    FToolBar->addSeparator();
    FToolBar->addActions({left, right});
    FToolBar->addSeparator();
    FToolBar->addActions({mini, closeAction});

    FVertical = new QSplitter(Qt::Vertical, this);
    layout->addWidget(FVertical, 1);
    auto *top = new QWidget(FVertical);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    FSides = new QSplitter(Qt::Horizontal, top);
    topLayout->addWidget(FSides, 1);
    // Builds one side and stores the label and the pane through the references, so both members
    // are set when it returns.
    const auto side = [this](QLabel *&label, TComparePane *&pane, const QString &caption) {
        auto *panel = new QWidget(FSides);
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        label = new QLabel(caption, panel);
        pane = new TComparePane(panel);
        v->addWidget(label);
        v->addWidget(pane, 1);
        return panel;
    };
    leftPanel = side(lblFile1, syntaxMemo1, Text(u"lblFile1", u" Fichier 1 : "));
    rightPanel = side(lblFile2, SyntaxMemo2, Text(u"lblFile2", u" Fichier 2 : "));
    lblFile1->setObjectName(u"lblFile1"_qs);
    lblFile2->setObjectName(u"lblFile2"_qs);
    pnlDisplay = new QWidget(top);
    pnlDisplay->setFixedWidth(14);
    auto *mapLayout = new QHBoxLayout(pnlDisplay);
    mapLayout->setContentsMargins(2, 0, 2, 0);
    PanelMap = new TDifferenceMap(pnlDisplay);
    PanelMap->Kinds = &FKinds;
    PanelMap->Colours = &FSettings;
    // Only the right pane is moved. The left one follows through the scroll handler and
    // SyncScroll().
    PanelMap->OnGoTo = [this](int Line) { GoToLine(*SyntaxMemo2, Line); };
    PanelMap->setContextMenuPolicy(Qt::ActionsContextMenu);
    PanelMap->addAction(mini);
    mapLayout->addWidget(PanelMap);
    topLayout->addWidget(pnlDisplay);
    pnlDisplay->hide();

    Panel3 = new QWidget(FVertical);
    auto *bottom = new QVBoxLayout(Panel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    SyntaxMemo3 = new TComparePane(Panel3);
    bottom->addWidget(SyntaxMemo3);
    Panel3->hide();

    // Comes after the creation of the three panes. Only the target can be edited.
    SetupPane(*syntaxMemo1, true, 0);
    SetupPane(*SyntaxMemo2, true, 1);
    SetupPane(*SyntaxMemo3, false, 0);
    syntaxMemo1->setObjectName(u"syntaxMemo1"_qs);
    SyntaxMemo2->setObjectName(u"SyntaxMemo2"_qs);
    SyntaxMemo3->setObjectName(u"SyntaxMemo3"_qs);
    for (TComparePane *pane : {syntaxMemo1, SyntaxMemo2}) {
        pane->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *separator = new QAction(pane);
        separator->setSeparator(true);
        pane->addActions({right, left, separator, copy});
        pane->OnScroll = [this, pane](QObject *) { SyncScroll(*pane); };
        pane->OnSelectionChanged = [this, pane](QObject *) {
            // Without details, the marks follow the caret. FCompared keeps this quiet until rows
            // are aligned, since comparing row with row means nothing before.
            if (!FSettings.details && FCompared)
                ShowCharMarks(pane->CaretPos().y());
            UpdateActions();
        };
    }
    SyntaxMemo3->OnScroll = [this](QObject *) { SyncScroll(*SyntaxMemo3); };
    // The copy actions depend on which pane has the focus, so their state is refreshed whenever
    // the focus moves in the application.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    FStatus = new QStatusBar(this);
    for (QLabel *&panel : FPanels) {
        panel = new QLabel(FStatus);
        // The loop variable is a reference into FPanels, so the subtraction gives its index:
        // StatusPanel0 for the first.
        panel->setObjectName(u"StatusPanel%1"_qs.arg(&panel - FPanels));
        panel->setFixedWidth(100);
        FStatus->addWidget(panel);
    }
    layout->addWidget(FStatus);
    resize(900, 600);
}

void TfComparer::OpenWith(int Side)
{
    const QString path = ChooseFile ? ChooseFile(false, QString()) : QString();
    // An empty path means that the choice was cancelled, and nothing changes.
    if (path.isEmpty())
        return;
    LoadFile(Side, path);
    UpdateOptionsPanel();
}

// Forgets the result and its colours, marks and counts, but leaves the texts of the panes alone.
// LoadFile() calls it once the new file is in place and before the panes are refilled.
void TfComparer::ResetComparison()
{
    FKinds.clear();
    FResult = TCompareResult();
    FCompared = false;
    ClearCharMarks();
    // Also needed for the target action, whose state depends on Diff.Count().
    Diff.Clear();
    FSimple = false;
    FSimpleText.clear();
    FStatus->clearMessage();
    for (QLabel *panel : FPanels)
        panel->clear();
    syntaxMemo1->update();
    SyntaxMemo2->update();
    SyntaxMemo3->update();
    UpdateActions();
}

void TfComparer::LoadFile(int Side, const QString &Path)
{
    // The engine reads the line lists of FFile1 and FFile2 during a comparison, so neither may be
    // replaced then.
    if (FComparing)
        return;
    // Loaded into a local first: if the reading fails, the previous file and its display stay as
    // they were.
    TCompareFile file;
    if (!LoadCompareFile(Path, file))
        return;
    (Side == 1 ? FFile1 : FFile2) = std::move(file);
    (Side == 1 ? FLoaded1 : FLoaded2) = true;
    ResetComparison();
    FileLabel(Side)->setText(
        (Side == 1 ? Text(u"lblFile1", u" Fichier 1 : ") : Text(u"lblFile2", u" Fichier 2 : "))
        + Path);
    // Each pane shows its file, padded to one empty line past the longer file.
    const int longest = int(std::max(FFile1.Lines.size(), FFile2.Lines.size()));
    // The other side is visited too, because a longer or shorter new file changes its padding.
    // Only the side just loaded is rebuilt by force.
    for (int s : {1, 2})
        if (s == 1 ? FLoaded1 : FLoaded2)
            ShowFile(s, longest, s == Side);
    // The target starts as file 1, without the padding of the panes. Loading file 1 again replaces
    // what the target held.
    if (Side == 1)
        SyntaxMemo3->SetText(FFile1.Lines.join(u'\n'));
    if (Library) {
        // A file without an analyzer of its own falls back on the one named "Defaut". Without a
        // library, the panes keep the analyzer they have.
        TSyntAnalyzer *lexer = Library->AnalyzerForFile(Path);
        if (!lexer)
            lexer = Library->FindAnalyzer(u"Defaut"_qs);
        Pane(Side)->SetSyntaxAnalyzer(lexer);
        if (Side == 1)
            SyntaxMemo3->SetSyntaxAnalyzer(lexer);
    }
    UpdateActions();
}

// Shows file Side in its pane as m + 1 lines (m: Longest), its own lines then empty ones. A
// pane that already shows its file only gains or loses empty lines at its end: a 200 000-line
// pane is not rebuilt because the other file was loaded.
void TfComparer::ShowFile(int Side, int Longest, bool Reload)
{
    const QStringList &lines = (Side == 1 ? FFile1 : FFile2).Lines;
    TComparePane &pane = *Pane(Side);
    bool &shown = FShowsFile[Side - 1];
    if (Reload || !shown) {
        // For a file of 3 lines and a Longest of 5, three empty lines are added, which makes 6
        // lines joined by 5 newlines.
        QStringList padded = lines;
        while (padded.size() < Longest + 1)
            padded.append(QString());
        pane.SetText(padded.join(u'\n'));
        shown = true;
        return;
    }
    // m newlines in all: those between the file's lines, then the padding.
    const qsizetype inner = std::max<qsizetype>(lines.size() - 1, 0);
    // The length of the file's own text in the pane: its characters plus the newlines between its
    // lines. What the pane holds beyond that is padding.
    qsizetype fileLength = inner;
    for (const QString &line : lines)
        fileLength += line.size();
    TSyntMemoStrings &text = *pane.Lines();
    const qsizetype have = text.TextLength() - fileLength;
    // With 3 lines, inner is 2. If Longest goes from 3 to 5, the padding must grow from 1 newline
    // to 3, so 2 are inserted at the end. This count holds only while the pane shows the file as
    // loaded, which is what FShowsFile records.
    const qsizetype wanted = Longest - inner;
    if (have < wanted)
        text.InsertTxt(QString(wanted - have, u'\n'), text.TextLength());
    else if (have > wanted)
        text.DeleteTxt(int(text.TextLength() - (have - wanted)), int(have - wanted));
}

// Sets the state of the actions from the current flags, so it must be called after a change to the
// files, the result, the focus or the visible panels. An empty file counts as nothing to compare.
void TfComparer::UpdateActions()
{
    const bool both = FLoaded1 && FLoaded2 && !FFile1.Lines.isEmpty() && !FFile2.Lines.isEmpty();
    Action(u"actComparer"_qs)->setEnabled(both && !FComparing);
    Action(u"actAnnulerComparer"_qs)->setEnabled(FComparing);
    Action(u"actOuvrirFic1"_qs)->setEnabled(!FComparing);
    Action(u"actOurvrirFic2"_qs)->setEnabled(!FComparing);
    FMenu1->setEnabled(!FComparing);
    FMenu2->setEnabled(!FComparing);
    Action(u"actDifferenceSuivante"_qs)->setEnabled(FCompared && !FComparing);
    Action(u"actDifferencePrecedente"_qs)->setEnabled(FCompared && !FComparing);
    Action(u"actAffCible"_qs)->setEnabled(Diff.Count() > 0 && !FComparing);
    // isVisibleTo() answers for the panel itself, even while the window is not on screen yet.
    Action(u"actEnregistrerCible"_qs)->setEnabled(Panel3->isVisibleTo(this) && !FComparing);
    Action(u"actEnregistrerDifferences"_qs)
        ->setEnabled(pnlDisplay->isVisibleTo(this) && !FComparing);
    Action(u"actBlocGauche"_qs)->setEnabled(syntaxMemo1->hasFocus());
    Action(u"actBlocDroit"_qs)->setEnabled(SyntaxMemo2->hasFocus());
    Action(u"actCopier"_qs)->setEnabled(syntaxMemo1->hasFocus() || SyntaxMemo2->hasFocus());
}

// Runs the engine on the loaded lines and, if it finishes, shows the aligned result. The engine
// may be cancelled or the window asked to close on the way, because events are handled during the
// call.
void TfComparer::Compare()
{
    if (FComparing || !FLoaded1 || !FLoaded2 || FFile1.Lines.isEmpty() || FFile2.Lines.isEmpty())
        return;
    ClearCharMarks();
    FKinds.clear();
    FDifferences = CompareReportHeader(lblFile1->text(), lblFile2->text());
    // Set before the engine starts, since the first event let through could otherwise load a file
    // or start a second comparison.
    FComparing = true;
    UpdateActions();
    syntaxMemo1->update();
    SyntaxMemo2->update();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is built apart, so a cancelled run does not touch FResult.
    TCompareResult result;
    const bool done = CompareLines(Diff, FFile1.Lines, FFile2.Lines, FSettings.ignorerCasse,
        FSettings.ignorerEspace, lblFile1->text(), lblFile2->text(), result);
    QApplication::restoreOverrideCursor();
    // Must be cleared before reject() is called below, which would otherwise only ask for a cancel
    // again.
    FComparing = false;
    if (!done) {
        UpdateActions();
        // The request is taken back as it is read. If the user then refuses to close when asked
        // about the target, a later comparison does not try to close the window again.
        if (std::exchange(FCloseRequested, false))
            reject();
        return;
    }
    FResult = std::move(result);
    FDifferences = FResult.Report;
    FKinds = FResult.Kinds;
    // The aligned rows replace the file's lines. The final newline gives the pane one empty line
    // after the last row, which has no kind.
    syntaxMemo1->SetText(FResult.Left.join(u'\n') + u'\n');
    SyntaxMemo2->SetText(FResult.Right.join(u'\n') + u'\n');
    // The panes no longer show the files as loaded, so the next LoadFile() must rebuild them
    // instead of adjusting the padding.
    FShowsFile[0] = FShowsFile[1] = false;
    // With details, the marks of all modified rows are made now and stay. This needs the aligned
    // texts, so it comes after both SetText() calls.
    if (FSettings.details)
        for (int line : FResult.Modifs)
            ShowCharMarks(line);
    ShowCounts();
    // Comes after ShowCounts(), which empties the fourth panel too when there is no difference.
    UpdateOptionsPanel();
    FCompared = true;
    pnlDisplay->setVisible(Action(u"actMiniBarre"_qs)->isChecked());
    // Follows the change of visibility, as UpdateMap() repaints only a map that is shown.
    UpdateMap();
    UpdateActions();
    if (std::exchange(FCloseRequested, false))
        reject();
}

void TfComparer::ShowCounts()
{
    const TDiffStats &s = FResult.Stats;
    // The three counts share the bar with a single message. A message left from an earlier run
    // would hide the panels, so it is cleared here.
    if (s.modifies + s.adds + s.deletes > 0) {
        FSimple = false;
        FSimpleText.clear();
        FStatus->clearMessage();
        FPanels[0]->setText(Text(u"Modifies", u" Modifiés : ") + QString::number(s.modifies));
        FPanels[1]->setText(Text(u"Ajoutes", u" Ajoutés : ") + QString::number(s.adds));
        FPanels[2]->setText(Text(u"Supprimes", u" Supprimés : ") + QString::number(s.deletes));
    } else {
        // FSimple and FSimpleText keep what the bar shows, so that StatusText() can answer without
        // asking the bar.
        FSimple = true;
        FSimpleText = Text(u"AucuneDifference", u"Aucune différence");
        for (QLabel *panel : FPanels)
            panel->clear();
        FStatus->showMessage(FSimpleText);
    }
}

void TfComparer::UpdateOptionsPanel()
{
    FPanels[3]->setText(CompareOptionsText(FSettings.ignorerCasse, FSettings.ignorerEspace));
}

// A negative Panel asks for the single message. While that message is on, the panels read as
// empty, and so does any index past the fourth.
QString TfComparer::StatusText(int Panel) const
{
    if (Panel < 0)
        return FSimple ? FSimpleText : QString();
    if (FSimple)
        return QString();
    return Panel < 4 ? FPanels[Panel]->text() : QString();
}

int TfComparer::LineStart(const TComparePane &Pane, int Line) const
{
    // A line past the end gives the end of the text. A block that runs to the last row can thus be
    // cut like the others.
    if (Line >= Pane.Lines()->Count())
        return int(Pane.Text().size());
    return Pane.CaretPosToStrPos(QPoint(0, Line));
}

void TfComparer::ClearCharMarks()
{
    syntaxMemo1->UserRanges()->Clear();
    SyntaxMemo2->UserRanges()->Clear();
    syntaxMemo1->update();
    SyntaxMemo2->update();
}

void TfComparer::MarkChar(TComparePane &Pane, int Line, int Offset)
{
    // Offset counts from 0 inside the line. The range covers one character, from at up to but not
    // including at + 1.
    const int at = LineStart(Pane, Line) + Offset;
    if (at < 0)
        return;
    Pane.UserRanges()->AddRange(at, at + 1, false, u"Style 1"_qs, 0);
}

void TfComparer::ShowCharMarks(int Line)
{
    // Done before the test on the line: moving to a row that is not modified must also remove the
    // marks of the previous one.
    if (!FSettings.details)
        ClearCharMarks();
    // Only modified rows have a text on both sides to compare. Added and deleted rows have nothing
    // opposite.
    if (std::find(FResult.Modifs.begin(), FResult.Modifs.end(), Line) == FResult.Modifs.end())
        return;
    const TCharMarks marks
        = CompareChars(syntaxMemo1->Lines()->Get(Line), SyntaxMemo2->Lines()->Get(Line));
    for (int offset : marks.Left)
        MarkChar(*syntaxMemo1, Line, offset);
    for (int offset : marks.Right)
        MarkChar(*SyntaxMemo2, Line, offset);
    syntaxMemo1->update();
    SyntaxMemo2->update();
}

void TfComparer::GoToLine(TComparePane &Pane, int Line)
{
    const int visible = std::max(1, Pane.VisibleLines());
    Pane.SetTopLine(std::max(0, Line - visible / 3));
    Pane.SetCaretPos(QPoint(0, Line));
    UpdateMap();
}

void TfComparer::NextDifference()
{
    // The leading :: reaches the free function, which this method's own name hides. The search
    // starts from the caret of the left pane, whichever pane has the focus.
    const int line = ::NextDifference(FKinds, syntaxMemo1->CaretPos().y());
    if (line < 0)
        return;
    syntaxMemo1->SetCaretPos(QPoint(0, line));
    syntaxMemo1->setFocus();
    syntaxMemo1->ResetSelection();
    // With details on, the marks are already in place for the modified rows.
    if (!FSettings.details)
        ShowCharMarks(line);
}

void TfComparer::PreviousDifference()
{
    const int line = ::PreviousDifference(FKinds, syntaxMemo1->CaretPos().y());
    if (line < 0)
        return;
    syntaxMemo1->SetCaretPos(QPoint(0, line));
    syntaxMemo1->setFocus();
    syntaxMemo1->ResetSelection();
    if (!FSettings.details)
        ShowCharMarks(line);
}

// Copies the block around the caret to the clipboard and, if the target is shown, over the same
// rows there. It relies on a row having the same number in the pane and in the target.
void TfComparer::CopyBlock(int Side)
{
    TComparePane &pane = *Pane(Side);
    const int p = pane.CaretPos().y();
    const int end = BlockEnd(FKinds, p);
    // A negative end means that the caret is not in a block, and the clipboard is left alone.
    if (end < 0)
        return;
    const int from = LineStart(pane, p);
    // The end is the first row after the block. With p at 4 and end at 6, rows 4 and 5 are taken
    // with their line breaks.
    const int to = LineStart(pane, end);
    const QString block = pane.Text().mid(from, to - from);
    QApplication::clipboard()->setText(block);
    if (TargetShown()) {
        TComparePane &target = *SyntaxMemo3;
        // The offsets are worked out again in the target, because earlier merges can have changed
        // the length of its lines.
        const int tFrom = LineStart(target, p);
        const int tTo = LineStart(target, end);
        target.ReplaceText(tFrom, tTo - tFrom, block);
    }
    pane.ResetSelection();
}

bool TfComparer::TargetShown() const
{
    return Panel3->isVisibleTo(const_cast<TfComparer *>(this));
}

void TfComparer::ToggleTarget()
{
    if (TargetShown()) {
        Panel3->hide();
    } else {
        // Each opening starts afresh from the left pane, whose rows are aligned after a
        // comparison. Clearing the modified flag keeps this copy from counting as an edit when the
        // window closes.
        SyntaxMemo3->SetText(syntaxMemo1->Text());
        SyntaxMemo3->SetModified(false);
        Panel3->show();
    }
    UpdateActions();
}

bool TfComparer::SaveTarget(const QString &Path)
{
    // Split as a file is: the pane's last line break ends the last line, it makes no new one.
    const QStringList lines = SplitLines(SyntaxMemo3->Text());
    QString error;
    // FFile1 is passed as the model for the encoding. The modified flag is cleared only once the
    // write has succeeded, and a false result makes AskCloseTarget() keep the window open.
    if (!SaveBytesSafely(Path, EncodeLikeFile(lines, FFile1), &error)) {
        if (Inform)
            Inform(Text(u"EchecEnregistrement", u"Impossible d'enregistrer $1 : ")
                       .replace(u"$1"_qs, Path)
                + error);
        return false;
    }
    SyntaxMemo3->SetModified(false);
    return true;
}

bool TfComparer::SaveReport(const QString &Path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool saved = SaveBytesSafely(Path, EncodeReport(FDifferences), &error);
    // The normal cursor comes back before any message, so the warning does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!saved && Inform)
        Inform(
            Text(u"EchecEnregistrement", u"Impossible d'enregistrer $1 : ").replace(u"$1"_qs, Path)
            + error);
    return saved;
}

void TfComparer::ToggleMap()
{
    QAction *mini = Action(u"actMiniBarre"_qs);
    // When the action itself was triggered, Qt has already flipped its check mark. For a call from
    // elsewhere it is flipped here, so both ways end in the same state.
    if (sender() != mini)
        mini->setChecked(!mini->isChecked());
    pnlDisplay->setVisible(mini->isChecked());
    UpdateMap();
    UpdateActions();
}

void TfComparer::SyncScroll(TComparePane &From)
{
    // Moving the other pane fires its own scroll handler, which would come back here. The flag
    // stops that second call.
    if (FSyncing)
        return;
    FSyncing = true;
    // Scrolling the right pane moves the left one. Scrolling either of the other two moves the
    // right one.
    TComparePane &to = &From == SyntaxMemo2 ? *syntaxMemo1 : *SyntaxMemo2;
    to.SetTopLine(From.TopLine());
    to.SetScrollPosX(From.ScrollPosX());
    FSyncing = false;
    UpdateMap();
}

void TfComparer::UpdateMap()
{
    PanelMap->LineCount = syntaxMemo1->Lines()->Count();
    PanelMap->TopLine = SyntaxMemo2->TopLine();
    PanelMap->LastVisible = SyntaxMemo2->TopLine() + std::max(1, SyntaxMemo2->VisibleLines()) - 1;
    if (PanelMap->isVisibleTo(this))
        PanelMap->update();
}

// Returns true when the window may close. A hidden or unmodified target needs no question.
bool TfComparer::AskCloseTarget()
{
    if (!TargetShown() || !SyntaxMemo3->Modified())
        return true;
    const QString question = UiText(u"Messages"_qs, u"sauvegarderCible"_qs,
        u"Voulez-vous enregistrer la cible de la fusion ?"_qs);
    switch (Ask ? Ask(question) : QMessageBox::No) {
    case QMessageBox::Yes: {
        const QString label = lblFile1->text();
        const qsizetype colon = label.indexOf(u':');
        const QString proposed = colon < 0 ? QString() : label.mid(colon + 1).trimmed();
        const QString path = ChooseFile ? ChooseFile(true, proposed) : QString();
        // Closing goes ahead only if the target was really written. Cancelling the file choice or
        // a failed save keeps the window open.
        return !path.isEmpty() && SaveTarget(path);
    }
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TfComparer::closeEvent(QCloseEvent *Event)
{
    if (FComparing) {
        // The engine is still reading the lists: stop it, close once it has returned.
        FCloseRequested = true;
        // Cancel() only makes a request. Compare() is still on the call stack, so the window must
        // live until it returns and calls reject() itself.
        Diff.Cancel();
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event); // asks through reject()
}

// Both ways out meet here, the close button through QDialog::closeEvent() and the Escape key
// directly, so the question about the target is asked in one place.
void TfComparer::reject()
{
    if (FComparing) {
        FCloseRequested = true;
        Diff.Cancel();
        return;
    }
    if (!AskCloseTarget())
        return;
    QDialog::reject();
}

void TfComparer::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    // A resize can arrive before the splitter and its two panels exist. After that, each resize
    // shares the width evenly again: a total of 801 gives 399 and 402.
    if (FSides && FSides->count() == 2) {
        const int total = FSides->width();
        const int left = total / 2 - 1;
        FSides->setSizes({left, total - left});
    }
}

void ShowComparer(QWidget *Parent, const TComparerSettings &Settings,
    const QList<TComparerDocument> &Documents, const QString &File1, const QString &File2,
    TSyntaxManager *Library)
{
    TfComparer window(Parent, Settings, Documents);
    // Set before the files are loaded, because LoadFile() looks up the analyzer at that moment.
    window.Library = Library;
    if (!File1.isEmpty())
        window.LoadFile(1, File1);
    if (!File2.isEmpty())
        window.LoadFile(2, File2);
    // Blocks until the window is closed, which is why it can live on the stack.
    window.exec();
}
