#pragma once
// The line extractor's run over a document: its lines through the rules of extraction.h, the
// result written beside the user's other results in the document's own coding and line end.

#include "tools/core/extraction.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TSyntMemoStrings;

// The per-user folder the results go to (the program's folder is read-only once installed).
QString DossierResultats();

// Extracts from Lines into Folder/resultat-<Moment>.txt through the safe writer; answers the
// path. A document marked as having no byte-order mark (SkipSign) is written without one.
// Progress hears (done, total) lines and (0, 0) at the end. Raises EWriteError when the file
// cannot be written.
QString ExtraireLignes(const TExtraction &Extraction, const TSyntMemoStrings &Lines, bool SkipSign,
    const QString &Folder, const QDateTime &Moment,
    const std::function<void(int Position, int Maximum)> &Progress = {});
