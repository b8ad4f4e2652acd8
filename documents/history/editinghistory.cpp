/*
 * Remembers where the user was in each document and puts it back, as fixed-size records in one
 * small file. On closing, SauverHistorique captures the window into a record and Save merges it
 * into the list that ReadAll gives, then writes the whole list again. On opening,
 * ChargerHistorique looks the path up with Find and passes the record to ApplyHistory. Encode and
 * Decode share the offsets below and must change together.
 */
#include "documents/history/editinghistory.h"

#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace {

// The integers start at 204 although the path field ends at 200; bytes 201 to 203 and 221 to 223
// are filler that Encode leaves zero. The bookmarks end the record exactly: 224 + 4 * 256 = 1248.
constexpr int PathLengthAt = 0;
constexpr int PathAt = 1;
constexpr int TopLineAt = 204;
constexpr int SelStartAt = 208;
constexpr int SelLengthAt = 212;
constexpr int CaretAt = 216;
constexpr int WordWrapAt = 220;
constexpr int BookmarksAt = 224;

// There is no bounds check: At + 4 must not pass the end of Bytes. GetInt has the same
// precondition.
void PutInt(QByteArray &Bytes, int At, int Value)
{
    qToLittleEndian<qint32>(Value, Bytes.data() + At);
}

int GetInt(QByteArrayView Bytes, int At)
{
    return qFromLittleEndian<qint32>(Bytes.data() + At);
}

} // namespace

QByteArray THistoryRecord::PathField(const QString &DocumentPath)
{
    // The length byte cannot say more than 255; the field holds 200.
    return UnicodeToCodePage(QStringView(DocumentPath).left(255), CP_ACP).left(PathBytes);
}

QByteArray THistoryRecord::Encode() const
{
    QByteArray bytes(Size, '\0');
    // Path is a public field and may be longer than the stored field, so it is cut again here; the
    // copy would otherwise run into the integers.
    const QByteArray path = Path.left(PathBytes);
    bytes[PathLengthAt] = char(path.size());
    std::copy(path.begin(), path.end(), bytes.begin() + PathAt);
    PutInt(bytes, TopLineAt, TopLine);
    PutInt(bytes, SelStartAt, SelStart);
    PutInt(bytes, SelLengthAt, SelLength);
    PutInt(bytes, CaretAt, Caret);
    bytes[WordWrapAt] = WordWrap ? 1 : 0;
    // Each slot is written, since a zero left in place would read back as a bookmark at offset 0.
    // With two bookmarks, bytes 224 to 231 hold them and the rest is -1.
    for (int i = 0; i < BookmarkCount; ++i)
        PutInt(bytes, BookmarksAt + 4 * i, i < Bookmarks.size() ? Bookmarks[i] : -1);
    return bytes;
}

THistoryRecord THistoryRecord::Decode(QByteArrayView Bytes)
{
    QByteArray full(Bytes.data(), std::min<qsizetype>(Bytes.size(), Size));
    full.resize(Size, '\0');
    THistoryRecord record;
    // The cast matters where char is signed: a stored length of 200 would read as -56. The upper
    // limit keeps a damaged length byte from pulling the integers into the path.
    const int length = std::min<int>(uint8_t(full[PathLengthAt]), PathBytes);
    record.Path = full.mid(PathAt, length);
    record.TopLine = GetInt(full, TopLineAt);
    record.SelStart = GetInt(full, SelStartAt);
    record.SelLength = GetInt(full, SelLengthAt);
    record.Caret = GetInt(full, CaretAt);
    record.WordWrap = full[WordWrapAt] != 0;
    for (int i = 0; i < BookmarkCount; ++i) {
        const int mark = GetInt(full, BookmarksAt + 4 * i);
        if (mark != -1)
            record.Bookmarks << mark;
    }
    return record;
}

TEditingHistory::TEditingHistory(QString Folder) : FFolder(std::move(Folder)) {}

QString TEditingHistory::DefaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("korvex"));
}

QString TEditingHistory::FilePath() const
{
    return QDir(FFolder).filePath(QStringLiteral("historique.dat"));
}

QList<THistoryRecord> TEditingHistory::ReadAll() const
{
    QFile file(FilePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(FilePath(), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(FilePath(), file.errorString()));
    QList<THistoryRecord> records;
    // Only whole records are taken: in 2500 bytes they start at 0 and 1248, and the last 4 bytes
    // are left out. Decode copies what it needs, so the records do not depend on the buffer.
    for (qsizetype at = 0; at + THistoryRecord::Size <= bytes.size(); at += THistoryRecord::Size)
        records << THistoryRecord::Decode(
            QByteArrayView(bytes.constData() + at, THistoryRecord::Size));
    return records;
}

// ReadAll comes first and its exception is let through, so a file that exists but cannot be read
// is not replaced by one holding a single record.
void TEditingHistory::Save(const THistoryRecord &Record) const
{
    QList<THistoryRecord> records = ReadAll();
    const QByteArray path = Record.Path.left(THistoryRecord::PathBytes);
    const auto same = std::find_if(
        records.begin(), records.end(), [&](const THistoryRecord &R) { return R.Path == path; });
    // Replacing keeps the record's place in the list, so saving a document again does not protect
    // it from being dropped as the oldest.
    if (same != records.end())
        *same = Record;
    else
        records << Record;
    if (records.size() > MaxRecords)
        records.remove(0, records.size() - MaxRecords);
    QByteArray bytes;
    bytes.reserve(records.size() * THistoryRecord::Size);
    for (const THistoryRecord &r : records)
        bytes += r.Encode();
    QDir().mkpath(FFolder);
    QString error;
    if (!SaveBytesSafely(FilePath(), bytes, &error))
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(FilePath(), error));
}

std::optional<THistoryRecord> TEditingHistory::Find(const QString &DocumentPath) const
{
    // The comparison uses the full path, not its stored bytes. Two long paths with the same first
    // 200 bytes share a record, and neither gets it back, because the cut path equals neither.
    for (const THistoryRecord &r : ReadAll())
        if (CodePageToUnicode(r.Path, CP_ACP) == DocumentPath)
            return r;
    return std::nullopt;
}

THistoryRecord CaptureHistory(TMDIChild &Window)
{
    TSyntaxMemo &editor = *Window.Editeur();
    THistoryRecord record;
    record.Path = THistoryRecord::PathField(Window.nomfic());
    record.TopLine = editor.TopLine();
    record.SelStart = editor.SelStart();
    record.SelLength = editor.SelLength();
    record.Caret = editor.CaretStrPos();
    record.WordWrap = editor.WordWrap();
    if (const QList<int> *marks = Window.FBreakPoints())
        record.Bookmarks = marks->mid(0, THistoryRecord::BookmarkCount);
    return record;
}

void ApplyHistory(TMDIChild &Window, const THistoryRecord &Record)
{
    TSyntaxMemo &editor = *Window.Editeur();
    if (QList<int> *marks = Window.FBreakPoints())
        *marks += Record.Bookmarks;
    // The flag stays up for all the editor changes below; a return added in between would have to
    // lower it as well.
    Window.SetchargeHistorique(true);
    // Stored offsets may lie beyond a text that has become shorter: they are kept inside it.
    const int length = editor.TextLength();
    const int selStart = std::clamp(Record.SelStart, 0, length);
    editor.SetWordWrap(Record.WordWrap);
    editor.SetSelStart(selStart);
    // The length is limited by what remains after the start: in a text of 100, a stored start of
    // 80 and length of 50 give 80 and 20.
    editor.SetSelLength(std::clamp(Record.SelLength, 0, length - selStart));
    QPoint caret = editor.StrPosToCaretPos(std::clamp(Record.Caret, 0, length));
    editor.ExecCommand(int(TEditorCommand::GotoXY), &caret);
    editor.setFocus();
    editor.SetSelLength(0);
    // Last: moving the caret scrolls it into view, which would move the top line again.
    editor.SetTopLine(std::max(Record.TopLine, 0));
    Window.SetchargeHistorique(false);
}

void SauverHistorique(TMDIChild &Window, const TEditingHistory &History)
{
    if (!Window.Services().Settings().conserverHistorique)
        return;
    try {
        History.Save(CaptureHistory(Window));
    } catch (const std::exception &e) {
        qWarning("Editing history not saved for %s: %s", qUtf8Printable(Window.nomfic()), e.what());
    } catch (...) {
        qWarning("Editing history not saved for %s", qUtf8Printable(Window.nomfic()));
    }
}

void ChargerHistorique(TMDIChild &Window, const TEditingHistory &History)
{
    if (!Window.Services().Settings().conserverHistorique)
        return;
    // Only the lookup is guarded by the try block; an exception from ApplyHistory goes on to the
    // caller.
    std::optional<THistoryRecord> record;
    try {
        record = History.Find(Window.nomfic());
    } catch (const std::exception &e) {
        qWarning("Editing history not read for %s: %s", qUtf8Printable(Window.nomfic()), e.what());
        return;
    }
    if (record)
        ApplyHistory(Window, *record);
}
