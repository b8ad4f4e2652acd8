#include "engine/services/autoreplace/correctionlist.h"

#include "platform/core/runtime.h"

#include <QLocale>

#include <algorithm>

TCorrectionList::TCorrectionList() : FCollator(QLocale())
{
    // Case is folded before collating: not every collator backend (nor the C locale) can
    // ignore it by itself.
    FCollator.setCaseSensitivity(Qt::CaseSensitive);
}

void TCorrectionList::SetItems(const QStringList &Value)
{
    FItems = Value;
    Rebuild();
}

void TCorrectionList::ChangeSeparator(QChar Value)
{
    if (Value == FSeparator)
        return;
    for (QString &line : FItems) {
        const qsizetype at = line.indexOf(FSeparator);
        if (at >= 0)
            line[at] = Value;
    }
    FSeparator = Value;
    Rebuild();
}

void TCorrectionList::SetSeparatorOnly(QChar Value)
{
    FSeparator = Value;
    Rebuild();
}

void TCorrectionList::SetIgnoreCase(bool Value)
{
    if (Value == FIgnoreCase)
        return;
    FIgnoreCase = Value;
    Rebuild();
}

TCorrectionList::TEntry TCorrectionList::Entry(int Line) const
{
    TEntry entry;
    if (Line < 0 || Line >= FItems.size())
        return entry;
    const QString &line = FItems.at(Line);
    const qsizetype at = line.indexOf(FSeparator);
    entry.HasSeparator = at >= 0;
    if (entry.HasSeparator) {
        entry.Key = Trim(line.left(at));
        entry.Replacement = Trim(line.mid(at + 1));
    } else {
        // Blanks around a kept spelling would otherwise land in the text with it.
        entry.Key = Trim(line);
        entry.Replacement = entry.Key;
    }
    return entry;
}

QCollatorSortKey TCorrectionList::SortKey(const QString &Word) const
{
    return FCollator.sortKey(FIgnoreCase ? Word.toCaseFolded() : Word);
}

void TCorrectionList::Rebuild()
{
    FIndex.clear();
    FIndex.reserve(size_t(FItems.size()));
    for (int i = 0; i < FItems.size(); ++i)
        FIndex.push_back({SortKey(Entry(i).Key), i});
    // Stable, so that of equal keys the first line comes first and is the one found.
    std::stable_sort(FIndex.begin(), FIndex.end(),
        [](const TIndexEntry &A, const TIndexEntry &B) { return A.Key.compare(B.Key) < 0; });
}

std::optional<int> TCorrectionList::Find(const QString &Word) const
{
    const QCollatorSortKey key = SortKey(Word);
    const auto it = std::lower_bound(FIndex.begin(), FIndex.end(), key,
        [](const TIndexEntry &E, const QCollatorSortKey &K) { return E.Key.compare(K) < 0; });
    if (it == FIndex.end() || it->Key.compare(key) != 0)
        return std::nullopt;
    return it->Line;
}
