#pragma once
// Clipboard text for the editor: the Unicode text, its 8-bit (Windows-1252) form, the
// column-block marker and RTF travel as MIME types of one QMimeData.
//
// Every write goes through a TClipboardWriter: it gathers the formats and publishes them
// together when the outermost writer closes, so a reader never sees the text without its
// marker. A put with no writer open opens one for itself. Opening nests, like the desktop
// clipboard of old: an inner writer adds to the outer one.

#include "platform/core/exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QClipboard;
class QMimeData;

// The clipboard could not be read (another program holds it, or there is none): a state the
// user need not hear about; a reader answers as if nothing were offered.
KORVEX_EXCEPTION(EClipboardBusy, Exception);

// The 8-bit text, the one-byte column-block marker (a selection mode; 2 is a column block) and
// the RTF document.
inline constexpr char kAnsiTextMimeType[] = "application/x-korvex-ansi-text";
inline constexpr char kBlockTypeMimeType[] = "application/x-korvex-block-type";
inline constexpr char kRtfMimeType[] = "text/rtf";

// The lines of a pasted text: broken at CR LF, CR and LF; a break at the very end opens no
// further line.
QStringList ClipboardLines(const QString &Text);

class TClipboardWriter
{
public:
    // The application's clipboard unless another is given.
    explicit TClipboardWriter(QClipboard *Clipboard = nullptr);
    ~TClipboardWriter();
    TClipboardWriter(const TClipboardWriter &) = delete;
    TClipboardWriter &operator=(const TClipboardWriter &) = delete;

    // The writer that puts go to: the outermost open one, or nullptr.
    static TClipboardWriter *Active();

    // Unicode text and its 8-bit form.
    void PutText(const QString &Text);
    void PutData(const QString &MimeType, const QByteArray &Data);

    // Publishes what was gathered now (the destructor does it otherwise). Nothing put: the
    // clipboard is left alone.
    void Close();

private:
    QClipboard *FClipboard;
    TClipboardWriter *FOuter;
    std::unique_ptr<QMimeData> FData;
    bool FClosed = false;
};

// Unicode text when offered, else the 8-bit text, else empty.
QString GetClipboardText();
// The 8-bit text when it holds strictly fewer question marks than the Unicode text (a lossy
// Unicode text put beside a good 8-bit one); otherwise the Unicode text.
QString GetClipboardTextBest();
// Replaces the clipboard contents with the text in its Unicode and 8-bit forms.
void SetClipboardText(const QString &Text);

void WriteClipboardData(const QString &MimeType, const QByteArray &Data);
// Copies at most MaxLen bytes of that format into Dest; the count (0 when absent).
int ReadClipboardData(const QString &MimeType, void *Dest, int MaxLen);

// The column-block marker: 0 when absent.
uint8_t GetClipboardBlockType();
void SetClipboardBlockType(uint8_t Value);

// The same readings on any mime data (a drop, for instance).
QString MimeDataText(const QMimeData *Data);
QString MimeDataTextBest(const QMimeData *Data);
uint8_t MimeDataBlockType(const QMimeData *Data);
