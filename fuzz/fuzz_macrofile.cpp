// A macro file loaded into a recorder: bytes that are not a whole list raise "Invalid stream
// format" and leave the recorder's macros as they were; a list that is read is written back as
// exactly the bytes it was read from (what follows it is ignored).

#include "engine/services/macros/macrorecorder.h"
#include "fuzzsupport.h"
#include "platform/core/exception.h"

#include <QBuffer>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    TecMacroRecorder recorder;
    auto kept = std::make_unique<TMacroRecord>();
    kept->SetName(QStringLiteral("kept"));
    kept->Add({342, QStringLiteral("x")});
    recorder.AddMacro(std::move(kept));
    const QByteArray before = recorder.MarcosData();
    try {
        recorder.LoadFromStream(buffer);
    } catch (const Exception &e) {
        if (e.Message() != QStringLiteral("Invalid stream format")
            || recorder.MarcosData() != before || !recorder.Modified())
            std::abort(); // another failure, or a refused file changed the recorder
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    recorder.SaveToSream(out);
    if (!bytes.startsWith(out.data()) || recorder.Modified())
        std::abort();
    return 0;
}
