/*
 * Derives the colours of the whole main window from the styles of one lexer and paints them. Apply
 * reads a few colour roles from the lexer, WindowColoursFor spreads them over the window's
 * elements or puts fixed classic colours in their place, and ApplyDocument and ApplyMain hand the
 * results to Paint. Keys stored as properties on documents and widgets record what was last
 * applied, so that unchanged ones are skipped. Apply must set FClassic and FKey before any
 * painting, because Paint and ApplyDocument read them.
 */
#include "app/lexers/themecolors.h"

#include "app/lexers/mainlexers.h"
#include "documents/hex/hexeditor.h"
#include "documents/window/mdichild.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/graphics.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

namespace {

// Names of the dynamic properties that hold the last applied colours: the first on each painted
// widget, the second on each document. A document is itself painted as a widget and carries both,
// so the names must differ.
const char *const kThemeKey = "korvexThemeKey";
const char *const kDocumentKey = "korvexDocumentTheme";

// Gives the "#rrggbb" form that style sheets accept.
QString Css(TColor C)
{
    return ColorToQColor(C, QColor(Qt::black)).name();
}

// Disabled items: halfway between the text and the background.
QString Disabled(const TWindowColours &C)
{
    const QColor a = ColorToQColor(C.WindowFont, QColor(Qt::black));
    const QColor b = ColorToQColor(C.WindowColor, QColor(Qt::white));
    // Each channel is averaged on its own with integer division: black text on white gives (0 +
    // 255) / 2 = 127, that is "#7f7f7f".
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2)
        .name();
}

} // namespace

// Adds N to each of the three colour bytes and stops at 255, so a byte cannot spill into its
// neighbour: 0x2030F0 with N = 30 gives 0x3E4EFF. N must not be negative: the unsigned sum would
// wrap, and a byte of 10 with N = -30 would end at 255 instead of 0.
TColor lighter(TColor C, int N)
{
    const uint32_t v = ColorValue(C);
    auto add = [N](uint32_t byte) { return std::min<uint32_t>(255, byte + uint32_t(N)); };
    return MakeColor(add(v & 0xFF) | add((v >> 8) & 0xFF) << 8 | add((v >> 16) & 0xFF) << 16);
}

// Besides "classique" in any letter case, a theme whose name contains an underscore counts as
// classic and gets the fixed colours.
bool IsClassicTheme(const QString &Theme)
{
    const QString lower = Theme.toLower();
    return lower == QStringLiteral("classique") || lower.contains(u'_');
}

// Picks the roles by style name in lower case. The loop runs to the end, so of two styles with the
// same name the later one counts. Without a lexer the defaults of TColorRoles remain, and the two
// fallbacks below still apply to them.
TColorRoles ColorRolesOf(const TSyntAnalyzer *Lexer)
{
    TColorRoles r;
    bool hasActive = false, hasBlock = false, hasBackground = false;
    if (Lexer) {
        for (int i = 0; i < Lexer->Formats()->Count(); ++i) {
            const TSyntaxFormat *style = Lexer->Formats()->Items(i);
            const QString name = style->DisplayName().toLower();
            if (name == QStringLiteral("default")) {
                r.Text = style->Font().Color();
                r.Background = style->BgColor();
                hasBackground = true;
            } else if (name == QStringLiteral("ligneactive")) {
                r.Active = style->BgColor();
                hasActive = true;
            } else if (name == QStringLiteral("current block")) {
                r.Block = style->BgColor();
                hasBlock = true;
            } else if (name == QStringLiteral("marked block")) {
                r.MarkedBlock = style->BgColor();
                // This role gets a flag and no fallback, which lets Apply keep the block colour of
                // an earlier lexer.
                r.HasMarkedBlock = true;
            }
        }
    }
    Q_UNUSED(hasBackground);
    // The fallbacks wait until the loop is over because the styles can come in any order:
    // "default" may follow the others, and only now are Background and Text final.
    if (!hasActive)
        r.Active = r.Background;
    if (!hasBlock)
        r.Block = r.Text;
    return r;
}

// Fills the table of colours for one repaint. CouleurBlock is passed apart from the roles because
// it can stem from an earlier lexer that had a marked block style.
TWindowColours WindowColoursFor(const TColorRoles &R, bool Classic, TColor CouleurBlock)
{
    TWindowColours c;
    c.Classic = Classic;
    const TColor back = Classic ? clBtnFace : R.Background;
    // The tints start from the active line's colour, not from the background. An Active of
    // 0x404040 gives 0x5E5E5E for a30 and 0x909090 for a80; a light one such as 0xF0F0F0 reaches
    // 0xFFFFFF in both, and the menus and the toolbars' start colour become equal.
    const TColor text = R.Text;
    const TColor a30 = lighter(R.Active, 30), a60 = lighter(R.Active, 60),
                 a80 = lighter(R.Active, 80);
    // The themed colour comes first and the classic one second; swapping them in a line below
    // would still compile.
    auto pick = [Classic](TColor themed, TColor classic) { return Classic ? classic : themed; };
    c.WindowColor = pick(back, clBtnFace);
    c.WindowFont = pick(text, clWindowText);
    c.RightMargin = pick(text, MakeColor(0xC0C0C0));
    // Taken from the lexer in both modes, so it changes with the lexer even under a classic theme.
    c.CaretsGutter = R.Active;
    c.GutterSeparator = Classic;
    c.HintColor = pick(back, clInfoBk);
    c.HintFont = pick(text, clWindowText);
    c.PageBorder = pick(back, MakeColor(0xC6C6C6));
    c.HexFont = pick(text, clWindowText);
    c.HexAddressBk = pick(back, MakeColor(0xEDE5E0));
    c.HexTextBk = pick(back, MakeColor(0xD1FCE1));
    c.HexBk = pick(R.Active, clWindow);
    c.HexDigitEven = pick(text, MakeColor(0xC08000));
    // Thirty steps set odd digits apart from even ones; for white text the cap at 255 makes the
    // two the same.
    c.HexDigitOdd = pick(lighter(text, 30), MakeColor(0xFF8080));
    c.HexSel = pick(CouleurBlock, clGrayText);
    c.HexSelFocused = pick(CouleurBlock, clHighlight);
    c.Edit2Color = pick(back, clWindow);
    // Start and end are equal in a theme, so the title gradient turns out as a flat colour; only
    // the classic values differ.
    c.DockActiveStart = pick(a30, MakeColor(0xC4C8C5));
    c.DockActiveEnd = pick(a30, MakeColor(0xA2A2A2));
    c.DockInactiveStart = pick(a30, MakeColor(0xF4F4F4));
    c.DockInactiveEnd = pick(a30, MakeColor(0xD9D9D9));
    c.DockActiveFont = pick(text, clWhite);
    c.DockInactiveFont = pick(text, clWindowText);
    c.DockSheet = pick(back, MakeColor(0xEFF3F7));
    c.DockSheetFont = pick(text, clWindowText);
    c.DockPanel = pick(back, clBtnFace);
    c.Hyperlink = pick(R.Block, clBlue);
    // clNone is never drawn: the menu and status colours go only into style sheets, and a classic
    // theme builds none.
    c.MenuBackground = pick(a30, clNone);
    c.MenuFont = pick(text, clNone);
    c.StatusBorder = pick(R.Active, clNone);
    c.StatusPanel = pick(R.Active, clNone);
    c.StatusPanelTo = pick(back, clNone);
    c.StatusFont = pick(text, clNone);
    c.TabBackground = pick(R.Active, MakeColor(0xEDE5E0));
    c.TabBackgroundTo = pick(back, clWhite);
    c.TabColor = pick(back, MakeColor(0xD0D0D0));
    c.TabColorTo = pick(a30, clWhite);
    // The selected tab runs from the tint down to the active line's colour, while the others run
    // from the background up to the tint.
    c.TabSelected = pick(a30, clWhite);
    c.TabSelectedTo = pick(R.Active, MakeColor(0xD0D0D0));
    c.TabText = pick(text, clBlack);
    c.TabBorder = pick(back, MakeColor(0xD2CDC8));
    c.TabSelectedBorder = pick(a30, MakeColor(0xD2CDC8));
    c.ToolBar = pick(a80, clWhite);
    c.ToolBarTo = pick(R.Active, MakeColor(0xEDE5E0));
    c.ToolBarLine = pick(R.Active, clBtnShadow);
    Q_UNUSED(a60);
    c.PopupBackground = pick(back, clInfoBk);
    c.PopupFont = pick(text, clWindowText);
    c.ParamHint = pick(back, clWindow);
    c.TemplateBackground = pick(back, clWindow);
    c.PanelColor = pick(back, clWindow);
    c.PanelFont = pick(text, clWindowText);
    return c;
}

// Paints one widget unless it already has these colours and this sheet. A null widget is accepted,
// so callers can pass optional parts such as the content of a dock without a check.
void TThemeColors::Paint(QWidget *W, TColor Back, TColor Fore, const QString &Sheet)
{
    if (!W)
        return;
    // Back 0x202020 and Fore 0xE0E0E0 without a sheet give "00202020/00e0e0e0/". The sheet belongs
    // in the key because gradients and borders appear nowhere else in it. Skipping matters, as
    // setting a style sheet makes Qt restyle the widget and its children.
    const QString key = QStringLiteral("%1/%2/%3")
                            .arg(ColorValue(Back), 8, 16, QLatin1Char('0'))
                            .arg(ColorValue(Fore), 8, 16, QLatin1Char('0'))
                            .arg(Sheet);
    if (W->property(kThemeKey).toString() == key)
        return;
    W->setProperty(kThemeKey, key);
    ++RecolouredWidgets;
    // A default-constructed palette drops the colours set on the widget, which then inherits again
    // from its parent or the application. Back and Fore serve only for the key in this mode.
    if (FClassic) {
        // The platform's own colours.
        W->setPalette(QPalette());
        W->setStyleSheet(QString());
        return;
    }
    QPalette palette = W->palette();
    const QColor back = ColorToQColor(Back);
    const QColor fore = ColorToQColor(Fore);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, fore);
    W->setPalette(palette);
    W->setAutoFillBackground(true);
    W->setStyleSheet(Sheet);
}

// Recolours one document and its parts when its stored key differs from FKey. A newly opened
// document has no key yet, so the next Apply paints it.
void TThemeColors::ApplyDocument(TMDIChild &Child, const TWindowColours &C)
{
    // A document already in these colours is left alone: opening one more document does not
    // recolour the others.
    if (Child.property(kDocumentKey).toString() == FKey)
        return;
    Child.setProperty(kDocumentKey, FKey);
    ++RecolouredDocuments;
    Paint(&Child, C.WindowColor, C.WindowFont);
    Paint(Child.Panel1(), C.WindowColor, C.WindowFont);
    Paint(Child.eNomFic(), C.WindowColor, C.WindowFont);
    Paint(Child.AdvOfficePager11(), C.PageBorder, C.WindowFont);
    // Stays empty for a classic theme, which also removes the sheet of an earlier theme. The same
    // pattern is used for the main window's parts.
    const QString tabs = C.Classic
        ? QString()
        : QStringLiteral("QTabBar::tab { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, "
                         "stop:0 %1, stop:1 %2); color: %3; border: 1px solid %4; }"
                         "QTabBar::tab:selected { background: qlineargradient(x1:0,y1:0,x2:0,"
                         "y2:1, stop:0 %5, stop:1 %6); border-color: %7; }")
              .arg(Css(C.TabColor), Css(C.TabColorTo), Css(C.TabText), Css(C.TabBorder),
                  Css(C.TabSelected), Css(C.TabSelectedTo), Css(C.TabSelectedBorder));
    Paint(Child.AdvOfficeTabSet1(), C.TabBackground, C.TabText, tabs);
    for (TSyntaxMemo *editor : {Child.Editeur(), Child.SyntaxMemo1(), Child.SyntaxMemo2()}) {
        if (!editor)
            continue;
        editor->SetRightMarginColor(C.RightMargin);
        // The pen is copied, recoloured and handed back, so its other attributes survive.
        TPen staple = editor->StaplePen();
        staple.SetColor(C.RightMargin);
        editor->SetStaplePen(staple);
        editor->SetCaretsGutterColor(C.CaretsGutter);
    }
    Child.Editeur()->HintProps()->SetColor(C.HintColor);
    if (TKHexEditor *hex = Child.editeurHexa()) {
        TKHexEditorColors &colors = hex->Colors();
        const std::pair<int, TColor> table[] = {{ciAddressText, C.HexFont}, {ciTextText, C.HexFont},
            {ciSeparators, C.HexFont}, {ciAddressBkGnd, C.HexAddressBk}, {ciTextBkgnd, C.HexTextBk},
            {ciBkGnd, C.HexBk}, {ciDigitBkGnd, C.HexBk}, {ciDigitTextEven, C.HexDigitEven},
            {ciDigitTextOdd, C.HexDigitOdd}, {ciSelBkGnd, C.HexSel},
            {ciSelBkGndFocused, C.HexSelFocused}};
        // Colors() is held by reference, so these entries change the editor's own table; the
        // update of the viewport below then shows them.
        for (const auto &[index, colour] : table)
            colors.SetColorEx(index, colour);
        TFont font = hex->Font();
        font.SetColor(C.HexFont);
        hex->SetFont(font);
        hex->viewport()->update();
    }
}

// Paints the window itself and then its docks, menus, status bar, toolbars and tabs. No key guards
// the whole, so each call goes through all the parts and leaves it to Paint to skip the unchanged
// ones.
void TThemeColors::ApplyMain(QMainWindow &Window, ILexersHost &Host, const TWindowColours &C)
{
    Paint(&Window, C.WindowColor, C.WindowFont);
    for (QDockWidget *dock : Host.DockWidgets()) {
        const QString title = C.Classic
            ? QString()
            : QStringLiteral("QDockWidget { color: %3; } QDockWidget::title { background: "
                             "qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 %1, stop:1 %2); }"
                             "QDockWidget > QWidget { background: %4; color: %5; }")
                  .arg(Css(C.DockActiveStart), Css(C.DockActiveEnd), Css(C.DockActiveFont),
                      Css(C.PanelColor), Css(C.PanelFont));
        Paint(dock, C.DockSheet, C.DockSheetFont, title);
        Paint(dock->widget(), C.PanelColor, C.PanelFont);
    }
    const QString menus = C.Classic
        ? QString()
        : QStringLiteral("QMenuBar, QMenu { background: %1; color: %2; }"
                         "QMenu::item:selected, QMenuBar::item:selected { background: %3; }"
                         "QMenu::item:disabled, QMenuBar::item:disabled { color: %4; }")
              .arg(Css(C.MenuBackground), Css(C.MenuFont), Css(C.StatusBorder), Disabled(C));
    Paint(Window.menuBar(), C.WindowColor, C.WindowFont, menus);
    const QString status = C.Classic
        ? QString()
        : QStringLiteral("QStatusBar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, "
                         "stop:0 %1, stop:1 %2); color: %3; border-top: 1px solid %4; }"
                         "QStatusBar QToolButton { color: %3; }")
              .arg(
                  Css(C.StatusPanel), Css(C.StatusPanelTo), Css(C.StatusFont), Css(C.StatusBorder));
    Paint(Window.statusBar(), C.WindowColor, C.WindowFont, status);
    // Covers the indices 0 to 3 that ToolBarPanel accepts.
    for (int i = 0; i < 4; ++i) {
        const QString bar = C.Classic
            ? QString()
            : QStringLiteral("QToolBar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, "
                             "stop:0 %1, stop:1 %2); border-bottom: 1px solid %3; color: %4; }"
                             "QToolButton { color: %4; } QToolButton:disabled { color: %5; }")
                  .arg(Css(C.ToolBar), Css(C.ToolBarTo), Css(C.ToolBarLine), Css(C.WindowFont),
                      Disabled(C));
        Paint(Host.ToolBarPanel(i), C.ToolBar, C.WindowFont, bar);
    }
    // Found by object name; a window without such a tab bar goes without this step.
    if (QTabBar *tabs = Window.findChild<QTabBar *>(QStringLiteral("Onglets"))) {
        const QString sheet = C.Classic
            ? QString()
            : QStringLiteral("QTabBar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 "
                             "%1, stop:1 %2); } QTabBar::tab { background: qlineargradient("
                             "x1:0,y1:0,x2:0,y2:1, stop:0 %3, stop:1 %4); color: %5; border: "
                             "1px solid %6; padding: 3px 8px; } QTabBar::tab:selected { "
                             "background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %7, "
                             "stop:1 %8); border-color: %9; }")
                  .arg(Css(C.TabBackground), Css(C.TabBackgroundTo), Css(C.TabColor),
                      Css(C.TabColorTo), Css(C.TabText), Css(C.TabBorder), Css(C.TabSelected),
                      Css(C.TabSelectedTo), Css(C.TabSelectedBorder));
        Paint(tabs, C.TabBackground, C.TabText, sheet);
    }
}

// Runs one repaint, with the roles taken from Lexer, which may be null. The entries of Documents
// must not be null, as each is dereferenced.
void TThemeColors::Apply(QMainWindow &Window, ILexersHost &Host,
    const QList<TMDIChild *> &Documents, const TSyntAnalyzer *Lexer, const QString &Theme,
    bool CouleurThemeGoutiere, bool Flag)
{
    const TColorRoles roles = ColorRolesOf(Lexer);
    // Kept from call to call: a lexer without a marked block style leaves the last known colour in
    // place for the hex editor's selection.
    if (roles.HasMarkedBlock)
        couleurBlock = roles.MarkedBlock;
    const bool classic = IsClassicTheme(Theme);
    // The gutter colours go to the host first. Flag ends the work here only when the theme colours
    // the gutter; otherwise the full repaint follows whatever Flag says.
    if (CouleurThemeGoutiere) {
        Host.SetGutterColours(
            classic ? MakeColor(0x8B8D8F) : roles.Text, classic ? clBtnFace : roles.Background);
        if (Flag)
            return;
    }
    const TWindowColours colours = WindowColoursFor(roles, classic, couleurBlock);
    FClassic = classic;
    // Holds the inputs that WindowColoursFor uses, so equal keys mean equal colours. A theme with
    // text 0xE0E0E0 on 0x202020 begins "0/14737632/2105376/". A new role used there must be added
    // here, or documents would keep their old colours.
    FKey = QStringLiteral("%1/%2/%3/%4/%5/%6")
               .arg(classic)
               .arg(ColorValue(roles.Text))
               .arg(ColorValue(roles.Background))
               .arg(ColorValue(roles.Active))
               .arg(ColorValue(roles.Block))
               .arg(ColorValue(couleurBlock));
    for (TMDIChild *child : Documents)
        ApplyDocument(*child, colours);
    ApplyMain(Window, Host, colours);
}
