#pragma once
// Joining and splitting files, without widgets: reading a file's text, cutting a text into
// lines, the two ways of sharing lines out over part files, and the parts' names.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A file's bytes as text: a byte-order mark selects UTF-8, UTF-16 LE or BE; without one,
// UTF-8 when the bytes are valid UTF-8, else the system's ANSI code page.
QString TexteDesOctets(QByteArrayView Bytes);

// The lines of Text cut at CR LF, CR or LF; a final break opens no further line, and an empty
// text has no line.
QStringList LignesDuTexte(QStringView Text);

// Dealt files: line i goes to part i mod Parts. Parts below 2 gives no part.
QList<QStringList> RepartirLignes(const QStringList &Lines, int Parts);

// Blocks of Size lines in order, the last one shorter; a Size below 2 gives one line a part.
QList<QStringList> DecouperEnBlocs(const QStringList &Lines, int Size);

// The texts of the blocks of Text as DecouperEnBlocs cuts its lines, each line followed by
// Break; a run of lines already ending with Break is copied whole (the fast way for a text
// in one line-end format).
QStringList TextesDesBlocs(QStringView Text, int Size, const QString &Break);

// Part Index of the file Path in Folder: the file name with its extension (from its last
// ".") replaced by "." and Index ("report.txt" gives "report.0").
QString NomPartie(const QString &Path, const QString &Folder, int Index);

// The text of Lines, each followed by Break.
QString TexteDesLignes(const QStringList &Lines, const QString &Break);
