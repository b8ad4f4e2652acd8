#pragma once
// The HTML exporter: an HTML 4.01 Transitional document in Windows-1252 (declared), whose style
// sheet is built from the lexer's styles; every run is wrapped in one span per style in force.

#include "engine/services/export/syntexport.h"

class THTMLSyntExport : public TBaseFormattedExport
{
    Q_OBJECT

public:
    explicit THTMLSyntExport(TComponent *AOwner = nullptr);

    QString GetHeader() const override;
    QString GetFooter() const override;
    QString GetStyleTable() const;
    QString GetHtmlBody() const { return GetBody(); }

    // The rule body of one style (its Enabled switch is not consulted).
    static QString GetStyleCSS(const TSyntaxFormat *Style);
    // "#RRGGBB", system colours resolved.
    static QString ColorToHTML(TColor Color);
    // The display name with every character but ASCII letters, digits and "_" made "_".
    static QString GetStyleIdent(const TSyntaxFormat *Style);
    // Entities for markup characters, runs of blanks and what Windows-1252 cannot hold.
    static QString EscapeHTML(const QString &S);

protected:
    int NextRun(int &Pos) override;
    void EndExport() override;
    void WriteText(const QString &S) override;
    void NewLine() override;

private:
    void CloseSpans();
    void WriteMarkup(const QString &S) { WritePlainText(S); }

    int FOpenSpans = 0;
};
