#pragma once
// The window colours of a colour theme. The classic look (theme "classique" or a name holding
// "_") keeps the system colours and a few fixed light ones; every other theme takes its colours
// from the active document's lexer styles "default", "ligneactive", "current block" and
// "marked block". Colours reach the widgets through QPalette and per-widget style sheets; each
// widget remembers the colours it was given, so a call recolours only what changed.

#include "platform/core/colors.h"

#include <QList>
#include <QString>

class QWidget;
class ILexersHost;
class QMainWindow;
class TMDIChild;
class TSyntAnalyzer;

// Adds N to each of the red, green and blue bytes of C (at most 255); a system colour's
// number is treated as its low bytes.
TColor lighter(TColor C, int N);
// Classic when the name, lower-cased, is "classique" or holds "_".
bool IsClassicTheme(const QString &Theme);

struct TColorRoles
{
    TColor Text = clWindowText;
    TColor Background = clBtnFace;
    // Without a "ligneactive" style: the background; without a "current block": the text.
    TColor Active = clBtnFace;
    TColor Block = clWindowText;
    bool HasMarkedBlock = false;
    TColor MarkedBlock = clNone;
};
// The roles from the lexer's styles, walked in order (a later style of a name wins).
TColorRoles ColorRolesOf(const TSyntAnalyzer *Lexer);

// The values the table assigns, for one call: classic or themed.
struct TWindowColours
{
    bool Classic = true;
    TColor WindowColor, WindowFont;   // document windows, Panel1, eNomFic, main window
    TColor RightMargin, CaretsGutter; // the three editors
    bool GutterSeparator = true;
    TColor HintColor, HintFont;
    TColor PageBorder;
    TColor HexFont, HexAddressBk, HexTextBk, HexBk, HexDigitEven, HexDigitOdd, HexSel,
        HexSelFocused;
    TColor Edit2Color;
    TColor DockActiveStart, DockActiveEnd, DockInactiveStart, DockInactiveEnd;
    TColor DockActiveFont, DockInactiveFont, DockSheet, DockSheetFont, DockPanel;
    TColor Hyperlink;
    TColor MenuBackground, MenuFont; // clNone: unchanged
    TColor StatusBorder, StatusPanel, StatusPanelTo, StatusFont;
    TColor TabBackground, TabBackgroundTo, TabColor, TabColorTo, TabSelected, TabSelectedTo;
    TColor TabText, TabBorder, TabSelectedBorder;
    TColor ToolBar, ToolBarTo, ToolBarLine;
    TColor PopupBackground, PopupFont, ParamHint, TemplateBackground;
    TColor PanelColor, PanelFont;
};
TWindowColours WindowColoursFor(const TColorRoles &Roles, bool Classic, TColor CouleurBlock);

// The colour state the main window keeps between calls.
class TThemeColors
{
public:
    TColor couleurBlock = clHighlight;
    // How many document windows and widgets were given new colours so far (tests count them).
    int RecolouredDocuments = 0;
    int RecolouredWidgets = 0;
    // Applies the colours of Lexer under Theme to the open documents and the main window.
    void Apply(QMainWindow &Window, ILexersHost &Host, const QList<TMDIChild *> &Documents,
        const TSyntAnalyzer *Lexer, const QString &Theme, bool CouleurThemeGoutiere, bool Flag);

private:
    void ApplyDocument(TMDIChild &Child, const TWindowColours &C);
    void ApplyMain(QMainWindow &Window, ILexersHost &Host, const TWindowColours &C);
    // Sets the palette colours and style sheet of W unless it already has them.
    void Paint(QWidget *W, TColor Back, TColor Fore, const QString &Sheet = QString());
    bool FClassic = true;
    QString FKey; // the colours of this call, as a document remembers them
};
