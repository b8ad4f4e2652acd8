/*
 * Checks how ApplyDocumentSettings() carries a set of document settings to the parts of a document
 * window, with no real window. TWindowParts builds the parts, links them and passes their
 * addresses in Targets, so it has to outlive each apply. Some tests compare whole windows:
 * Snapshot() reads them through Qt's property system into a list of lines, and two lists are
 * matched by position to find settings that pile up or are left over. The others use tables of
 * cases, each run on fresh parts, and check single values. A last test leaves parts out of
 * Targets.
 */
#include "documents/window/settingsapply.h"

#include "documents/filewatcher.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/autoreplace/autoreplace.h"
#include "engine/services/popups/selcharpopup.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/collection.h"
#include "platform/core/component.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QMetaProperty>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// A document window's parts as the settings see them: three editors on one text, a lexer with
// a default and a current-line style, gutter bands and objects as the window makes them, the
// panels, the watcher on a real file, and the main window's auto-replace and character picker.
struct TWindowParts
{
    // Declared first and so destroyed last: the folder outlives the watcher, which points at a
    // file in it.
    QTemporaryDir Dir;
    // Parent of the widgets below. Members are destroyed in reverse order, so the children leave
    // it before it goes and it has none left to delete.
    QWidget Host;
    TSyntTextSource Source;
    TSyntAnalyzer Lexer;
    TSyntaxMemo Editeur {&Host};
    TSyntaxMemo SyntaxMemo1 {&Host};
    TSyntaxMemo SyntaxMemo2 {&Host};
    QWidget Splitter1 {&Host};
    QWidget AdvSplitter1 {&Host};
    QWidget PanelMap {&Host};
    QWidget pnlVolumineux {&Host};
    QTimer timerACHint;
    TecSpellChecker SpellChecker;
    TSyntAutoReplace AutoReplace;
    TecSelCharPopup SelChar;
    TZuFileNotificationSimple Watcher;
    int AfterApplyCalls = 0;
    TDocumentSettingsTargets Targets;

    // IsNew ends up in Targets.IsNewFile: true stands for a document just created, false for one
    // opened from a file. Only the first kind takes the default line ends and coding.
    explicit TWindowParts(bool IsNew = false)
    {
        Source.Lines()->SetTextStr(
            QStringLiteral("IDENTIFICATION DIVISION.\r\nPROGRAM-ID. A.\r\n"));
        // Set by hand after the text, which is given with CR LF, so the window starts from a known
        // tfNL and tcUTF8. Tests on opened documents expect to find these two values unchanged.
        Source.Lines()->TextFormat = tfNL;
        Source.Lines()->TextCoding = tcUTF8;
        TSyntaxFormat *def = Lexer.Formats()->Add();
        def->SetDisplayName(QStringLiteral("Default"));
        def->SetBgColor(MakeColor(0x102030));
        TSyntaxFormat *line = Lexer.Formats()->Add();
        line->SetDisplayName(QStringLiteral("Current line"));
        // Snapshot() and the current-line checks read the style through Lexer.CurrentLine(), so
        // the lexer needs one set.
        Lexer.SetCurrentLine(line);
        // Not a COBOL name, so the right margin follows margePosition unless a case renames the
        // lexer.
        Lexer.SetLexerName(QStringLiteral("Pascal"));
        for (TCustomSyntaxMemo *memo : Editors()) {
            memo->SetTextSource(&Source);
            memo->SetSyntaxAnalyzer(&Lexer);
            // The editors share the text and the lexer, but each has its own gutter to fill.
            for (int i = 0; i < 3; ++i)
                memo->Gutter()->Bands()->Add();
            for (int i = 0; i < 4; ++i)
                memo->Gutter()->Objects()->Add();
        }
        // An explicit hide() is what isHidden() reports, so a test can see the panel being shown
        // although its parent never appears on screen. isVisible() would stay false throughout.
        PanelMap.hide();
        pnlVolumineux.hide();
        const QString path = Dir.filePath(QStringLiteral("watched.txt"));
        QFile file(path);
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // hence EXPECT.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        Watcher.SetFileName(path);
        // Running from the start, so a timer found stopped afterwards was stopped by the apply.
        Watcher.Timer()->start();

        Targets.Editeur = &Editeur;
        Targets.SyntaxMemo1 = &SyntaxMemo1;
        Targets.SyntaxMemo2 = &SyntaxMemo2;
        Targets.Splitter1 = &Splitter1;
        Targets.AdvSplitter1 = &AdvSplitter1;
        Targets.timerACHint = &timerACHint;
        Targets.ecSpellChecker1 = &SpellChecker;
        Targets.PanelMap = &PanelMap;
        Targets.pnlVolumineux = &pnlVolumineux;
        Targets.Watcher = &Watcher;
        Targets.TextSource = &Source;
        Targets.SyntAutoReplace1 = &AutoReplace;
        Targets.ecSelCharPopup1 = &SelChar;
        Targets.Lexer = &Lexer;
        Targets.IsNewFile = IsNew;
        Targets.SpellCheckChecked = true;
        // Captures this, and the lines above store addresses of members, so the object must stay
        // where it was built. The tests keep it as a local and do not copy it.
        Targets.AfterApply = [this] { ++AfterApplyCalls; };
    }
    // Cuts the links while both ends are still alive. After this body the members go in reverse
    // order: AutoReplace before the editors, and the editors before Lexer and Source.
    ~TWindowParts()
    {
        AutoReplace.SetSyntMemo(nullptr);
        for (TCustomSyntaxMemo *memo : Editors()) {
            memo->SetSyntaxAnalyzer(nullptr);
            memo->SetTextSource(nullptr);
        }
    }
    // Snapshot() pairs this order with its own list of names, so the two have to change together.
    std::vector<TCustomSyntaxMemo *> Editors() { return {&Editeur, &SyntaxMemo1, &SyntaxMemo2}; }
};

// Every published property of an object, sub-objects and collection items included, one
// "path=value" line each. Bound components (lexer, text source, ...) show by name only.
void DumpObject(const QObject *Object, const QString &Path, QStringList &Out, int Depth = 0);

// Turns one value into text that can be compared. The kinds are tried from the most specific down:
// gadget, enumeration, string list, anything that converts to a string, and last the bare type
// name.
QString ValueText(const QVariant &Value, bool IsEnum = false)
{
    const QMetaType type = Value.metaType();
    // A gadget is a value type described by a meta-object. It is opened property by property, as
    // {name:value,...}, so a difference in one inner field shows up.
    if (const QMetaObject *gadget = type.metaObject();
        gadget && (type.flags() & QMetaType::IsGadget)) {
        QStringList parts;
        for (int i = 0; i < gadget->propertyCount(); ++i) {
            const QMetaProperty p = gadget->property(i);
            parts << QString::fromLatin1(p.name()) + u':'
                    + ValueText(p.readOnGadget(Value.constData()), p.isEnumType());
        }
        return u'{' + parts.join(u',') + u'}';
    }
    // IsEnum comes from the property, which knows it is an enumeration even where the value's own
    // type does not say so.
    if (IsEnum || (type.flags() & QMetaType::IsEnumeration)) {
        // Enumerations, sets and colours: their bytes.
        const QByteArray bytes(static_cast<const char *>(Value.constData()), type.sizeOf());
        // A four-byte enumeration of value 2 reads 02000000 after the type name and # on a
        // little-endian machine. This needs no string conversion for the type.
        return QString::fromLatin1(type.name()) + u'#' + QString::fromLatin1(bytes.toHex());
    }
    // Has to come before the general conversion, since QVariant turns a string list into a string
    // only when it holds a single item.
    if (type.id() == QMetaType::QStringList)
        return Value.toStringList().join(u'|');
    if (Value.canConvert<QString>())
        return Value.toString();
    return QString::fromLatin1(type.name()); // not compared
}

// Properties are visited in the order of the meta-object, so two objects of the same type give
// their lines in the same order. ExpectSameLines() relies on that when it compares by position.
void DumpObject(const QObject *Object, const QString &Path, QStringList &Out, int Depth)
{
    // The limit ends the walk when objects point back at each other. Counting starts at 0 with the
    // editor, so levels 0 to 6 are written.
    if (!Object || Depth > 6)
        return;
    const QMetaObject *meta = Object->metaObject();
    // The editor's own properties, not those of the widget under it.
    const int first
        = Object->isWidgetType() ? QAbstractScrollArea::staticMetaObject.propertyCount() : 1;
    // For an object that is no widget, starting at 1 skips objectName, the one property QObject
    // itself declares.
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QString path = Path + u'.' + QString::fromLatin1(p.name());
        const QVariant value = p.read(Object);
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            const QObject *child = value.value<QObject *>();
            // Not followed further, so the lexer and text source the editors share are not dumped
            // again under each of them. A null pointer fails the cast and adds no line, so a
            // pointer set in one window and null in the other can change the number of lines.
            if (const auto *component = qobject_cast<const TComponent *>(child))
                Out << path + QStringLiteral("=@") + component->objectName();
            else
                DumpObject(child, path, Out, Depth + 1);
            continue;
        }
        Out << path + u'=' + ValueText(value, p.isEnumType());
    }
    // Items are reached by index and not as properties; the third one is written under a path
    // ending in [2].
    if (const auto *collection = qobject_cast<const TCollection *>(Object))
        for (int i = 0; i < collection->Count(); ++i)
            DumpObject(
                collection->Items(i), Path + u'[' + QString::number(i) + u']', Out, Depth + 1);
}

QString FontText(const TFont &Font)
{
    return ValueText(QVariant::fromValue(Font));
}

// Everything the settings can touch in a window, in one list: the three editors' published
// properties, what they keep unpublished (staple colours, fonts of the numbers and the ruler,
// the folding pen), and the window's other parts.
QStringList Snapshot(TWindowParts &W)
{
    QStringList out;
    const QString names[] = {u"Editeur"_qs, u"SyntaxMemo1"_qs, u"SyntaxMemo2"_qs};
    int n = 0;
    for (TCustomSyntaxMemo *memo : W.Editors()) {
        const QString name = names[n++];
        DumpObject(memo, name, out);
        // Levels 0 to 3 take stapleCouleur1 to stapleCouleur4, one step apart.
        for (int level = 0; level < 4; ++level)
            out << name + QStringLiteral(".StapleColor") + QString::number(level) + u'='
                    + QString::number(memo->StapleColor(level));
        out << name + QStringLiteral(".LineNumbers.Font=") + FontText(memo->LineNumbers()->Font());
        out << name + QStringLiteral(".HorzRuler.Font=") + FontText(memo->HorzRuler()->Font());
        out << name + QStringLiteral(".Gutter.CollapsePen=")
                + ValueText(QVariant::fromValue(memo->Gutter()->CollapsePen()));
    }
    out << u"Lexer.CurrentLine.Enabled="_qs + QString::number(W.Lexer.CurrentLine()->Enabled());
    out << u"timerACHint="_qs + QString::number(W.timerACHint.interval());
    out << u"SpellChecker.Active="_qs + QString::number(W.SpellChecker.Active());
    out << u"PanelMap.Hidden="_qs + QString::number(W.PanelMap.isHidden());
    out << u"pnlVolumineux.Hidden="_qs + QString::number(W.pnlVolumineux.isHidden());
    out << u"Watcher.Active="_qs + QString::number(W.Watcher.Timer()->isActive());
    out << u"Source.Format="_qs + QString::number(W.Source.Lines()->TextFormat)
            + QStringLiteral(" Coding=") + QString::number(W.Source.Lines()->TextCoding);
    // Two digits: enabled, then bound to the first editor. "01" is a service switched off but
    // still bound.
    out << u"AutoReplace="_qs + QString::number(W.AutoReplace.Enabled())
            + QString::number(W.AutoReplace.SyntMemo() == &W.Editeur);
    out << u"SelChar.Font="_qs + FontText(W.SelChar.Font());
    for (const QWidget *splitter : {&W.Splitter1, &W.AdvSplitter1})
        out << u"Splitter="_qs + splitter->palette().color(QPalette::Window).name()
                + splitter->palette().color(QPalette::Button).name()
                + QString::number(splitter->autoFillBackground());
    return out;
}

// Settings that differ from the editor's defaults nearly everywhere.
TDocumentSettings Unusual()
{
    TDocumentSettings s;
    s.caracteresSpeciaux = true;
    s.detailsSpeciaux = true;
    s.nbIndent = 3;
    s.gutterVisible = false;
    s.ReplisCode = false;
    s.numLg = false;
    s.ActiverCurseurMultiple = true;
    s.nomPolice = QStringLiteral("DejaVu Sans Mono");
    // The size is kept as text. One that is not a number makes the editor fall back to 10, which
    // the font cases below check.
    s.taillePolice = QStringLiteral("13");
    // The four values differ, so a colour sent to the wrong level is noticed.
    s.stapleCouleur1 = MakeColor(0x000001);
    s.stapleCouleur2 = MakeColor(0x000002);
    s.stapleCouleur3 = MakeColor(0x000003);
    s.stapleCouleur4 = MakeColor(0x000004);
    s.ReplisCodeStyle = 0;
    s.delaisFenetreHint = 1234;
    // Together with ascenceurVertical off, this makes the minimap stand in for the vertical scroll
    // bar.
    s.minicarte = true;
    s.ascenceurVertical = false;
    s.nbDecoupe = 3;
    s.notifierModif = false;
    s.StyleNumLg = 2;
    // On a new document 2 and 2 select CR line ends and UTF-16 BE, away from the tfNL and tcUTF8
    // TWindowParts starts with.
    s.formatDefaut = 2;
    s.EncodageDefaut = 2;
    s.couleurMarge = MakeColor(0x112233);
    s.couleurpoliceMarge = MakeColor(0x445566);
    s.couleurRecherche = MakeColor(0x778899);
    s.couleurMarque = MakeColor(0xAABBCC);
    s.couleurErreur = MakeColor(0xDDEEFF);
    s.synchroModif = false;
    s.correctionAuto = true;
    s.ligneReplisCode = false;
    s.guidesIndentation = false;
    s.margePosition = 100;
    s.margeVisible = true;
    s.retourLgAuto = true;
    s.ruler = true;
    s.tabEspace = false;
    s.tabIntel = true;
    s.autoIndent = false;
    s.SelPersistente = true;
    s.deplacementApresFin = true;
    s.ligneActive = true;
    s.DeplacementAuDelaFinLigne = false;
    s.annulerApresSave = false;
    s.GlisserTexte = false;
    s.grouperUndo = false;
    s.grouperRedo = true;
    s.margeRetourLigne = true;
    s.conserverPosX = true;
    s.InterdireMAJSel = true;
    s.completerTag = false;
    return s;
}

// The sizes are asserted first because the loop indexes both lists with the length of one. Each
// differing line then fails by itself, and its path names the property. The strings are converted
// so that GoogleTest prints them readably.
void ExpectSameLines(const QStringList &Expected, const QStringList &Actual)
{
    ASSERT_EQ(Expected.size(), Actual.size());
    for (qsizetype i = 0; i < Expected.size(); ++i)
        EXPECT_EQ(Expected[i].toStdString(), Actual[i].toStdString());
}

TEST(DocumentSettingsTest, ApplyingTwiceChangesNothingMore)
{
    for (const bool unusual : {false, true}) {
        SCOPED_TRACE(unusual ? "unusual settings" : "default settings");
        const TDocumentSettings s = unusual ? Unusual() : TDocumentSettings();
        // A new document, so that the default line ends and coding are applied and compared too.
        TWindowParts w(true);
        const QStringList before = Snapshot(w);
        ApplyDocumentSettings(s, w.Targets);
        const QStringList once = Snapshot(w);
        EXPECT_NE(before, once); // the snapshot sees what the settings change
        ApplyDocumentSettings(s, w.Targets);
        // A setting that toggles or adds to the present state, instead of setting it, would differ
        // after the second run.
        ExpectSameLines(once, Snapshot(w));
        // The callback has to run once per apply, even when the second one changes nothing.
        EXPECT_EQ(w.AfterApplyCalls, 2);
    }
}

TEST(DocumentSettingsTest, LaterSettingsOverrideEarlierOnesCompletely)
{
    // Settings changed in the dialog and applied again leave the window as if only the new
    // ones had ever been applied (the piece panel and the watcher aside: they are never
    // shown or restarted here, so both runs keep them as they are).
    TDocumentSettings first = Unusual();
    // Unusual() holds 3 here and turns the watcher off. Left so, the changed window would enter
    // the second apply in a state the fresh one never had.
    first.nbDecoupe = 0;
    first.notifierModif = true;
    // Turning auto-replace off disables it but leaves it bound to the editor it served.
    first.correctionAuto = false;
    const TDocumentSettings second;
    TWindowParts fresh(true), changed(true);
    ApplyDocumentSettings(second, fresh.Targets);
    ApplyDocumentSettings(first, changed.Targets);
    ApplyDocumentSettings(second, changed.Targets);
    // A line that differs points to something the first settings changed and the second did not
    // set back, such as an option switched on but not off again.
    ExpectSameLines(Snapshot(fresh), Snapshot(changed));
}

TEST(DocumentSettingsTest, OnlyANewDocumentTakesTheDefaultLineEndsAndCoding)
{
    const struct
    {
        // Format 0 is CR LF, 1 LF and 2 CR; 7 and -1 fall back to CR LF. Coding 0 is ANSI, 1
        // UTF-16 LE, 2 UTF-16 BE, 3 UTF-8 with mark, 4 UTF-8 without mark and 5 ANSI with another
        // code page. 9 is unknown, so the UTF-8 set by TWindowParts remains.
        int Format, Coding;
        TTextFormat ExpectedFormat;
        TTextCoding ExpectedCoding;
    } cases[] = {
        {0, 0, tfCR_NL, tcAnsi}, {1, 1, tfNL, tcUnicode}, {2, 2, tfCR, tcSwapUnicode},
        {7, 3, tfCR_NL, tcUTF8}, {1, 4, tfNL, tcUTF8}, {0, 5, tfCR_NL, tcAnsi},
        {-1, 9, tfCR_NL, tcUTF8}, // an unknown coding keeps the one the text has
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Format << "/" << c.Coding);
        TDocumentSettings s;
        s.formatDefaut = c.Format;
        s.EncodageDefaut = c.Coding;
        TWindowParts created(true), opened(false);
        // Starts true for the unknown coding, to show that the flag is left alone there. For the
        // others it starts false, so coding 4 has to set it.
        bool noBom = c.Coding == 9;
        created.Targets.NoBOM = &noBom;
        ApplyDocumentSettings(s, created.Targets);
        ApplyDocumentSettings(s, opened.Targets);
        EXPECT_EQ(created.Source.Lines()->TextFormat, c.ExpectedFormat);
        EXPECT_EQ(created.Source.Lines()->TextCoding, c.ExpectedCoding);
        // UTF-8 without mark is written so; an unknown coding keeps the flag too.
        EXPECT_EQ(created.Source.Lines()->SkipSignature, c.Coding == 4);
        EXPECT_EQ(noBom, c.Coding == 4 || c.Coding == 9);
        // The code page is what tells coding 5 from coding 0, as both give tcAnsi.
        EXPECT_EQ(created.Source.Lines()->CodePage, c.Coding == 5 ? 1 : 0);
        // The opened document got the same settings and must still have what TWindowParts gave it.
        EXPECT_EQ(opened.Source.Lines()->TextFormat, tfNL);
        EXPECT_EQ(opened.Source.Lines()->TextCoding, tcUTF8);
    }
}

TEST(DocumentSettingsTest, ScrollBarsMarginFontAndWatcher)
{
    struct TCase
    {
        const char *Label;
        // Receives the parts as well as the settings, because some cases rename the lexer, drop it
        // or install a callback before the apply.
        std::function<void(TDocumentSettings &, TWindowParts &)> Set;
        std::function<void(TWindowParts &)> Check;
    };
    const TCase cases[] = {
        {"minimap standing in for the vertical bar",
            [](TDocumentSettings &s, TWindowParts &) {
                s.minicarte = true;
                s.ascenceurVertical = false;
            },
            [](TWindowParts &w) {
                EXPECT_EQ(w.Editeur.ScrollBars(), M::ssHorizontal);
                EXPECT_EQ(w.Editeur.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                EXPECT_FALSE(w.PanelMap.isHidden());
            }},
        {"minimap with the vertical bar kept",
            [](TDocumentSettings &s, TWindowParts &) {
                s.minicarte = true;
                s.ascenceurVertical = true;
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.ScrollBars(), M::ssBoth); }},
        {"no minimap, no vertical bar setting",
            [](TDocumentSettings &s, TWindowParts &) {
                s.minicarte = false;
                s.ascenceurVertical = false;
            },
            [](TWindowParts &w) {
                // ascenceurVertical off counts only while the minimap is shown. Without the
                // minimap both bars stay, or nothing would be left to scroll with vertically.
                EXPECT_EQ(w.Editeur.ScrollBars(), M::ssBoth);
                EXPECT_TRUE(w.PanelMap.isHidden());
            }},
        {"COBOL lexer",
            [](TDocumentSettings &s, TWindowParts &w) {
                // A value COBOL has to override: its margin is fixed at 72, with or without the
                // "C::" before the name.
                s.margePosition = 120;
                w.Lexer.SetLexerName(QStringLiteral("C::COBOL"));
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.RightMargin(), 72); }},
        {"COBOL lexer as the library ships it",
            [](TDocumentSettings &s, TWindowParts &w) {
                s.margePosition = 120;
                w.Lexer.SetLexerName(QStringLiteral("COBOL"));
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.RightMargin(), 72); }},
        {"a name only ending in COBOL",
            [](TDocumentSettings &s, TWindowParts &w) {
                s.margePosition = 120;
                // Ends in the same letters without being that lexer, so a plain test of the ending
                // would wrongly give 72.
                w.Lexer.SetLexerName(QStringLiteral("MicroCOBOL"));
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.RightMargin(), 120); }},
        {"other lexer", [](TDocumentSettings &s, TWindowParts &) { s.margePosition = 120; },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.RightMargin(), 120); }},
        {"no lexer",
            [](TDocumentSettings &s, TWindowParts &w) {
                s.margePosition = 95;
                // Only the target is cleared; the editors keep the lexer they were given.
                // margePosition is then taken as it is.
                w.Targets.Lexer = nullptr;
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.RightMargin(), 95); }},
        {"font size not a number",
            [](TDocumentSettings &s, TWindowParts &) { s.taillePolice = QStringLiteral("abc"); },
            [](TWindowParts &w) {
                EXPECT_EQ(w.Editeur.Font().Size(), 10);
                // The character picker takes the same font name as the editor, also when the size
                // is unusable.
                EXPECT_EQ(w.SelChar.Font().Name(), w.Editeur.Font().Name());
            }},
        {"font size a number",
            [](TDocumentSettings &s, TWindowParts &) { s.taillePolice = QStringLiteral("14"); },
            [](TWindowParts &w) { EXPECT_EQ(w.Editeur.Font().Size(), 14); }},
        {"watching turned off",
            [](TDocumentSettings &s, TWindowParts &) { s.notifierModif = false; },
            [](TWindowParts &w) { EXPECT_FALSE(w.Watcher.Timer()->isActive()); }},
        {"watching kept on", [](TDocumentSettings &s, TWindowParts &) { s.notifierModif = true; },
            [](TWindowParts &w) { EXPECT_TRUE(w.Watcher.Timer()->isActive()); }},
        {"the window's own way of stopping",
            [](TDocumentSettings &s, TWindowParts &w) {
                s.notifierModif = false;
                // The reference to w stays valid because w lives until the check is done. The
                // object name shows that this callback ran, which a stopped timer alone would not
                // prove.
                w.Targets.StopNotif = [&w] {
                    w.Watcher.Timer()->stop();
                    w.Watcher.setObjectName(QStringLiteral("stopped"));
                };
            },
            [](TWindowParts &w) { EXPECT_EQ(w.Watcher.objectName(), u"stopped"_qs); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Fresh for each case and built as an opened document, so no case sees what another one
        // left.
        TWindowParts w;
        TDocumentSettings s;
        c.Set(s, w);
        ApplyDocumentSettings(s, w.Targets);
        c.Check(w);
    }
}

TEST(DocumentSettingsTest, EachSettingMovesItsEditorOption)
{
    using F = bool TDocumentSettings::*;
    const struct
    {
        const char *Setting;
        // A pointer to member lets one loop set a different field for each row.
        F Field;
        M::TSyntaxMemoOption Option;
        // False where the setting and the option have opposite senses: DeplacementAuDelaFinLigne
        // on must clear soKeepCaretInText.
        bool SetWhenOn;
    } cases[] = {
        {"autoIndent", &TDocumentSettings::autoIndent, M::soAutoIndentMode, true},
        {"SelPersistente", &TDocumentSettings::SelPersistente, M::soPersistentBlocks, true},
        {"deplacementApresFin", &TDocumentSettings::deplacementApresFin, M::soScrollLastLine, true},
        {"DeplacementAuDelaFinLigne", &TDocumentSettings::DeplacementAuDelaFinLigne,
            M::soKeepCaretInText, false},
        {"annulerApresSave", &TDocumentSettings::annulerApresSave, M::soUndoAfterSave, true},
        {"GlisserTexte", &TDocumentSettings::GlisserTexte, M::soDragText, true},
        {"grouperUndo", &TDocumentSettings::grouperUndo, M::soGroupUndo, true},
        {"grouperRedo", &TDocumentSettings::grouperRedo, M::soGroupRedo, true},
        {"margeRetourLigne", &TDocumentSettings::margeRetourLigne, M::soBreakOnRightMargin, true},
        {"conserverPosX", &TDocumentSettings::conserverPosX, M::soFixedColumnMove, true},
        {"InterdireMAJSel", &TDocumentSettings::InterdireMAJSel, M::soOverwriteBlocks, false},
    };
    for (const auto &c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.Setting << (on ? " on" : " off"));
            // Start from the opposite so the step has to move the option.
            TWindowParts w;
            // Comparing the two flags turns the sense round for the inverted rows: on with
            // SetWhenOn false expects the option clear, off expects it set.
            const bool expected = on == c.SetWhenOn;
            M::TSyntaxMemoOptions start = w.Editeur.Options();
            start.setFlag(c.Option, !expected);
            w.Editeur.SetOptions(start);
            TDocumentSettings s;
            s.*(c.Field) = on;
            ApplyDocumentSettings(s, w.Targets);
            EXPECT_EQ(w.Editeur.Options().testFlag(c.Option), expected);
        }
    }
    // The options no setting names are left as they were.
    TWindowParts w;
    // Neither of these appears in the table above. Unusual() moves many options at once, so
    // replacing the whole set instead of single flags would lose them.
    const M::TSyntaxMemoOptions others = M::soEnableBlockSel | M::soHideSelection;
    w.Editeur.SetOptions(w.Editeur.Options() | others);
    ApplyDocumentSettings(Unusual(), w.Targets);
    EXPECT_EQ(w.Editeur.Options() & others, others);

    // Closing tags and brackets as typed, and the current line highlight.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "completerTag, ligneActive on" : "completerTag, ligneActive off");
        TWindowParts v;
        TDocumentSettings s;
        s.completerTag = on;
        s.ligneActive = on;
        ApplyDocumentSettings(s, v.Targets);
        // The option disables the feature, hence the negation.
        EXPECT_EQ(v.Editeur.OptionsEx().testFlag(M::soDisableAutoClose), !on);
        // The highlight is switched in two places, the editor's own styles and the lexer's style,
        // and both must follow the setting.
        EXPECT_EQ(v.Editeur.DefaultStyles()->CurrentLine()->Enabled(), on);
        EXPECT_EQ(v.Lexer.CurrentLine()->Enabled(), on);
    }
}

TEST(DocumentSettingsTest, MissingPartsAreSkipped)
{
    TDocumentSettingsTargets none;
    // There is no part to look at afterwards; coming back from the call is the check.
    ApplyDocumentSettings(Unusual(), none);

    // Only the split views: they still take their colours, staples and display.
    TWindowParts w;
    TDocumentSettingsTargets views;
    views.SyntaxMemo1 = &w.SyntaxMemo1;
    const TDocumentSettings s = Unusual();
    ApplyDocumentSettings(s, views);
    EXPECT_EQ(w.SyntaxMemo1.Gutter()->Color(), s.couleurMarge);
    EXPECT_EQ(w.SyntaxMemo1.StapleColor(3), s.stapleCouleur4);
    EXPECT_TRUE(w.SyntaxMemo1.WordWrap());
    // The ruler's separator takes the same colour as the gutter's, so the two are compared with
    // each other and not with a fixed value.
    EXPECT_EQ(
        w.SyntaxMemo1.HorzRuler()->SeparatorColor(), w.SyntaxMemo1.Gutter()->SeparatorColor());
    // The second view is not among the targets. Sharing its text and lexer with the first must not
    // pass the colour on to it.
    EXPECT_NE(w.SyntaxMemo2.Gutter()->Color(), s.couleurMarge);
}

} // namespace
