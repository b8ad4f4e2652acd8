#pragma once
// The FTP list's rows, without the panel: one row per entry (name, "Dossier" or "Fichier",
// size text, time text) and the header-click sort, kept apart so the benchmark times exactly
// what the panel does.

#include "panels/ftp/ftplisting.h"

#include <QList>

class QTreeWidget;

extern const char16_t kFtpFolderType[]; // "Dossier"
extern const char16_t kFtpFileType[];   // "Fichier"

// Replaces the rows by Entries, in their order.
void FillFtpRows(QTreeWidget &List, const QList<TFtpEntry> &Entries);
// Sorts by Column: by time when its caption holds "Date", else by text without regard to case
// (so "Taille" sorts "10 Ko" before "9 Ko"); equal rows keep their order.
void SortFtpRows(QTreeWidget &List, int Column, bool Ascending);
