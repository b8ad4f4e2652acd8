#pragma once
// Fetching an address for "Ouvrir une URL...": the body goes to a new file of its own in the
// program's temporary folder, under a name made safe from the address; no file is ever
// overwritten. HTTP and HTTPS only, certificates verified, redirects followed (to HTTP and
// HTTPS only), no cookies kept. The transfer runs off the UI thread.

#include "platform/core/exception.h"

#include <QString>

KORVEX_EXCEPTION(EUrlOpenError, Exception);

// The file name an address gives: its path's last part, without query or fragment, reduced
// to characters safe in a file name; "temp.html" when nothing is left.
QString DownloadFileName(const QString &url);

// Downloads the address into a new folder under `folder` and answers the file's path. Raises
// EUrlOpenError (no file left behind) when the request fails.
QString DownloadToNewFile(const QString &url, const QString &folder);
