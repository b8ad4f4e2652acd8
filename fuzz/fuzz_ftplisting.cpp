// The FTP listing on any answer, in both forms: no entry the panel keeps may name anything but
// one entry of the folder, nor carry a line break into a command.

#include "panels/ftp/ftplisting.h"

#include "fuzzsupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    for (const bool mlsd : {false, true}) {
        for (const TFtpEntry &entry : ParseListing(bytes, mlsd, QDate(2024, 3, 15))) {
            if (!FtpListedNameAcceptable(entry.Name, entry.IsDir) || entry.Name.contains(u'/')
                || entry.Name.contains(u'\r') || entry.Name.contains(u'\n') || entry.Size < 0)
                std::abort();
            if (entry.Name == QLatin1String("..") && !entry.IsDir)
                std::abort();
            if (FtpSizeText(entry.Size).isEmpty())
                std::abort();
        }
    }
    return 0;
}
