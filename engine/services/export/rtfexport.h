#pragma once
// The RTF exporter: font and colour tables gathered while the text is walked, and at the start
// of every run only the control words that change the character format. The document declares
// Windows-1252; what that page cannot hold is written as \uN.

#include "engine/services/export/syntexport.h"
#include "platform/core/graphicvalues.h"

#include <QList>

class TRTFSyntExport : public TBaseFormattedExport
{
    Q_OBJECT

public:
    explicit TRTFSyntExport(TComponent *AOwner = nullptr);

    QString GetHeader() const override;
    // The RTF lines, each followed by CR LF.
    QString GetBody() const override;
    QString GetFooter() const override { return QStringLiteral("}"); }
    // The plain text of the last export (what goes beside the RTF on the clipboard).
    QString GetPlainBody() const { return TPlainTextSyntExport::GetBody(); }
    // Plain text, block type and the RTF document in one clipboard publication.
    void SaveToClipboard() override;
    // The RTF document as the bytes the clipboard and files receive.
    QByteArray ExportBytes() const;

    static QString EscapeRTF(const QString &S);

protected:
    int NextRun(int &Pos) override;
    void BeginExport() override;
    void WriteText(const QString &S) override;
    void NewLine() override;
    void BlockLineBreak() override;

private:
    void AddRTF(const QString &S);
    void SetFontAttributes(const TFont &Font, TColor BgColor);
    void ApplyStyle(const TSyntaxFormat *Style, TColor &Bg);
    int GetColorIndex(TColor Color);
    int GetFontIndex(const QString &Name);

    QStringList FRTFBuffer;
    QList<uint32_t> FColorList;
    QStringList FFontList;
    TFont FFont;
    TFont FFontNew;
    TColor FBgColor = clWhite;
};
