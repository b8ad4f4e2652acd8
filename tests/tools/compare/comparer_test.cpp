/*
 * Exercises the comparison window as a user would drive it, with its questions, file choices and
 * messages answered by lambdas instead of dialogs. A test writes small files into a temporary
 * folder, builds the window, loads a file on each side, compares, then reads back what is shown:
 * action states, pane lines, status texts, report and map. Settings are filled before the window
 * is built, and both sides are loaded before a comparison. Sides 1 and 2 are the files, 3 is the
 * merge target.
 */
#include "tools/compare/comparer.h"

#include "engine/memo/settings/userranges.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/graphics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The hooks installed by Window capture the fixture, so a test steers a dialog by setting Answer
// or Chosen beforehand and reads afterwards what went through in Asked, Informed and Proposed_.
class ComparerTest : public ::testing::Test
{
protected:
    // Opens without text translation, so \r\n and \n reach the disk exactly as given. The file is
    // closed by its destructor on return, which flushes it before the caller loads the path.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray Read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Puts a new window in W and destroys an earlier one, so a reference from a previous call
    // dangles. Settings is handed over here, which is why the tests fill it first.
    TfComparer &Window(QList<TComparerDocument> docs = {})
    {
        W = std::make_unique<TfComparer>(nullptr, Settings, docs);
        W->Ask = [this](const QString &Text) {
            Asked.append(Text);
            return Answer;
        };
        W->ChooseFile = [this](bool, const QString &Proposed) {
            Proposed_ = Proposed;
            return Chosen;
        };
        W->Inform = [this](const QString &Text) { Informed.append(Text); };
        return *W;
    }
    bool Enabled(const char *name) { return W->Action(QString::fromLatin1(name))->isEnabled(); }
    QStringList PaneLines(int side) { return W->Pane(side)->Lines()->ToStringList(); }

    QTemporaryDir Dir;
    // Declared before W, so it is destroyed after the window that was built with it.
    TComparerSettings Settings;
    std::unique_ptr<TfComparer> W;
    QStringList Asked, Informed;
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;
    QString Chosen, Proposed_;
};

} // namespace

TEST_F(ComparerTest, StatesFromEmptyToCompared)
{
    TfComparer &w = Window();
    EXPECT_FALSE(Enabled("actComparer"));
    EXPECT_TRUE(Enabled("actOuvrirFic1"));
    EXPECT_TRUE(Enabled("actOurvrirFic2"));
    EXPECT_TRUE(Enabled("actFermerComparer"));
    EXPECT_FALSE(Enabled("actDifferenceSuivante"));
    EXPECT_FALSE(Enabled("actAnnulerComparer"));
    EXPECT_EQ(w.FileLabel(1)->text(), u" Fichier 1 : "_qs);

    w.LoadFile(1, Dir.filePath(u"missing.txt"_qs));
    EXPECT_EQ(w.FileLabel(1)->text(), u" Fichier 1 : "_qs);

    const QString a = Write(u"a.txt"_qs, "one\ntwo\n");
    w.LoadFile(1, a);
    EXPECT_EQ(w.FileLabel(1)->text(), u" Fichier 1 : "_qs + a);
    EXPECT_FALSE(Enabled("actComparer")) << "waits for file 2";

    const QString b = Write(u"b.txt"_qs, "one\ntwo\nthree\n");
    w.LoadFile(2, b);
    EXPECT_TRUE(Enabled("actComparer"));
    // Each pane ends one empty line past the longer file.
    EXPECT_EQ(PaneLines(1), (QStringList {u"one"_qs, u"two"_qs, QString(), QString()}));
    EXPECT_EQ(PaneLines(2), (QStringList {u"one"_qs, u"two"_qs, u"three"_qs, QString()}));

    w.Compare();
    EXPECT_TRUE(Enabled("actDifferenceSuivante"));
    EXPECT_TRUE(Enabled("actDifferencePrecedente"));
    EXPECT_TRUE(Enabled("actAffCible"));
    EXPECT_FALSE(Enabled("actAnnulerComparer"));
    EXPECT_FALSE(w.StatusSimple());
    EXPECT_EQ(w.StatusText(0), u" Modifiés : 0"_qs);
    EXPECT_EQ(w.StatusText(1), u" Ajoutés : 1"_qs);
    EXPECT_EQ(w.StatusText(2), u" Supprimés : 0"_qs);
    // The added line has no counterpart on the left, so an empty line faces three at index 2 and
    // the rows stay aligned.
    EXPECT_EQ(PaneLines(1).mid(0, 3), (QStringList {u"one"_qs, u"two"_qs, QString()}));
    EXPECT_EQ(PaneLines(2).mid(0, 3), (QStringList {u"one"_qs, u"two"_qs, u"three"_qs}));
    // Four header lines, then one for the added line. Asserted because the indexes below would
    // otherwise run past the end.
    ASSERT_EQ(w.Report().size(), 5);
    EXPECT_EQ(w.Report()[0], QString(80, u'*'));
    EXPECT_EQ(w.Report()[1], u"*   Fichier 1 : "_qs + a);
    EXPECT_EQ(w.Report()[2], u"*   Fichier 2 : "_qs + b);
    EXPECT_EQ(w.Report()[3], QString(80, u'*'));
    EXPECT_EQ(w.Report()[4], u"+Fichier2:three"_qs);
    EXPECT_TRUE(Enabled("actEnregistrerDifferences"));

    // Loading either file goes back to the state before any comparison.
    w.LoadFile(2, b);
    EXPECT_FALSE(Enabled("actDifferenceSuivante"));
    EXPECT_EQ(w.StatusText(1), QString());
}

// Loading one side re-pads the other pane in place; whatever the order of loads, shorter or
// longer files, an empty one, or a comparison shown before, each pane shows its own file then
// empty lines up to one past the longer file.
TEST_F(ComparerTest, EachLoadLeavesBothPanesPaddedToTheLongerFile)
{
    TfComparer &w = Window();
    const QString three = Write(u"three.txt"_qs, "a\nb\nc\n");
    const QString one = Write(u"one.txt"_qs, "q\n");
    const QString empty = Write(u"empty.txt"_qs, "");
    const QString two = Write(u"two.txt"_qs, "y\nz");
    const QStringList e {QString()};
    // An empty Right means that the right pane is not checked, as in the first step, where file 2
    // has not been loaded.
    struct TStep
    {
        int Side;
        QString Path;
        bool CompareFirst;
        QStringList Left, Right;
    };
    // Each pane gets the longer file's line count plus one. In the second step three lines against
    // one give 4 rows, so q is followed by three empty ones; in the last, two lines against one
    // give 3. The file y, z has no final break and still counts as two lines.
    const TStep steps[] = {
        {1, three, false, {u"a"_qs, u"b"_qs, u"c"_qs, QString()}, {}},
        {2, one, false, {u"a"_qs, u"b"_qs, u"c"_qs, QString()}, QStringList {u"q"_qs} + e + e + e},
        {1, one, false, QStringList {u"q"_qs} + e, QStringList {u"q"_qs} + e},
        {2, empty, false, QStringList {u"q"_qs} + e, e + e},
        {1, three, false, {u"a"_qs, u"b"_qs, u"c"_qs, QString()}, e + e + e + e},
        {2, two, true, {u"a"_qs, u"b"_qs, u"c"_qs, QString()},
            {u"y"_qs, u"z"_qs, QString(), QString()}},
        {1, one, true, QStringList {u"q"_qs} + e + e, {u"y"_qs, u"z"_qs, QString()}},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE((step.Path.section(u'/', -1) + u" as file "_qs + QString::number(step.Side))
                         .toStdString());
        // A comparison may insert empty rows to align the panes; the load that follows must start
        // again from the files' own lines.
        if (step.CompareFirst)
            w.Compare();
        w.LoadFile(step.Side, step.Path);
        EXPECT_EQ(PaneLines(1), step.Left);
        if (!step.Right.isEmpty()) {
            EXPECT_EQ(PaneLines(2), step.Right);
        }
    }
}

// The left pane and the merge target take the first document's editor options, the right pane
// the second's; all three take the theme's margin colours.
TEST_F(ComparerTest, PanesTakeTheDocumentsOptionsAndTheMarginColours)
{
    Settings.couleurMarge = RGBColor(1, 2, 3);
    Settings.couleurpoliceMarge = RGBColor(4, 5, 6);
    TSyntaxMemo first, second;
    // The flag is set on one memo and cleared on the other, so the two differ whatever the default
    // is and a mix-up of the sides is noticed.
    first.SetOptions(first.Options() | TCustomSyntaxMemo::soDoubleClickLine);
    second.SetOptions(second.Options() & ~TCustomSyntaxMemo::soDoubleClickLine);
    // Entries count from 0 here, while the window counts its panes from 1: entry 0 serves sides 1
    // and 3, entry 1 serves side 2.
    Settings.PaneOptions[0] = {true, first.Options(), first.OptionsEx()};
    Settings.PaneOptions[1] = {true, second.Options(), second.OptionsEx()};
    TfComparer &w = Window();
    for (int side : {1, 2, 3}) {
        SCOPED_TRACE(side);
        TComparePane &pane = *w.Pane(side);
        const TSyntaxMemo &like = side == 2 ? second : first;
        EXPECT_EQ(pane.Options(), like.Options());
        EXPECT_EQ(pane.OptionsEx(), like.OptionsEx());
        EXPECT_EQ(pane.Gutter()->Color(), RGBColor(1, 2, 3));
        EXPECT_EQ(pane.LineNumbers()->Font().Color(), RGBColor(4, 5, 6));
        EXPECT_EQ(pane.HorzRuler()->Color(), RGBColor(1, 2, 3));
    }
}

TEST_F(ComparerTest, IdenticalFilesThenDifferentOnesShowTheCountsAgain)
{
    TfComparer &w = Window();
    const QString a = Write(u"a.txt"_qs, "x\ny\n");
    w.LoadFile(1, a);
    w.LoadFile(2, Write(u"b.txt"_qs, "x\ny\n"));
    w.Compare();
    EXPECT_TRUE(w.StatusSimple());
    // Index -1 reads the single text. While that text shows, the panels read as empty.
    EXPECT_EQ(w.StatusText(-1), u"Aucune différence"_qs);
    EXPECT_EQ(w.StatusText(0), QString());
    EXPECT_EQ(w.Report().size(), 4);

    w.LoadFile(2, Write(u"c.txt"_qs, "x\nz\n"));
    w.Compare();
    EXPECT_FALSE(w.StatusSimple());
    EXPECT_EQ(w.StatusText(0), u" Modifiés : 1"_qs);
}

// Compares several times in a row because the options text must come out the same each time,
// neither lost nor appended to itself. With case and blanks ignored "A b" equals "ab", while "ac"
// still differs.
TEST_F(ComparerTest, OptionsPanelAfterRepeatedComparisons)
{
    Settings.ignorerCasse = true;
    Settings.ignorerEspace = true;
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "A b\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "ab\n"));
    for (int i = 0; i < 3; ++i) {
        w.Compare();
        EXPECT_EQ(w.StatusText(3), QString()) << "the single text hides the panels";
        EXPECT_EQ(w.StatusText(-1), u"Aucune différence"_qs);
    }
    w.LoadFile(2, Write(u"c.txt"_qs, "ac\n"));
    for (int i = 0; i < 3; ++i) {
        w.Compare();
        EXPECT_EQ(w.StatusText(3), u"  (Casse ignorée, Blancs ignorés)"_qs);
    }
}

TEST_F(ComparerTest, HighByteDifferenceShowsAsModified)
{
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "k\nA\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "k\n\xC5\x81\n")); // "Ł": the low byte of U+0141 is 'A'
    w.Compare();
    EXPECT_EQ(w.StatusText(0), u" Modifiés : 1"_qs);
    EXPECT_EQ(w.Pane(1)->LineColour(1), ColorToQColor(Settings.couleurModif));
    EXPECT_FALSE(w.Pane(1)->LineColour(0).isValid());
}

TEST_F(ComparerTest, CharacterMarksOfModifiedLines)
{
    Settings.details = true;
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "same\nabcd\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "same\nabxd\n"));
    w.Compare();
    ASSERT_EQ(w.Pane(1)->UserRanges()->Count(), 1);
    // A position in the whole text: the first line and its break take 5 characters, and c is at
    // offset 2 of abcd, giving 7.
    EXPECT_EQ(w.Pane(1)->UserRanges()->Items(0)->StartPos(), 5 + 2);
    EXPECT_EQ(w.Pane(1)->UserRanges()->Items(0)->Style(), u"Style 1"_qs);
    EXPECT_EQ(w.Pane(2)->UserRanges()->Count(), 1);
}

TEST_F(ComparerTest, MapColoursOnAnImage)
{
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "a\nb\nc\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "a\nc\nd\n"));
    w.Compare(); // a, -b, c, +d
    TDifferenceMap &map = *w.Map();
    EXPECT_TRUE(map.isVisibleTo(&w));
    map.LineCount = 5; // four records and the empty last line
    map.TopLine = 4;
    map.LastVisible = 4;
    // Five rows over 100 pixels take 20 pixels each. Y 10 falls in row 0, 30 in row 1 (b removed),
    // 70 in row 3 (d added) and 90 in row 4, the one that TopLine and LastVisible mark as visible.
    QImage image(10, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    map.PaintOn(painter, image.size());
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 10), map.palette().color(QPalette::Button)); // a match
    EXPECT_EQ(image.pixelColor(5, 30), ColorToQColor(Settings.couleurSuppr));
    EXPECT_EQ(image.pixelColor(0, 30), map.palette().color(QPalette::Button)) << "x 2 to 8";
    EXPECT_EQ(image.pixelColor(5, 70), ColorToQColor(Settings.couleurAjout));
    EXPECT_EQ(image.pixelColor(5, 90), map.palette().color(QPalette::Highlight)); // viewport
}

TEST_F(ComparerTest, NextAndPreviousDifference)
{
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "x\na\nb\nc\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "y\na\nb\nd\n"));
    w.Compare(); // modify, none, none, modify
    w.Pane(1)->SetCaretPos(QPoint(0, 2));
    w.PreviousDifference();
    EXPECT_EQ(w.Pane(1)->CaretPos().y(), 2) << "the only earlier difference is on line 0";
    w.NextDifference();
    EXPECT_EQ(w.Pane(1)->CaretPos().y(), 3);
}

TEST_F(ComparerTest, BlockCopiesAndTheMergeTarget)
{
    TfComparer &w = Window();
    const QString a = Write(u"a.txt"_qs, "k\r\nold\r\nz\r\n");
    w.LoadFile(1, a);
    w.LoadFile(2, Write(u"b.txt"_qs, "k\nnew\nz\n"));
    w.Compare();
    // Hidden target: the clipboard only.
    w.Pane(2)->SetCaretPos(QPoint(0, 1));
    w.CopyBlock(2);
    EXPECT_EQ(QApplication::clipboard()->text(), u"new\n"_qs);
    EXPECT_FALSE(w.TargetShown());
    EXPECT_FALSE(w.Pane(3)->Modified());

    w.ToggleTarget();
    EXPECT_TRUE(w.TargetShown());
    EXPECT_TRUE(Enabled("actEnregistrerCible"));
    w.Pane(2)->SetCaretPos(QPoint(0, 1));
    w.CopyBlock(2);
    // Only new was in the copied block; k and z are lines the target already had.
    EXPECT_EQ(PaneLines(3).mid(0, 3), (QStringList {u"k"_qs, u"new"_qs, u"z"_qs}));
    EXPECT_TRUE(w.Pane(3)->Modified());

    // A failed save says so and keeps the target modified.
    EXPECT_FALSE(w.SaveTarget(Dir.filePath(u"no/such/folder/t.txt"_qs)));
    EXPECT_EQ(Informed.size(), 1);
    EXPECT_TRUE(w.Pane(3)->Modified());

    // Saved in file 1's coding and line ends.
    const QString out = Dir.filePath(u"merged.txt"_qs);
    ASSERT_TRUE(w.SaveTarget(out));
    EXPECT_FALSE(w.Pane(3)->Modified());
    // The copied line came from a file with \n breaks and is still written with \r\n, like the
    // rest of the target.
    EXPECT_EQ(Read(out), QByteArray("k\r\nnew\r\nz\r\n"));
}

// Goes through the three answers with the same modified target: Cancel keeps the window, Yes tries
// to save and keeps the window when that fails, No closes it. Visibility tells a refused close
// from an accepted one.
TEST_F(ComparerTest, CloseQuestionForAModifiedTarget)
{
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "k\nold\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "k\nnew\n"));
    w.Compare();
    w.ToggleTarget();
    w.Pane(2)->SetCaretPos(QPoint(0, 1));
    w.CopyBlock(2);
    w.show();
    Answer = QMessageBox::Cancel;
    w.reject();
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_TRUE(w.isVisible());
    // Yes with a failing save: reported, the window stays.
    Answer = QMessageBox::Yes;
    Chosen = Dir.filePath(u"no/such/t.txt"_qs);
    w.reject();
    EXPECT_EQ(Informed.size(), 1);
    EXPECT_TRUE(w.isVisible());
    Answer = QMessageBox::No;
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

// Compare returns once the run is over and calls PumpEvents while it lasts, so the lambda is where
// the test can look at the window and act in the middle of a run.
TEST_F(ComparerTest, WhileComparingOnlyCancelAndCloseAct)
{
    TfComparer &w = Window({{u"/x/doc.txt"_qs, u"doc"_qs}});
    QStringList a, b;
    // Long enough for the engine to pump events at least once, which the cancellation below
    // depends on.
    for (int i = 0; i < 20000; ++i) {
        a.append(QString::number(i));
        b.append(QString::number(i * 7 + 3));
    }
    w.LoadFile(1, Write(u"a.txt"_qs, a.join(u'\n').toUtf8()));
    w.LoadFile(2, Write(u"b.txt"_qs, b.join(u'\n').toUtf8()));
    w.Compare();
    const QString before = w.StatusText(0);
    // The reload clears the first result, so the texts checked after the cancelled run cannot be
    // left over from it.
    w.LoadFile(2, Write(u"b.txt"_qs, b.join(u'\n').toUtf8()));
    int pumps = 0;
    w.PumpEvents = [&] {
        // The checks and the cancellation happen on the first pump alone; later pumps return at
        // once.
        if (pumps++)
            return;
        EXPECT_TRUE(w.Comparing());
        EXPECT_TRUE(Enabled("actAnnulerComparer"));
        EXPECT_FALSE(Enabled("actComparer"));
        EXPECT_FALSE(Enabled("actOuvrirFic1"));
        EXPECT_FALSE(Enabled("actOurvrirFic2"));
        EXPECT_FALSE(w.DocumentMenu(1)->isEnabled());
        w.Action(u"actAnnulerComparer"_qs)->trigger();
    };
    w.Compare();
    EXPECT_GT(pumps, 0);
    EXPECT_FALSE(w.Comparing());
    EXPECT_EQ(w.Report().size(), 4) << "the new header only";
    EXPECT_EQ(w.StatusText(0), QString()) << "as it was after the load";
    EXPECT_TRUE(Enabled("actComparer"));
    EXPECT_FALSE(Enabled("actAnnulerComparer"));
    (void)before;

    // Closing during a run cancels it and closes once the engine has returned.
    w.show();
    pumps = 0;
    w.PumpEvents = [&] {
        if (pumps++ == 0) {
            w.close();
            EXPECT_TRUE(w.isVisible()) << "not while the engine runs";
        }
    };
    w.Compare();
    EXPECT_FALSE(w.isVisible());
}

// A document with no path is listed by its title, one with a path by that path.
TEST_F(ComparerTest, DocumentMenusListTheOpenDocumentsLastFirst)
{
    TfComparer &w = Window({{u"/x/one.txt"_qs, u"one"_qs}, {QString(), u"Sans titre 1"_qs}});
    const QList<QAction *> entries = w.DocumentMenu(1)->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), u"Sans titre 1"_qs);
    EXPECT_EQ(entries[1]->text(), u"/x/one.txt"_qs);
    EXPECT_EQ(entries[1]->toolTip(), u"/x/one.txt"_qs);
}

// The first file holds a character outside Windows-1252, so the report is written in UTF-8 with a
// mark. Its breaks are \r\n although both files use \n.
TEST_F(ComparerTest, ReportSavedThroughTheSafeWriter)
{
    TfComparer &w = Window();
    w.LoadFile(1, Write(u"a.txt"_qs, "\xC5\x81\n"));
    w.LoadFile(2, Write(u"b.txt"_qs, "b\n"));
    w.Compare();
    const QString out = Dir.filePath(u"r.txt"_qs);
    ASSERT_TRUE(w.SaveReport(out));
    const QByteArray bytes = Read(out);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "Ł does not fit Windows-1252";
    EXPECT_TRUE(bytes.endsWith("#Fichier1:\xC5\x81\r\n#Fichier2:b\r\n"));
}
