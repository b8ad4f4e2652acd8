#pragma once
// The comparison window: two files side by side, aligned line by line, their differences
// coloured and counted, a map of them, a merge target that blocks of either side are copied
// into, and a report of the differences. The work without widgets is in
// tools/core/filecompare.h.

#include "engine/memo/multicaret/multicaretmemo.h"
#include "platform/core/colors.h"
#include "tools/core/filecompare.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class TSyntStyles;
class TSyntaxManager;

// The settings the window reads when it is made.
struct TComparerSettings
{
    TColor couleurModif = RGBColor(255, 255, 0);
    TColor couleurAjout = RGBColor(0, 255, 0);
    TColor couleurSuppr = RGBColor(255, 0, 0);
    bool ignorerCasse = false;
    bool ignorerEspace = false;
    bool details = false;
    // The map of the main window replaces the panes' vertical scroll bars.
    bool HorizontalBarOnly = false;
    // The theme's margin colours (clNone: the editor's own).
    TColor couleurMarge = clNone;
    TColor couleurpoliceMarge = clNone;
    // The documents' editor options: [0] for the left pane and the merge target, [1] for the
    // right pane; a pane without them keeps the editor's defaults.
    struct TPaneOptions
    {
        bool Given = false;
        TSyntaxMemoOptions Options;
        TSyntaxMemoOptionsEx OptionsEx;
    };
    TPaneOptions PaneOptions[2];
};

// An open document the open buttons offer.
struct TComparerDocument
{
    QString Path;
    QString Title; // shown when the path is blank
};

// A pane that paints each line's background in the colour of its record's kind.
class TComparePane : public TSyntaxMemo
{
    Q_OBJECT

public:
    explicit TComparePane(QWidget *Parent = nullptr);
    const std::vector<TChangeKind> *Kinds = nullptr;
    const TComparerSettings *Colours = nullptr;
    // The colour of line Line's kind; invalid for a match.
    QColor LineColour(int Line) const;

protected:
    bool PaintLineBackground(TCanvas &Canvas, const QRect &Rect, int Line) override;
};

// The difference map: the right pane's view as a band, each changed line as a stroke.
class TDifferenceMap : public QWidget
{
    Q_OBJECT

public:
    explicit TDifferenceMap(QWidget *Parent = nullptr);
    const std::vector<TChangeKind> *Kinds = nullptr;
    const TComparerSettings *Colours = nullptr;
    int LineCount = 0; // n: the left pane's lines
    int TopLine = 0, LastVisible = 0;
    // Paints the map over an area of Size (tests paint it on an image).
    void PaintOn(QPainter &Painter, QSize Size) const;
    // Pressing or dragging at height y asks to go to this line.
    std::function<void(int Line)> OnGoTo;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    void GoTo(int Y);
};

class TfComparer : public QDialog
{
    Q_OBJECT

public:
    TfComparer(QWidget *Parent, const TComparerSettings &Settings,
        const QList<TComparerDocument> &Documents);
    ~TfComparer() override;

    // Loads a file as file 1 or file 2 (Side 1 or 2); a file that does not exist is ignored.
    void LoadFile(int Side, const QString &Path);
    // Runs the comparison of the two loaded files.
    void Compare();
    void NextDifference();
    void PreviousDifference();
    // Copies the block at the caret of the left (Side 1) or right pane into the merge target.
    void CopyBlock(int Side);
    void ToggleTarget();
    bool TargetShown() const;
    // Saves the merge target / the report to Path; false (after saying why) on failure.
    bool SaveTarget(const QString &Path);
    bool SaveReport(const QString &Path);
    void ToggleMap();

    // What the window shows, for tests and the status dump.
    QString StatusText(int Panel) const; // panel texts, or the single text as panel -1
    bool StatusSimple() const { return FSimple; }
    const QStringList &Report() const { return FDifferences; }
    const TCompareResult &Result() const { return FResult; }
    bool Comparing() const { return FComparing; }
    TComparePane *Pane(int Side) const; // 1, 2, or 3 for the merge target
    QLabel *FileLabel(int Side) const { return Side == 1 ? lblFile1 : lblFile2; }
    TDifferenceMap *Map() const { return PanelMap; }
    QAction *Action(const QString &Name) const;
    QMenu *DocumentMenu(int Side) const { return Side == 1 ? FMenu1 : FMenu2; }

    // The lexer library that picks each pane's lexer by file name; none, no lexer.
    TSyntaxManager *Library = nullptr;

    // Asks the user; tests answer in its place. Question: Yes, No or Cancel.
    std::function<QMessageBox::StandardButton(const QString &Text)> Ask;
    // Chooses a file to open (Save false) or save (Save true) with a proposed name; empty: none.
    std::function<QString(bool Save, const QString &Proposed)> ChooseFile;
    // Shows a failure.
    std::function<void(const QString &Text)> Inform;
    // Lets pending events run during a comparison (tests may cancel from it).
    std::function<void()> PumpEvents;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    QAction *AddAction(const QString &Name, const QString &Key, const QString &Caption,
        const QString &Hint, std::function<void()> Execute);
    void BuildUi(const QList<TComparerDocument> &Documents);
    void SetupPane(TComparePane &Pane, bool ReadOnly, int OptionsOf);
    void ResetComparison();
    void ShowFile(int Side, int Longest, bool Reload);
    void UpdateActions();
    void ShowCounts();
    void UpdateOptionsPanel();
    void ShowCharMarks(int Line);
    void ClearCharMarks();
    void MarkChar(TComparePane &Pane, int Line, int Offset);
    void SyncScroll(TComparePane &From);
    void UpdateMap();
    void GoToLine(TComparePane &Pane, int Line);
    bool AskCloseTarget();
    void OpenWith(int Side);
    int LineStart(const TComparePane &Pane, int Line) const;

    TComparerSettings FSettings;
    TDiff Diff;
    TCompareFile FFile1, FFile2;
    bool FLoaded1 = false, FLoaded2 = false;
    bool FShowsFile[2] = {}; // each pane shows its file, not a comparison
    TCompareResult FResult;
    std::vector<TChangeKind> FKinds; // the kinds of the last completed comparison
    QStringList FDifferences;
    bool FComparing = false, FCompared = false, FCloseRequested = false, FSyncing = false;
    bool FSimple = false;
    QString FSimpleText;

    QToolBar *FToolBar = nullptr;
    QMenu *FMenu1 = nullptr, *FMenu2 = nullptr;
    QLabel *lblFile1 = nullptr, *lblFile2 = nullptr;
    TComparePane *syntaxMemo1 = nullptr, *SyntaxMemo2 = nullptr, *SyntaxMemo3 = nullptr;
    QWidget *leftPanel = nullptr, *rightPanel = nullptr, *Panel3 = nullptr;
    QWidget *pnlDisplay = nullptr;
    TDifferenceMap *PanelMap = nullptr;
    QSplitter *FSides = nullptr, *FVertical = nullptr;
    QStatusBar *FStatus = nullptr;
    QLabel *FPanels[4] = {};
    std::unique_ptr<TSyntStyles> SyntStyles1;
    QList<QAction *> FActions;
};

// Opens the window over Parent with the documents' paths (the first two, or the one active).
void ShowComparer(QWidget *Parent, const TComparerSettings &Settings,
    const QList<TComparerDocument> &Documents, const QString &File1, const QString &File2,
    TSyntaxManager *Library);
