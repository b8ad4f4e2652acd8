#pragma once
// What the main window and the other panels reach of the HTML preview. The preview lies above
// the window, so it hands itself over through the commands' context
// (TCommandContext::SetHTMLPreview); the internet search and the user tools then show pages in it.

#include <QString>

class IHTMLPreview
{
public:
    virtual ~IHTMLPreview() = default;
    // The path of the document to preview.
    virtual QString nomFichier() const = 0;
    virtual void SetnomFichier(const QString &Path) = 0;
    // Shows nomFichier (or what the address box asks for) in the preview.
    virtual void RafraichirVisualiseur() = 0;
    // Shows the panel and loads Address there ("http://" put in front when it has no scheme).
    virtual void Naviguer(const QString &Address) = 0;
};
