#pragma once
// What a drag of text out of the editor carries: blocks of bytes by format (MIME type), in the
// order they were set. A format may be set more than once; the first block that is not empty
// is the one given out, and a format whose blocks are all empty is not offered at all.

#include <QByteArray>
#include <QMimeData>
#include <QRect>
#include <memory>
#include <vector>

class TCustomSyntaxMemo;
class TPlainTextSyntExport;
class TRTFSyntExport;

class TecDataObject : public QMimeData
{
    Q_OBJECT

public:
    TecDataObject() = default;

    void SetFormatData(const QString &Format, const QByteArray &Data);

    QStringList formats() const override;
    bool hasFormat(const QString &MimeType) const override;

protected:
    QVariant retrieveData(const QString &MimeType, QMetaType Type) const override;

private:
    // The first non-empty block of that format; null when none.
    const QByteArray *FindData(const QString &Format) const;

    struct TDataHolder
    {
        QString Format;
        QByteArray Data;
    };
    std::vector<TDataHolder> FData;
};

// Puts what two exporters produced by their last exports into Data: the plain text in its
// Unicode and 8-bit forms, the plain exporter's block type and the RTF document.
void FillDataObject(
    TecDataObject &Data, const TPlainTextSyntExport &Plain, const TRTFSyntExport &Rtf);

// The editor's selection as a drag carries it: its Unicode and 8-bit plain text, the block type
// and its RTF export. ColumnBlock is the selection's block in column mode.
std::unique_ptr<TecDataObject> CreateSelectionDataObject(
    TCustomSyntaxMemo *Editor, const QRect &ColumnBlock);
