#pragma once
// The correction list of auto-replace: lines "typed=replacement" (the separator is settable),
// or a bare word whose spelling is to be kept. Keys are found through a sorted index compared
// with the user's locale, with or without case; a key met twice keeps its first line.

#include <QChar>
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TCorrectionList
{
public:
    TCorrectionList();

    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    QChar Separator() const { return FSeparator; }
    // Rewrites each line's first old separator into the new one.
    void ChangeSeparator(QChar Value);
    // Sets the separator without touching the lines (while a stored form is read).
    void SetSeparatorOnly(QChar Value);
    bool IgnoreCase() const { return FIgnoreCase; }
    void SetIgnoreCase(bool Value);

    // The key and replacement of a line; a line without the separator keeps its spelling: its
    // trimmed text is both.
    struct TEntry
    {
        QString Key;
        QString Replacement;
        bool HasSeparator = false;
    };
    TEntry Entry(int Line) const;

    // The line whose key equals Word; none when the word has no entry.
    std::optional<int> Find(const QString &Word) const;

private:
    QCollatorSortKey SortKey(const QString &Word) const;
    void Rebuild();

    struct TIndexEntry
    {
        QCollatorSortKey Key;
        int Line;
    };
    QStringList FItems;
    QChar FSeparator = u'=';
    bool FIgnoreCase = true;
    QCollator FCollator;
    std::vector<TIndexEntry> FIndex;
};
