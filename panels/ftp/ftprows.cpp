/*
 * Turns a folder listing into the rows of a tree widget and reorders those rows for a header
 * click. Filling replaces what the widget held. Sorting works only from the texts in the rows and
 * turns the date text back into a time, so the entries are not needed again.
 */
#include "panels/ftp/ftprows.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

const char16_t kFtpFolderType[] = u"Dossier";
const char16_t kFtpFileType[] = u"Fichier";

namespace {

constexpr int kSizeRole = Qt::UserRole + 1;

} // namespace

void FillFtpRows(QTreeWidget &List, const QList<TFtpEntry> &Entries)
{
    // clear() deletes the old rows: a pointer to one of them must not be used after this.
    List.clear();
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QString folderType = QString::fromUtf16(kFtpFolderType);
    const QString fileType = QString::fromUtf16(kFtpFileType);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(Entries.size());
    // Times to the minute, as the short format shows them: one text per minute met.
    QHash<qint64, QString> times;
    for (const TFtpEntry &entry : Entries) {
        auto *row = new QTreeWidgetItem;
        row->setText(0, entry.Name);
        row->setText(1, entry.IsDir ? folderType : fileType);
        row->setText(2, entry.IsDir ? QString() : FtpSizeText(entry.Size));
        if (entry.Time.isValid()) {
            // The fields as stored: no time-zone lookup.
            const QTime clock = entry.Time.time();
            // Minutes counted from day zero, seconds dropped: 14:05:10 and 14:05:50 both add 14 *
            // 60 + 5 = 845 to their day's share and so use one text. The count passes 32 bits for
            // present-day dates, hence qint64.
            const qint64 minute
                = entry.Time.date().toJulianDay() * 1440 + clock.hour() * 60 + clock.minute();
            auto text = times.constFind(minute);
            if (text == times.cend())
                text = times.insert(minute, FtpTimeText(entry.Time));
            row->setText(3, *text);
        }
        row->setData(2, kSizeRole, entry.Size);
        // The image numbers of the window's list: parent, folder, file.
        row->setData(0, Qt::UserRole, !entry.IsDir ? 0 : entry.Name == u".." ? 87 : 49);
        row->setIcon(0, entry.IsDir ? folder : file);
        rows << row;
    }
    List.addTopLevelItems(rows);
}

void SortFtpRows(QTreeWidget &List, int Column, bool Ascending)
{
    const bool byDate = List.headerItem()->text(Column).contains(u"Date");
    QList<QTreeWidgetItem *> rows;
    rows.reserve(List.topLevelItemCount());
    while (List.topLevelItemCount())
        rows << List.takeTopLevelItem(List.topLevelItemCount() - 1);
    // The rows were taken from the end, which spares moving the others up each time. Turning them
    // round restores the shown order, which the stable sorts need to keep equal rows in place.
    std::reverse(rows.begin(), rows.end());
    if (byDate) {
        // Each text converted once, not at every comparison.
        QList<std::pair<QDateTime, QTreeWidgetItem *>> keyed;
        keyed.reserve(rows.size());
        for (QTreeWidgetItem *row : rows)
            keyed.append({FtpTimeFromText(row->text(Column)), row});
        std::stable_sort(keyed.begin(), keyed.end(), [Ascending](const auto &a, const auto &b) {
            return Ascending ? a.first < b.first : b.first < a.first;
        });
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i] = keyed[i].second;
    } else {
        std::stable_sort(rows.begin(), rows.end(),
            [Column, Ascending](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                // Swapping the operands, rather than negating the result, still answers false for
                // equal texts, as std::stable_sort requires. Folders have an empty size text and
                // so come first when that column ascends.
                if (!Ascending)
                    std::swap(a, b);
                return a->text(Column).compare(b->text(Column), Qt::CaseInsensitive) < 0;
            });
    }
    List.addTopLevelItems(rows);
}
