/*
 * Carries a set of settings into whichever targets are present, as a fixed sequence run by
 * ApplyDocumentSettings. The helpers in the unnamed namespace each cover one group of steps. Those
 * that take an editor by reference rely on the caller having tested Editeur, and most of those
 * that take the whole target set test its pointers themselves. Nothing is remembered between
 * calls: several helpers compare the new value with the current one and skip the setter when they
 * agree. Order counts, because some steps read what earlier ones wrote.
 */
#include "documents/window/settingsapply.h"

#include "documents/filewatcher.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/autoreplace/autoreplace.h"
#include "engine/services/popups/selcharpopup.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/runtime.h"
#include "platform/gui/graphics.h"

#include <QPalette>
#include <QTimer>
#include <QWidget>

namespace {

using Memo = TCustomSyntaxMemo;

// The split views, in order, skipping the missing ones.
template <class F> void ForEachSplitView(TDocumentSettingsTargets &T, F &&Step)
{
    for (Memo *view : {T.SyntaxMemo1, T.SyntaxMemo2})
        if (view)
            Step(*view);
}

// Editeur and the split views.
template <class F> void ForEachEditor(TDocumentSettingsTargets &T, F &&Step)
{
    // The cast gives the callback the same base type as the split views, so one lambda serves all
    // three editors.
    if (T.Editeur)
        Step(*static_cast<Memo *>(T.Editeur));
    ForEachSplitView(T, Step);
}

// The font setters measure the gutter again: only a new colour goes through.
void SetFontColor(TLineNumbers &Numbers, TColor Value)
{
    if (Numbers.Font().Color() == Value)
        return;
    // The current font is copied and handed back, so its name and size survive and only the colour
    // changes.
    TFont font = Numbers.Font();
    font.SetColor(Value);
    Numbers.SetFont(font);
}

void SetFontColor(TecHorzRuler &Ruler, TColor Value)
{
    // The same guard as for the line numbers: an equal colour leaves the ruler's font untouched.
    if (Ruler.Font().Color() == Value)
        return;
    TFont font = Ruler.Font();
    font.SetColor(Value);
    Ruler.SetFont(font);
}

void SetBandColors(TGutter &Gutter, TColor Value)
{
    TGutterBands &bands = *Gutter.Bands();
    // Bands carry colours of their own, so setting the gutter's colour alone is not enough.
    for (int i = 0; i < bands.Count(); ++i)
        bands.Items(i)->SetColor(Value);
}

void SetObjectBackground(TGutter &Gutter, int Index, TColor Value)
{
    TGutterObjects &objects = *Gutter.Objects();
    // A gutter with fewer objects is left alone: with three objects, index 1 is coloured and index
    // 3 is skipped.
    if (Index < objects.Count())
        objects.Items(Index)->SetBgColor(Value);
}

void SetSearchMarkBackground(Memo &Editor, TColor Value)
{
    // The search mark style may be null, and the editor then keeps what it has.
    if (TSyntaxFormat *mark = Editor.DefaultStyles()->SearchMark())
        mark->SetBgColor(Value);
}

// A splitter's own colour and the colours its look is drawn with (plain and gradient end).
void SetSplitterColor(QWidget *Splitter, TColor Value)
{
    if (!Splitter)
        return;
    const QColor colour = ColorToQColor(Value);
    QPalette palette = Splitter->palette();
    // All three palette roles and the fill flag must already match before the work is skipped. A
    // splitter with the right colours but no background fill still goes through.
    if (palette.color(QPalette::Window) == colour && palette.color(QPalette::Button) == colour
        && palette.color(QPalette::Light) == colour && Splitter->autoFillBackground())
        return;
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Light, colour);
    Splitter->setPalette(palette);
    // Without this flag Qt does not fill the widget's background from its palette before painting.
    Splitter->setAutoFillBackground(true);
}

// The ruler's colours from the margin colours; the separator colour is the caller's.
void SetRulerColors(TecHorzRuler &Ruler, TColor Margin, TColor MarginFont, TColor Separator)
{
    Ruler.SetColor(Margin);
    SetFontColor(Ruler, MarginFont);
    // The main editor passes its margin font colour here, a split view its own gutter's separator
    // colour.
    Ruler.SetSeparatorColor(Separator);
    Ruler.SetMinorTicksColor(MarginFont);
    Ruler.SetMajorTicksColor(MarginFont);
}

// Steps 1 to 9: what the main editor shows, its folding, carets and font.
void ApplyDisplay(const TDocumentSettings &S, TSyntaxMemo &E)
{
    E.NonPrinted()->SetVisible(S.caracteresSpeciaux);
    E.SetNonPrintedEolDetails(S.detailsSpeciaux);
    // The tab list is exchanged as text, so an nbIndent of 4 becomes "4" and is compared in that
    // form before being set.
    const QString tabs = QString::number(S.nbIndent);
    if (E.TabList()->AsString() != tabs)
        E.TabList()->SetAsString(tabs);
    E.Gutter()->SetVisible(S.gutterVisible);
    // The setter takes the opposite sense: ReplisCode switched on means folding is not disabled.
    E.SetDisableFolding(!S.ReplisCode);
    E.LineNumbers()->SetVisible(S.numLg);
    E.SetCaretsEnabled(S.ActiverCurseurMultiple);
    E.SetCaretsColorIndicator(TSyntaxMemo::cciGutterBg);
    E.SetCaretsGutterBand(1);
    // Starts from the editor's present font, so attributes other than name and size are kept.
    // ApplyDocumentSettings later reads this name back for the character picker.
    TFont font = E.Font();
    font.SetName(S.nomPolice);
    font.SetSize(DocumentFontSize(S.taillePolice));
    E.SetFont(font);
}

void ApplyStapleColors(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    // The array index is the staple level: level 0 takes stapleCouleur1 and level 3 takes
    // stapleCouleur4, in the main editor and both split views.
    const TColor colours[4]
        = {S.stapleCouleur1, S.stapleCouleur2, S.stapleCouleur3, S.stapleCouleur4};
    ForEachEditor(T, [&](Memo &editor) {
        for (int level = 0; level < 4; ++level)
            editor.SetStapleColor(level, colours[level]);
    });
}

// Only 0 and 1 are known styles. With another number, such as 2, the editor keeps the collapse
// style it had.
void ApplyCollapseStyle(const TDocumentSettings &S, TSyntaxMemo &E)
{
    if (S.ReplisCodeStyle == 0)
        E.SetCollapseStyle(Memo::csLineSeparator);
    else if (S.ReplisCodeStyle == 1)
        E.SetCollapseStyle(Memo::csEndEllipsis);
}

// Steps 12 to 17: the window's own parts around the editors.
void ApplyWindowParts(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    // Only the delay is set; a stopped timer is not started by this.
    if (T.timerACHint)
        T.timerACHint->setInterval(S.delaisFenetreHint);
    // The state comes from the target set, not from the settings: it follows the main window's
    // command.
    if (T.ecSpellChecker1)
        T.ecSpellChecker1->SetActive(T.SpellCheckChecked);
    if (T.PanelMap)
        T.PanelMap->setVisible(S.minicarte);
    // This step can show the panel but never hides it: with nbDecoupe at 0 its visibility stays as
    // it was.
    if (T.pnlVolumineux && S.nbDecoupe > 0)
        T.pnlVolumineux->show();
    // The vertical bar goes away only when the marker strip is on and ascenceurVertical is off.
    // Without the strip both bars stay, whatever ascenceurVertical says.
    if (T.Editeur)
        T.Editeur->SetScrollBars(
            S.minicarte && !S.ascenceurVertical ? Memo::ssHorizontal : Memo::ssBoth);
    // Works in one direction only: watching is stopped when notifications are off, but not started
    // when they are on. StopNotif is preferred to stopping the timer directly, and neither runs
    // when the timer is already idle.
    if (!S.notifierModif && T.Watcher && T.Watcher->Timer()->isActive()) {
        if (T.StopNotif)
            T.StopNotif();
        else
            T.Watcher->Timer()->stop();
    }
}

void ApplyNumberingStyle(const TDocumentSettings &S, TSyntaxMemo &E)
{
    static constexpr TLineNumbers::TLineNumberingStyle Styles[] = {TLineNumbers::lsDefault,
        TLineNumbers::lsEach5, TLineNumbers::lsBDS, TLineNumbers::lsOnlyCurent};
    // StyleNumLg is an index into the table, so 2 gives lsBDS. A value outside 0 to 3 leaves the
    // numbering style unchanged.
    if (S.StyleNumLg >= 0 && S.StyleNumLg < 4)
        E.LineNumbers()->SetNumberingStyle(Styles[S.StyleNumLg]);
}

// Step 19: only a new document takes the default line ends and coding; an opened file keeps
// what its load found.
void ApplyNewDocumentFormat(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    if (!T.IsNewFile || !T.TextSource)
        return;
    TSyntMemoStrings &lines = *T.TextSource->Lines();
    // Each number other than 1 and 2 falls to tfCR_NL, so an unknown value still gives a definite
    // line end.
    switch (S.formatDefaut) {
    case 1:
        lines.TextFormat = tfNL;
        break;
    case 2:
        lines.TextFormat = tfCR;
        break;
    default:
        lines.TextFormat = tfCR_NL;
        break;
    }
    // 0 ANSI, 1 UTF-16 LE, 2 UTF-16 BE, 3 UTF-8, 4 UTF-8 without mark, 5 OEM.
    static constexpr struct
    {
        TTextCoding Coding;
        int CodePage;
        bool NoBOM;
    } Codings[] = {{tcAnsi, 0, false}, {tcUnicode, 0, false}, {tcSwapUnicode, 0, false},
        {tcUTF8, 0, false}, {tcUTF8, 0, true}, {tcAnsi, 1, false}};
    // An unknown coding number stops here, leaving coding, code page and mark as they were; the
    // line ends chosen above remain set.
    if (S.EncodageDefaut < 0 || S.EncodageDefaut >= int(std::size(Codings)))
        return;
    // EncodageDefaut 4, for example, picks tcUTF8 with code page 0 and SkipSignature true. Rows 3
    // and 4 differ only in the mark, rows 0 and 5 only in the code page.
    const auto &coding = Codings[S.EncodageDefaut];
    lines.TextCoding = coding.Coding;
    lines.CodePage = coding.CodePage;
    lines.SkipSignature = coding.NoBOM;
    // Keeps the window's own flag equal to the SkipSignature just given to the text.
    if (T.NoBOM)
        *T.NoBOM = coding.NoBOM;
}

// Steps 21 and 22: the main editor's margin colours and marks.
void ApplyEditorColors(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    // The splitters come before the test of Editeur, so they are coloured even when there is no
    // main editor.
    SetSplitterColor(T.Splitter1, S.couleurMarge);
    SetSplitterColor(T.AdvSplitter1, S.couleurMarge);
    TSyntaxMemo *E = T.Editeur;
    if (!E)
        return;
    ApplyMarginColors(*E, S.couleurMarge, S.couleurpoliceMarge);
    SetSearchMarkBackground(*E, S.couleurRecherche);
    // The indexes are positions in the gutter's object list: 1 takes the mark colour, 3 the error
    // colour. The split views set only 1.
    SetObjectBackground(*E->Gutter(), 1, S.couleurMarque);
    SetObjectBackground(*E->Gutter(), 3, S.couleurErreur);
}

// Step 23: the split views take the same colours, but keep their own gutter separator (their
// ruler's separator follows it) and mark no error lines.
void ApplySplitViewColors(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    ForEachSplitView(T, [&](Memo &view) {
        SetFontColor(*view.LineNumbers(), S.couleurpoliceMarge);
        view.Gutter()->SetColor(S.couleurMarge);
        // After ApplyEditorColors the splitters already have this colour, so these two calls
        // normally return at the guard in SetSplitterColor.
        SetSplitterColor(T.Splitter1, S.couleurMarge);
        SetSplitterColor(T.AdvSplitter1, S.couleurMarge);
        SetRulerColors(*view.HorzRuler(), S.couleurMarge, S.couleurpoliceMarge,
            view.Gutter()->SeparatorColor());
        SetBandColors(*view.Gutter(), S.couleurMarge);
        SetSearchMarkBackground(view, S.couleurRecherche);
        SetObjectBackground(*view.Gutter(), 1, S.couleurMarque);
    });
}

// Steps 24 to 28.
void ApplyEditingAids(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    if (T.Editeur)
        T.Editeur->SyncEditing()->SetEnabled(S.synchroModif);
    // ApplyAutoReplaceBinding sets the same switch again in step 32, once it has attached the
    // editor.
    if (T.SyntAutoReplace1)
        T.SyntAutoReplace1->SetEnabled(S.correctionAuto);
    TSyntaxMemo *E = T.Editeur;
    if (!E)
        return;
    E->Gutter()->SetShowCollapseLine(S.ligneReplisCode);
    // The pen is changed as a copy and written back only if it differs, so its width and style are
    // kept.
    TPen collapse = E->Gutter()->CollapsePen();
    collapse.SetColor(S.couleurpoliceMarge);
    if (!(collapse == E->Gutter()->CollapsePen()))
        E->Gutter()->SetCollapsePen(collapse);
    TPen staple = E->StaplePen();
    // The guides are hidden by a clear pen rather than by a separate switch; the staple colours
    // set earlier are not touched.
    staple.SetStyle(S.guidesIndentation ? TPen::psSolid : TPen::psClear);
    if (!(staple == E->StaplePen()))
        E->SetStaplePen(staple);
}

// Steps 29 to 31: the right margin and the per-view display.
void ApplyMarginsAndWrap(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    if (T.Editeur) {
        // The lexer's own name, the part after "::" when it has a family ("C::COBOL").
        const QString name
            = T.Lexer ? T.Lexer->LexerName().section(QStringLiteral("::"), -1) : QString();
        // "C::COBOL" is cut to "COBOL" and matches whatever its case, giving a margin of 72. A
        // name without "::" is compared whole, and a missing lexer gives no match, so
        // margePosition applies.
        const bool cobol = name.compare(u"cobol", Qt::CaseInsensitive) == 0;
        T.Editeur->SetRightMargin(cobol ? 72 : S.margePosition);
    }
    // Visibility goes to all the editors, while the margin's position above is set on the main
    // editor alone.
    ForEachEditor(T, [&](Memo &editor) { editor.SetShowRightMargin(S.margeVisible); });
    ForEachEditor(T, [&](Memo &editor) {
        editor.SetWordWrap(S.retourLgAuto);
        editor.HorzRuler()->SetVisible(S.ruler);
    });
}

void ApplyAutoReplaceBinding(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    if (!T.SyntAutoReplace1)
        return;
    // The editor is attached before replacing is enabled. When the setting is off only the switch
    // changes, and the binding to whichever editor it had is kept.
    if (S.correctionAuto) {
        T.SyntAutoReplace1->SetSyntMemo(T.Editeur);
        T.SyntAutoReplace1->SetEnabled(true);
    } else {
        T.SyntAutoReplace1->SetEnabled(false);
    }
}

void ApplyTabMode(const TDocumentSettings &S, TSyntaxMemo &E)
{
    // tabEspace wins over tabIntel: with both set the mode is tmSpaces. tmTabChar is used only
    // when neither is set.
    E.SetTabMode(S.tabEspace ? Memo::tmSpaces : S.tabIntel ? Memo::tmSmartTab : Memo::tmTabChar);
}

// Step 34: the options are computed from the current ones and written back once; the current
// line highlight is switched between the first three and the rest.
void ApplyOptions(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    // Editeur must not be null here; ApplyDocumentSettings tests it before the call.
    TSyntaxMemo &E = *T.Editeur;
    Memo::TSyntaxMemoOptions options = E.Options();
    options.setFlag(Memo::soAutoIndentMode, S.autoIndent);
    options.setFlag(Memo::soPersistentBlocks, S.SelPersistente);
    options.setFlag(Memo::soScrollLastLine, S.deplacementApresFin);

    if (TSyntaxFormat *line = E.DefaultStyles()->CurrentLine())
        line->SetEnabled(S.ligneActive);
    // The lexer can have a current line style of its own, which has to follow the same setting as
    // the editor's.
    if (T.Lexer && T.Lexer->CurrentLine())
        T.Lexer->CurrentLine()->SetEnabled(S.ligneActive);

    // This setting is the opposite of its option: allowing the caret beyond the line end clears
    // soKeepCaretInText. InterdireMAJSel is inverted against soOverwriteBlocks in the same way.
    options.setFlag(Memo::soKeepCaretInText, !S.DeplacementAuDelaFinLigne);
    options.setFlag(Memo::soUndoAfterSave, S.annulerApresSave);
    options.setFlag(Memo::soDragText, S.GlisserTexte);
    options.setFlag(Memo::soGroupUndo, S.grouperUndo);
    options.setFlag(Memo::soGroupRedo, S.grouperRedo);
    options.setFlag(Memo::soBreakOnRightMargin, S.margeRetourLigne);
    options.setFlag(Memo::soFixedColumnMove, S.conserverPosX);
    options.setFlag(Memo::soOverwriteBlocks, !S.InterdireMAJSel);
    // Options not named above keep their present state, since the set began as the editor's own.
    if (options != E.Options())
        E.SetOptions(options);
}

void ApplyAutoClose(const TDocumentSettings &S, TSyntaxMemo &E)
{
    Memo::TSyntaxMemoOptionsEx options = E.OptionsEx();
    // The option disables, the setting enables: completerTag on clears the flag.
    options.setFlag(Memo::soDisableAutoClose, !S.completerTag);
    if (options != E.OptionsEx())
        E.SetOptionsEx(options);
}

// Steps 36 and 37: colours taken from styles.
void ApplyStyleColors(TDocumentSettingsTargets &T)
{
    TSyntaxMemo &E = *T.Editeur;
    TSyntaxFormat *sync = E.SyncEditing()->SyncRangeStyle();
    TSyntaxFormat *selection = E.DefaultStyles()->SelectioMark();
    // Synchronised ranges take the selection's background, but only when both styles exist.
    if (sync && selection)
        sync->SetBgColor(selection->BgColor());
    if (!T.Lexer)
        return;
    TStylesCollection &formats = *T.Lexer->Formats();
    for (int i = 0; i < formats.Count(); ++i) {
        const TSyntaxFormat *style = formats.Items(i);
        if (style->DisplayName().toLower() != u"default")
            continue;
        // A default style without a background of its own leaves the editor's colour.
        if (style->BgColor() != clNone)
            E.SetColor(style->BgColor());
        // The search ends at the first style named "default" in any case, even if it had no
        // background to give.
        break;
    }
}

} // namespace

// The main editor's form of the margin colours. MarginFont is passed to the ruler twice, as font
// and as separator colour, so the ruler's separator matches the gutter's.
void ApplyMarginColors(TSyntaxMemo &E, TColor Margin, TColor MarginFont)
{
    SetFontColor(*E.LineNumbers(), MarginFont);
    E.Gutter()->SetColor(Margin);
    E.LineNumbers()->SetUnderColor(MarginFont);
    E.Gutter()->SetSeparatorColor(MarginFont);
    SetRulerColors(*E.HorzRuler(), Margin, MarginFont, MarginFont);
    SetBandColors(*E.Gutter(), Margin);
}

int DocumentFontSize(const QString &taillePolice)
{
    // "12" gives 12, while "12pt" is not an integer and gives 10.
    return StrToIntDef(taillePolice, 10);
}

void ApplyDocumentSettings(const TDocumentSettings &S, TDocumentSettingsTargets &T)
{
    TSyntaxMemo *E = T.Editeur;
    if (E)
        ApplyDisplay(S, *E); // 1-9
    ApplyStapleColors(S, T); // 10
    if (E)
        ApplyCollapseStyle(S, *E); // 11
    ApplyWindowParts(S, T);        // 12-17
    if (E)
        ApplyNumberingStyle(S, *E); // 18
    ApplyNewDocumentFormat(S, T);   // 19
    // Has to follow ApplyDisplay, which sets the font name copied here. The picker keeps its own
    // size and colour.
    if (E && T.ecSelCharPopup1) {   // 20
        TFont font = T.ecSelCharPopup1->Font();
        font.SetName(E->Font().Name());
        if (!(font == T.ecSelCharPopup1->Font()))
            T.ecSelCharPopup1->SetFont(font);
    }
    ApplyEditorColors(S, T);       // 21-22
    ApplySplitViewColors(S, T);    // 23
    ApplyEditingAids(S, T);        // 24-28
    ApplyMarginsAndWrap(S, T);     // 29-31
    ApplyAutoReplaceBinding(S, T); // 32
    // This one test covers all four calls; ApplyOptions and ApplyStyleColors use Editeur without
    // testing it again.
    if (E) {
        ApplyTabMode(S, *E);   // 33
        ApplyOptions(S, T);    // 34
        ApplyAutoClose(S, *E); // 35
        ApplyStyleColors(T);   // 36-37
    }
    // Runs last, so the callback finds every setting in place and what it changes is not
    // overwritten by a step.
    if (T.AfterApply)
        T.AfterApply(); // 38
}
