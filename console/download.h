#pragma once
// The HTTP download of Korvexc.

#include <QByteArray>
#include <QString>

#include "platform/core/exception.h"

KORVEX_EXCEPTION(EHttpError, Exception);

// GET of an http or https address, redirects followed, certificates checked. Raises EHttpError
// on any failure, an error status included.
QByteArray TelechargerUrl(const QString &url);
