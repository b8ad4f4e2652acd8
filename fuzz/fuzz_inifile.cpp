// INI files as the program reads them (mark, else UTF-8 when valid, else Windows-1252): every
// key found is read back, a written key reads back, and the text written reads back to itself,
// in memory and through a file.

#include "fuzzsupport.h"
#include "platform/core/inifile.h"
#include "platform/core/textfile.h"

#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    static QTemporaryDir dir;
    const QString text = DecodeOwnText(FuzzBytes(data, size));

    TIniDocument doc;
    doc.Parse(text);
    const QString written = doc.Text();
    for (const QString &section : doc.SectionNames()) {
        if (!doc.SectionExists(section))
            std::abort();
        for (const QString &key : doc.Keys(section)) {
            bool found = false;
            (void)doc.Read(section, key, found);
            if (!found)
                std::abort();
        }
    }
    TIniDocument again;
    again.Parse(written);
    if (again.Text() != written)
        std::abort();

    const QString section = doc.SectionNames().value(0, u"Fuzz"_qs);
    doc.Write(section, u"Cle fuzz"_qs, u"une valeur"_qs);
    bool found = false;
    if (doc.Read(section, u"CLE FUZZ"_qs, found) != u"une valeur"_qs || !found)
        std::abort();

    // Through a file: what UpdateFile writes is what the next reader sees. Text holding lone
    // surrogates cannot be written as UTF-8 and is left out.
    if (!written.isValidUtf16())
        return 0;
    const QString path = dir.filePath(u"fuzz.ini"_qs);
    {
        TMemIniFile ini(path);
        ini.SetStrings(SplitLines(written));
        ini.UpdateFile();
    }
    TMemIniFile reread(path);
    TIniDocument expected;
    expected.Parse(SplitLines(written).join(u'\n'));
    if (reread.GetStrings() != SplitLines(expected.Text()))
        std::abort();
    return 0;
}
