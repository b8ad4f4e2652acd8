#pragma once
// Filling a "dragdrop.ini" template for a dropped file. The placeholders, found without regard
// to case, are read in one pass from left to right, the longest first ("$relativenomfic"
// before "$nomfic"), and what replaces them is never read again: a placeholder cannot eat
// another, and a file name that holds "$fichier" stays as it is.

#include "app/drops/dragdropini.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

struct TDropFacts
{
    QString FileName;     // the dropped file's full path
    QString ActiveFolder; // the active document's folder; empty for an untitled document
    // The picture's size, asked only when the template needs it; none when it cannot be read.
    std::function<std::optional<QSize>()> ImageSize;
};

// The templates whose header lists FileName's extension (compared in lower case), in file
// order.
QList<TDropTemplate> MatchingTemplates(
    const QList<TDropTemplate> &Templates, const QString &FileName);

// The template with its placeholders filled in; nothing when the picture size it needs cannot
// be read (the file is then left alone).
std::optional<QString> ExpandDropTemplate(const QString &Template, const TDropFacts &Facts);

// FileName relative to Folder with "/" between the parts ("img/a.png", "../b.png"); the full
// name when there is no folder.
QString RelativeDropPath(const QString &FileName, const QString &Folder);

// The size of a ".bmp", ".png" or ".jpg" picture from its header (no whole decode); 0 × 0 for
// other extensions; none when the picture cannot be read.
std::optional<QSize> DroppedImageSize(const QString &FileName);
