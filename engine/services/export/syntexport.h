#pragma once
// Exporters turn the text of one editor control into a document: a character range, the
// selection, the whole text or a column block is walked run by run (a run is a stretch under
// one set of styles) and the result stays in memory until it is saved to a file, a stream or
// the clipboard. TPlainTextSyntExport is the plain-text exporter and the base of all;
// TBaseFormattedExport adds the style walk and case formatting that HTML and RTF share.

#include "engine/text/styles/styles.h"
#include "engine/text/support/servicehooks.h"
#include "platform/core/component.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

class QIODevice;
class TCustomSyntaxMemo;

class TPlainTextSyntExport : public TComponent, public IecSyntExport
{
    Q_OBJECT

public:
    explicit TPlainTextSyntExport(TComponent *AOwner = nullptr);
    ~TPlainTextSyntExport() override;

    // The bound editor; cleared when it is destroyed.
    TCustomSyntaxMemo *SyntMemo() const;
    void SetSyntMemo(TCustomSyntaxMemo *Value);
    TExportType ExportType() const { return FExportType; }
    // Header, body and footer with nothing between them.
    QString ExportData() const;
    // 0 before any export, 3 after a range, 2 after a column block.
    uint8_t BlockType() const { return FBlockType; }
    const QStringList &Buffer() const { return FBuffer; }

    // IecSyntExport
    void SetSyntMemo(QObject *Editor) override;
    void SetExportType(TExportType Value) override { FExportType = Value; }
    void SetColumnBlock(const QRect &Block) override { FColumnBlock = Block; }
    void ExportAll() override;
    void ExportSelection() override;
    void ExportRange(int AStart, int ALength) override;
    // Left and Right are 0-based columns with tabs expanded (Right excluded), Top and Bottom
    // lines (both included).
    void ExportBlock(const QRect &ABlock) override;
    QString GetExportData() const override { return ExportData(); }
    // Raises EFCreateError when the file cannot be written; an old file is then left whole.
    void SaveToFile(const QString &AFileName) override;
    void SaveToClipboard() override;
    virtual void SaveToStream(QIODevice &Stream);

    virtual QString GetHeader() const { return QString(); }
    // The output lines joined by CR LF, without a break after the last one.
    virtual QString GetBody() const;
    virtual QString GetFooter() const { return QString(); }

    // Tabs become spaces up to the next multiple of W.
    static QString ExpandTabs(const QString &S, int W);

protected:
    // The styles in force at Pos (mask 55: no search marks, no current-line styles); answers
    // the next offset where they change.
    virtual int CollectStyles(int Pos, TStyleEntries &Entries);
    // The end of the run starting at Pos, which may move forward over hidden text.
    virtual int NextRun(int &Pos);
    virtual void BeginExport();
    virtual void EndExport() {}
    virtual void WriteText(const QString &S);
    virtual QString GetRunText(int Pos, int Count);
    virtual void NewLine();
    // Ends one line of a column block.
    virtual void BlockLineBreak();
    // The plain buffer's own text write, for formats that keep it beside their markup.
    void WritePlainText(const QString &S);
    void ExportByType();

    QPointer<TCustomSyntaxMemo> FSyntMemo;
    TExportType FExportType = etCustom;
    QStringList FBuffer;
    uint8_t FBlockType = 0;
    QRect FColumnBlock;
};

class TBaseFormattedExport : public TPlainTextSyntExport
{
    Q_OBJECT

public:
    explicit TBaseFormattedExport(TComponent *AOwner = nullptr);
    bool UseCaseFormatting() const { return FUseCaseFormatting; }
    void SetUseCaseFormatting(bool Value) { FUseCaseFormatting = Value; }

    // ExportData as Windows-1252 bytes, which the HTML and RTF texts declare; what that page
    // lacks was already written as references.
    void SaveToStream(QIODevice &Stream) override;

    // The code page of the saved HTML and RTF texts.
    static constexpr int ExportCodePage = 1252;
    // The unit cannot be written as itself in that page: above 255, or a C1 control.
    static bool NeedsReference(char16_t C) { return C > 255 || (C >= 0x80 && C < 0xA0); }

protected:
    int NextRun(int &Pos) override;
    void BeginExport() override;
    QString GetRunText(int Pos, int Count) override;
    // Column-block lines end with the format's own line break.
    void BlockLineBreak() override { NewLine(); }

    TStyleEntries FCurStyles;
    bool FUseCaseFormatting = false;
};
