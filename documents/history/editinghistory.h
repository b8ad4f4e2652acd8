#pragma once
// The editing history: per file, where the user was (top line, selection, caret, word wrap,
// bookmarks), written when a document window closes and applied when the file opens again.
//
// The file "historique.dat" in the user's data folder is a sequence of 1248-byte records
// without header, little-endian signed 32-bit integers:
//   0 path length (1 byte, 0..200)   1 path (200 bytes, Windows-1252, "?" for what it lacks)
//   204 top line   208 selection start   212 selection length   216 caret offset
//   220 word wrap (1 byte)   224 256 bookmark offsets, -1 for each unused entry
// A record is found by its length byte and path bytes; records stay in the order of their first
// save, and the oldest goes when a 31st comes. The file is rewritten whole through the safe
// writer, so a failure leaves the previous history as it was.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TMDIChild;

struct THistoryRecord
{
    static constexpr int Size = 1248;
    static constexpr int PathBytes = 200;
    static constexpr int BookmarkCount = 256;

    QByteArray Path; // the path's bytes as stored, at most 200
    int TopLine = 0;
    int SelStart = 0;
    int SelLength = 0;
    int Caret = 0;
    bool WordWrap = false;
    QList<int> Bookmarks; // in list order, at most 256

    // The stored bytes of a document path: Windows-1252, cut to 200 bytes.
    static QByteArray PathField(const QString &DocumentPath);
    QByteArray Encode() const;
    // Bytes past the size of a record are ignored; a shorter piece reads as zeros.
    static THistoryRecord Decode(QByteArrayView Bytes);
};

class TEditingHistory
{
public:
    static constexpr int MaxRecords = 30;

    explicit TEditingHistory(QString Folder);
    // "historique.dat" in the per-user data folder ($XDG_DATA_HOME/korvex).
    static QString DefaultFolder();
    QString FilePath() const;

    // Every record of the file, in order (a partial record at the end is ignored); none when
    // there is no file. Throws EInOutError when it cannot be read.
    QList<THistoryRecord> ReadAll() const;
    // The record replaces the one with its path, or is appended; only the last 30 stay. Throws
    // EInOutError when the file cannot be read or written (the old file is then left as it was).
    void Save(const THistoryRecord &Record) const;
    // The first record whose path reads back as DocumentPath exactly.
    std::optional<THistoryRecord> Find(const QString &DocumentPath) const;

private:
    QString FFolder;
};

// The window's state as a record.
THistoryRecord CaptureHistory(TMDIChild &Window);
// The record applied to the window: bookmarks appended, word wrap, selection, top line, then
// the caret (no selection left).
void ApplyHistory(TMDIChild &Window, const THistoryRecord &Record);

// On close, with the conserverHistorique setting: the window's record saved. Never throws: a
// failure is logged and the window closes anyway.
void SauverHistorique(TMDIChild &Window, const TEditingHistory &History);
// After loading, with the setting: the window's record applied when there is one. A history
// that cannot be read is logged and changes nothing.
void ChargerHistorique(TMDIChild &Window, const TEditingHistory &History);
