#pragma once
// The three side files the settings dialog edits beside the settings file: the auto-replace
// rules ("corrections.ini"), the drag-and-drop templates ("dragdrop.ini") and the user tools'
// records ("menu.cfg"). Each is read as the program reads its own text files (mark, else UTF-8,
// else Windows-1252) and written whole as UTF-8 with CR LF line ends, atomically; a missing file
// reads as an empty list, a write that fails raises EInOutError naming the file.

#include "app/drops/dragdropini.h"

#include <QList>
#include <QString>
#include <QStringList>

// --- corrections.ini: one rule a line, "typed=replacement" ---
// The dialog shows each "=" as " => " and writes each " => " back as "=", so a line holding two
// "=" comes back unchanged.
QString CorrectionShown(const QString &line);
QString CorrectionStored(const QString &entry);
// The entries as shown.
QStringList LoadCorrections(const QString &path);
void SaveCorrections(const QString &path, const QStringList &entries);

// --- dragdrop.ini: the rows of the drag-and-drop page (format in app/drops/dragdropini.h) ---
// Where the drag-and-drop page reads and writes its rows, so the page does not depend on the
// file's owner.
class IDropTemplateStore
{
public:
    virtual ~IDropTemplateStore() = default;
    virtual QList<TDropTemplateRow> Load() = 0;
    virtual void Save(const QList<TDropTemplateRow> &rows) = 0;
};

// The file itself, read and written as the drop handler reads it.
class TDropTemplateFile : public IDropTemplateStore
{
public:
    explicit TDropTemplateFile(QString path) : FPath(std::move(path)) {}
    QList<TDropTemplateRow> Load() override;
    void Save(const QList<TDropTemplateRow> &rows) override;

private:
    QString FPath;
};

// --- menu.cfg: ten "KEY=value" lines per tool, the first "MENU=caption#yrk#shortcut" ---
struct TUserToolRecords
{
    QStringList Captions; // the visible list
    QStringList Records;  // the ten values of each tool joined by ";"
};
TUserToolRecords LoadUserTools(const QString &path);
// Rewrites the file from the records (none: an empty file).
void SaveUserTools(const QString &path, const QStringList &records);
