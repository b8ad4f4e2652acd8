#pragma once
// The HTTP download of Korvexc.

#include <QIODevice>
#include <QString>

#include "platform/core/exception.h"

KORVEX_EXCEPTION(EHttpError, Exception);

// GET of an http or https address, redirects followed, certificates checked; the body goes to
// `sortie` piece by piece as it arrives, so no copy of it is kept. Raises EHttpError on any
// failure of the transfer, an error status included, and EInOutError with the system's reason
// when `sortie` refuses a piece (the transfer stops there).
void TelechargerUrl(const QString &url, QIODevice &sortie);
