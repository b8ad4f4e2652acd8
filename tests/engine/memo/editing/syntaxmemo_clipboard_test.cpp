/*
 * Checks copy, cut, paste and the standard edit actions of the memo against the application's
 * clipboard. Helpers fill the clipboard with plain text, a block marker or an 8-bit form, and
 * fakes stand in for the exporter and for a clipboard that fails on reading. The clipboard and the
 * editor services are shared by the whole process, so tests set up the state they depend on before
 * acting. The last part drives the same operations through edit actions and checks when these are
 * enabled.
 */
#include "tests/engine/memo/layout/memoview.h"

#include "engine/text/chars/clipboardtext.h"
#include "engine/text/support/servicehooks.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;
using TEditAction = M::TEditAction;

const QString &Text(const M &Memo)
{
    return Memo.Lines()->Text();
}

// Puts Text on the clipboard (nothing when null), with the column-block marker when BlockType
// is not negative and the 8-bit form when Ansi is given.
void PutClipboard(const QString &Text, int BlockType = -1, const QByteArray &Ansi = {})
{
    auto data = std::make_unique<QMimeData>();
    // Tests for null and not for empty: an empty but non-null string is still put on the clipboard
    // as text, which the "empty text" paste case relies on.
    if (!Text.isNull())
        data->setText(Text);
    // The marker is a single byte holding the select mode. The default of -1 leaves the format out
    // altogether.
    if (BlockType >= 0)
        data->setData(QString::fromLatin1(kBlockTypeMimeType), QByteArray(1, char(BlockType)));
    if (!Ansi.isNull())
        data->setData(QString::fromLatin1(kAnsiTextMimeType), Ansi);
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// An exporter that only tells what it was asked.
struct TExportLog
{
    // Gathers one entry per exporter created, while the other fields keep just the latest value.
    QList<TExportFormat> Formats;
    QObject *Editor = nullptr;
    TExportType Type = etCustom;
    QRect Block;
};

// Writes into a log owned by the test, because each copy creates its own exporter and the test has
// no hold on that object afterwards.
class TFakeExport : public IecSyntExport
{
public:
    explicit TFakeExport(TExportLog &Log) : FLog(Log) {}
    void SetSyntMemo(QObject *Editor) override { FLog.Editor = Editor; }
    void SetExportType(TExportType Value) override { FLog.Type = Value; }
    void SetColumnBlock(const QRect &Block) override { FLog.Block = Block; }
    void ExportAll() override {}
    void ExportSelection() override {}
    void ExportRange(int, int) override {}
    void ExportBlock(const QRect &) override {}
    QString GetExportData() const override { return {}; }
    void SaveToFile(const QString &) override {}
    // Puts a fixed text on the clipboard, so a test can tell the exporter's output from the plain
    // selection.
    void SaveToClipboard() override { SetClipboardText(QStringLiteral("exported")); }

private:
    TExportLog &FLog;
};

// The desktop's clipboard standing in: Fail runs on every read.
class TFailingClipboardMemo : public engine::TSyntaxMemo
{
public:
    // Must be set before the clipboard is read: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> Fail;
    const QMimeData *ClipboardContents() const override
    {
        Fail();
        return nullptr;
    }
};

// Global because qInstallMessageHandler takes a plain function pointer, which cannot carry a
// reference to a local list.
QStringList gLogged;
void RecordMessage(QtMsgType, const QMessageLogContext &, const QString &Message)
{
    gLogged << Message;
}

// Copy and cut -------------------------------------------------------------------------------

TEST(Clipboard, CopyWithoutAnExporterPutsThePlainSelection)
{
    // Removes any exporter registered earlier, so the copy takes the plain-text path.
    ResetEditorServices();
    // The run of 6 characters from offset 3 keeps the text's own LF. The column block joins its
    // lines with CR LF, though the text uses LF.
    const struct
    {
        const char *Label;
        bool Column;
        const char *Copied;
        int BlockType;
    } cases[] = {
        {"run", false, "def\nab", M::msNormal},
        // Short lines give what they have; each line ends with a break, the last too.
        {"column block", true, "bcd\r\nb\r\nbcd\r\n", M::msColumn},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QStringLiteral("abcdef\nab\nabcdef"));
        M &m = v.Memo;
        if (c.Column)
            SelectColumns(m, 1, 0, 4, 2);
        else
            m.SetSelection(3, 6);
        m.CopyToClipboard();
        EXPECT_EQ(ClipboardText(), QString::fromLatin1(c.Copied));
        EXPECT_EQ(GetClipboardBlockType(), c.BlockType);
        EXPECT_EQ(Text(m), QStringLiteral("abcdef\nab\nabcdef"));
    }

    TMemoView v(QStringLiteral("abc"));
    // Known content beforehand shows that copying without a selection leaves the clipboard alone
    // instead of emptying it.
    PutClipboard(QStringLiteral("kept"));
    v.Memo.CopyToClipboard();
    EXPECT_EQ(ClipboardText(), QStringLiteral("kept")) << "nothing selected, nothing copied";
}

TEST(Clipboard, CopyGoesThroughTheRegisteredExporter)
{
    TExportLog log;
    // The lambda refers to the local log, so the services are reset below, before the log goes out
    // of scope.
    EditorServices().CreateExporter = [&log](TExportFormat Format) {
        log.Formats << Format;
        return std::make_unique<TFakeExport>(log);
    };
    TMemoView v(QStringLiteral("abcdef\nab\nabcdef"));
    M &m = v.Memo;
    m.SetSelection(1, 2);
    // Copies once without and once with soCopyAsRTF. The log must then show efPlainText followed
    // by efRTF, one exporter for each copy.
    m.SetOptions(m.Options() & ~M::soCopyAsRTF);
    m.CopyToClipboard();
    m.SetOptions(m.Options() | M::soCopyAsRTF);
    m.CopyToClipboard();
    ResetEditorServices();

    EXPECT_EQ(log.Formats, (QList<TExportFormat> {efPlainText, efRTF}));
    EXPECT_EQ(log.Editor, &m);
    EXPECT_EQ(log.Type, etSelection);
    EXPECT_EQ(ClipboardText(), QStringLiteral("exported"));
}

TEST(Clipboard, CutCopiesThenClearsTheSelectionInOneUndoStep)
{
    ResetEditorServices();
    TMemoView v(QStringLiteral("one two three"));
    M &m = v.Memo;
    // Four characters from offset 4, the blank after "two" included, so the cut leaves a single
    // blank between the other words. One undo brings them back.
    m.SetSelection(4, 4);
    m.CutToClipboard();
    EXPECT_EQ(ClipboardText(), QStringLiteral("two "));
    EXPECT_EQ(Text(m), QStringLiteral("one three"));
    m.Undo();
    EXPECT_EQ(Text(m), QStringLiteral("one two three"));
}

// Paste --------------------------------------------------------------------------------------

TEST(Clipboard, PasteFollowsTheLineEndsAndTheBlockMarker)
{
    // Carets are (column, line) and BlockType -1 means no marker. In the short-lines case the
    // block goes in at column 4, so "ab" is first padded with two blanks to "ab  XY". After a
    // block the caret stands at its left edge on the last line, (4, 2), whereas after a run it
    // stands behind the pasted text.
    const struct
    {
        const char *Label;
        const char *Before;
        TTextFormat Format;
        const char *Clip;
        int BlockType;
        QPoint Caret;
        const char *After;
        QPoint CaretAfter;
    } cases[] = {
        {"CR LF kept", "ab\ncd", tfDefault, "x\r\ny", -1, {1, 0}, "ax\r\nyb\ncd", {1, 1}},
        {"LF text", "ab\ncd", tfNL, "x\r\ny", -1, {1, 0}, "ax\nyb\ncd", {1, 1}},
        {"CR text", "ab\ncd", tfCR, "x\r\ny", -1, {1, 0}, "ax\ryb\ncd", {1, 1}},
        {"a run marked as a run", "ab\ncd", tfDefault, "xy", M::msNormal, {1, 1}, "ab\ncxyd",
            {3, 1}},
        {"column block into short lines", "abcdef\nab\nabcdef", tfDefault, "XY\r\nXY\r\nXY\r\n",
            M::msColumn, {4, 0}, "abcdXYef\nab  XY\nabcdXYef", {4, 2}},
        {"column block in an LF text", "abc\nabc", tfNL, "X\r\nY\r\n", M::msColumn, {1, 0},
            "aXbc\naYbc", {1, 1}},
        {"empty text", "ab", tfDefault, "", -1, {1, 0}, "ab", {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString::fromLatin1(c.Before));
        M &m = v.Memo;
        // Set after the text is loaded, and the existing breaks stay as they are. The format
        // governs the pasted breaks: with tfCR, "x\r\ny" goes in as "x\ry" while the old LF
        // remains.
        m.Lines()->TextFormat = c.Format;
        m.SetCaretPos(c.Caret);
        PutClipboard(QString::fromLatin1(c.Clip), c.BlockType);
        m.PasteFromClipboard();
        EXPECT_EQ(Text(m), QString::fromLatin1(c.After));
        EXPECT_EQ(m.CaretPos(), c.CaretAfter);
    }
}

TEST(Clipboard, SmartPasteTakesTheLessLossyForm)
{
    for (const bool smart : {false, true}) {
        SCOPED_TRACE(smart ? "smart" : "plain");
        TMemoView v(QStringLiteral("|"));
        M &m = v.Memo;
        m.SetOptionsEx(smart ? m.OptionsEx() | M::soSmartPaste : m.OptionsEx() & ~M::soSmartPaste);
        m.SetCaretPos(QPoint(1, 0));
        // The two forms differ on purpose: the text form has question marks where the 8-bit form
        // has letters, so the result tells which one was pasted.
        PutClipboard(QStringLiteral("???"), -1, QByteArrayLiteral("abc"));
        m.PasteFromClipboard();
        EXPECT_EQ(Text(m), smart ? QStringLiteral("|abc") : QStringLiteral("|???"));
    }
}

TEST(Clipboard, APasteOfThreeLinesIsUndoneInOneStep)
{
    TMemoView v(QStringLiteral("head\ntail"));
    M &m = v.Memo;
    // With undo grouping off, a single step can only come from the paste itself and not from
    // neighbouring steps being merged.
    m.SetOptions(m.Options() & ~(M::soGroupUndo | M::soGroupRedo));
    m.SetCaretStrPos(4);
    // The text has 17 characters: three CR LF pairs and the words of 3, 3 and 5. The redo check
    // adds that to the paste position 4.
    PutClipboard(QStringLiteral("\r\none\r\ntwo\r\nthree"));
    m.PasteFromClipboard();
    EXPECT_EQ(m.Lines()->Count(), 5);

    m.Undo();
    EXPECT_EQ(Text(m), QStringLiteral("head\ntail"));
    EXPECT_EQ(m.CaretStrPos(), 4) << "at the paste position";
    EXPECT_FALSE(m.CanUndo());
    m.Redo();
    EXPECT_EQ(Text(m), QStringLiteral("head\r\none\r\ntwo\r\nthree\ntail"));
    EXPECT_EQ(m.CaretStrPos(), 4 + 17) << "after the pasted text";
}

// CanPaste -----------------------------------------------------------------------------------

TEST(Clipboard, CanPasteNeedsTextAndAPlaceToPutIt)
{
    TMemoView v(QStringLiteral("abc"));
    M &m = v.Memo;
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(m.CanPaste()) << "empty clipboard";
    // A null text leaves just the block marker on the clipboard.
    PutClipboard(QString(), M::msColumn);
    EXPECT_FALSE(m.CanPaste()) << "a marker without text";
    PutClipboard(QStringLiteral("x"));
    EXPECT_TRUE(m.CanPaste());
    PutClipboard(QString(), -1, QByteArrayLiteral("x"));
    EXPECT_TRUE(m.CanPaste()) << "the 8-bit form alone";
    // The clipboard still holds the 8-bit "x" accepted just before, so the refusal comes from the
    // read-only state alone.
    m.SetReadOnly(true);
    EXPECT_FALSE(m.CanPaste()) << "read-only";
}

TEST(Clipboard, AClipboardThatCannotBeReadIsNoError)
{
    const struct
    {
        const char *Label;
        std::function<void()> Fail;
        // Whether a Qt message is expected. For the second case this depends on the build: none
        // with NDEBUG defined, one without it.
        bool Logged;
    } cases[] = {
        {"busy", [] { throw EClipboardBusy(QStringLiteral("busy")); }, false},
        // Another failure answers no as well, but is not swallowed unseen while developing.
        {"other failure", [] { throw EConvertError(QStringLiteral("broken")); },
#ifdef NDEBUG
            false
#else
            true
#endif
        },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TFailingClipboardMemo m;
        m.Lines()->SetTextStr(QStringLiteral("abc"));
        m.Fail = c.Fail;
        gLogged.clear();
        // The handler is swapped for the one call and put back before the checks, so the messages
        // recorded belong to CanPaste.
        const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
        // Starts as true, so a false result must come from the call.
        bool can = true;
        EXPECT_NO_THROW(can = m.CanPaste());
        qInstallMessageHandler(previous);
        EXPECT_FALSE(can);
        EXPECT_EQ(!gLogged.isEmpty(), c.Logged) << gLogged.join(u'\n').toStdString();
    }

    TFailingClipboardMemo m;
    m.Lines()->SetTextStr(QStringLiteral("abc"));
    // A paste meets the same failure as CanPaste: no exception gets out and the text stays.
    m.Fail = [] { throw EClipboardBusy(QStringLiteral("busy")); };
    EXPECT_NO_THROW(m.PasteFromClipboard());
    EXPECT_EQ(Text(m), QStringLiteral("abc"));
}

// Standard edit actions ----------------------------------------------------------------------

TEST(EditActions, ExecuteHandlesEveryEditAction)
{
    ResetEditorServices();
    TMemoView v(QStringLiteral("one two"));
    M &m = v.Memo;
    TEditAction action;
    // The result tells whether the memo took the action. An eaNotEdit action is declined, while
    // eaOtherEdit is accepted although it changes nothing here.
    action.Kind = TEditAction::eaNotEdit;
    EXPECT_FALSE(m.ExecuteAction(action)) << "left to the caller";
    action.Kind = TEditAction::eaOtherEdit;
    EXPECT_TRUE(m.ExecuteAction(action));
    EXPECT_EQ(Text(m), QStringLiteral("one two"));

    // The steps run in order on one memo and build on each other: the delete needs the selection
    // from eaSelectAll, the undo needs the delete, and the paste brings back what the cut put on
    // the clipboard.
    const struct
    {
        TEditAction::TKind Kind;
        const char *After;
    } steps[] = {
        {TEditAction::eaSelectAll, "one two"},
        {TEditAction::eaCopy, "one two"},
        {TEditAction::eaDelete, ""},
        {TEditAction::eaUndo, "one two"},
        {TEditAction::eaCut, ""},
        {TEditAction::eaPaste, "one two"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(int(s.Kind));
        // Selects afresh, so the cut does not depend on what the undo left selected.
        if (s.Kind == TEditAction::eaCut)
            m.SelectAll();
        action.Kind = s.Kind;
        EXPECT_TRUE(m.ExecuteAction(action));
        EXPECT_EQ(Text(m), QString::fromLatin1(s.After));
    }
}

TEST(EditActions, UpdateEnablesOnlyWithTheFocus)
{
    TMemoView v(QStringLiteral("one two"));
    M &m = v.Memo;
    m.SetSelection(0, 3);
    QGuiApplication::clipboard()->clear();
    TEditAction copy;
    copy.Kind = TEditAction::eaCopy;
    copy.Enabled = false;
    EXPECT_FALSE(m.UpdateAction(copy)) << "no focus: inherited handling";
    EXPECT_FALSE(copy.Enabled);

    // A widget gets the focus only in an active window, so the window is activated first. Without
    // the focus the cases below would be declined like the one above.
    QApplication::setActiveWindow(&m);
    m.setFocus();
    ASSERT_TRUE(m.hasFocus());
    // Copying needs just a selection, while cutting and deleting also need a writable memo. Undo
    // stays off because nothing has been edited, and paste because the clipboard was cleared.
    const struct
    {
        TEditAction::TKind Kind;
        bool Selection, ReadOnly, Enabled;
    } cases[] = {
        {TEditAction::eaCopy, true, false, true},
        {TEditAction::eaCopy, false, false, false},
        {TEditAction::eaCut, true, false, true},
        {TEditAction::eaCut, true, true, false},
        {TEditAction::eaDelete, true, true, false},
        {TEditAction::eaPaste, false, false, false}, // empty clipboard
        {TEditAction::eaUndo, false, false, false},
        {TEditAction::eaSelectAll, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Kind) << c.Selection << c.ReadOnly);
        m.SetReadOnly(c.ReadOnly);
        if (c.Selection)
            m.SetSelection(0, 3);
        else
            m.ResetSelection();
        TEditAction a;
        a.Kind = c.Kind;
        // Starts from the opposite of the expected value, so an UpdateAction that leaves the field
        // alone fails the check.
        a.Enabled = !c.Enabled;
        EXPECT_TRUE(m.UpdateAction(a));
        EXPECT_EQ(a.Enabled, c.Enabled);
    }
    TEditAction other;
    other.Kind = TEditAction::eaNotEdit;
    EXPECT_FALSE(m.UpdateAction(other));
}

} // namespace
