/*
 * Keeps a drag's data as a list of byte blocks and answers Qt's queries from that list. Listing,
 * testing and fetching all skip empty blocks, so a format that is listed can also be fetched. For
 * a selection, both exporters run first and the fill step then only reads their results, so it
 * must come last.
 */
#include "engine/services/export/dataobject.h"

#include "engine/services/export/rtfexport.h"
#include "engine/text/chars/clipboardtext.h"
#include "engine/text/chars/textcoding.h"

namespace {

const QString PlainTextMime = QStringLiteral("text/plain");

} // namespace

void TecDataObject::SetFormatData(const QString &Format, const QByteArray &Data)
{
    FData.push_back({Format, Data});
}

// The pointer leads into FData, so use it before the next SetFormatData, which may move the
// blocks.
const QByteArray *TecDataObject::FindData(const QString &Format) const
{
    for (const TDataHolder &holder : FData)
        if (holder.Format == Format && !holder.Data.isEmpty())
            return &holder.Data;
    return nullptr;
}

QStringList TecDataObject::formats() const
{
    QStringList result;
    for (const TDataHolder &holder : FData)
        if (!holder.Data.isEmpty() && !result.contains(holder.Format))
            result << holder.Format;
    return result;
}

bool TecDataObject::hasFormat(const QString &MimeType) const
{
    return FindData(MimeType) != nullptr;
}

QVariant TecDataObject::retrieveData(const QString &MimeType, QMetaType Type) const
{
    const QByteArray *data = FindData(MimeType);
    if (!data)
        return QVariant();
    // The block holds UTF-8, so a request for a string is decoded, while other requested types get
    // the raw bytes.
    if (MimeType == PlainTextMime && Type.id() == QMetaType::QString)
        return QString::fromUtf8(*data);
    return *data;
}

void FillDataObject(
    TecDataObject &Data, const TPlainTextSyntExport &Plain, const TRTFSyntExport &Rtf)
{
    const QString text = Plain.ExportData();
    Data.SetFormatData(PlainTextMime, text.toUtf8());
    Data.SetFormatData(QString::fromLatin1(kAnsiTextMimeType), WideToAnsi(text, 1252));
    // One byte holding the type's number; even a zero makes a block of size 1, which counts as
    // non-empty and is offered.
    Data.SetFormatData(
        QString::fromLatin1(kBlockTypeMimeType), QByteArray(1, char(Plain.BlockType())));
    Data.SetFormatData(QString::fromLatin1(kRtfMimeType), Rtf.ExportBytes());
}

std::unique_ptr<TecDataObject> CreateSelectionDataObject(
    TCustomSyntaxMemo *Editor, const QRect &ColumnBlock)
{
    auto data = std::make_unique<TecDataObject>();
    if (!Editor)
        return data;
    TPlainTextSyntExport plain;
    plain.SetSyntMemo(Editor);
    plain.SetColumnBlock(ColumnBlock);
    plain.ExportSelection();
    TRTFSyntExport rtf;
    rtf.SetSyntMemo(Editor);
    rtf.SetColumnBlock(ColumnBlock);
    rtf.ExportSelection();
    FillDataObject(*data, plain, rtf);
    return data;
}
