#pragma once
// What the main window asks of the side panels that fill its docks. The panels lie above the
// window: each is its dock's widget and implements its interface; the window finds it there
// (none until the panel is installed) and calls it only while its dock shows.

class QString;
class TCustomSyntaxMemo;

class ICodeExplorerPanel
{
public:
    virtual ~ICodeExplorerPanel() = default;
    // The tree shows Editor's structure; null empties it.
    virtual void BindCodeExplorer(TCustomSyntaxMemo *Editor) = 0;
};

class IFileExplorerPanel
{
public:
    virtual ~IFileExplorerPanel() = default;
    // The tree opens that folder.
    virtual void OpenPath(const QString &Folder) = 0;
};

class ITodoPanel
{
public:
    virtual ~ITodoPanel() = default;
    // The list is made again from the active document.
    virtual void initialiser() = 0;
};
