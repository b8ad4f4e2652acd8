#pragma once
// A project's tree without widgets: the nodes (root, folders, files told apart by their image
// index), the project file's form (read and written), and the import of a folder. The panel
// shows this tree; everything here runs and is tested without it.
//
// Project file: "Nom=", "Repertoire=", "VarEnv=" lines, then one line per node below the root,
// depth first: D full stops (D = depth, 0 for a child of the root), "\", then ":" and the name
// for a folder or the name alone for a file. The "\" is the format's separator, not a path's.
// Paths on disk are the project folder and the captions below the root joined by "/".

#include "platform/core/exception.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The node kinds, by the image index the tree shows.
enum TProjectImage {
    piFichier = 0,
    piDossier = 49,
    piRacine = 143
};

class TProjectNode
{
public:
    TProjectNode(const QString &Caption, int Image) : FCaption(Caption), FImage(Image) {}

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    int Image() const { return FImage; }
    TProjectNode *Parent() const { return FParent; }
    int Count() const { return int(FChildren.size()); }
    TProjectNode *Child(int Index) const { return FChildren[size_t(Index)].get(); }
    int IndexOf(const TProjectNode *Child) const;
    // Asked to show its children one level deep; the panel clears it once it did.
    bool WantExpand = false;

private:
    friend class TProjectTree;
    QString FCaption;
    int FImage;
    TProjectNode *FParent = nullptr;
    std::vector<std::unique_ptr<TProjectNode>> FChildren;
    QSet<QString> FFileKeys; // its file children's names, ASCII letters lower-cased
};

// A folder node: one with children, or a folder's or the root's image.
bool EstDossierProjet(const TProjectNode *Node);
// Whether the file's extension (without its dot, ASCII letters lower-cased) is an item of the
// comma-separated List (lower-cased the same way). A file without extension matches only an
// empty item; a blank after a comma is part of the next item.
bool ExtensionDansListe(const QString &FileName, const QString &List);
// The filter as the import dialog keeps it: every "*" and "." removed.
QString NettoyerFiltre(const QString &Filter);
// The captions below the root down to Node, joined by "/" (empty for the root).
QString CheminRelatifNoeud(const TProjectNode *Node);
// Where Node lies on disk: Folder + "/" + its relative path (the root gives Folder + "/").
QString CheminNoeud(const TProjectNode *Node, const QString &Folder);

// A project file that cannot be loaded at all (too short).
KORVEX_EXCEPTION(EProjectFile, Exception);

struct TProjectHeader
{
    QString Nom, Rep, VarEnv;
};

// What a load read besides the tree.
struct TProjectLoad
{
    TProjectHeader Header;
    QStringList DepthErrors; // the lines that went down more than one level
};

class TProjectTree
{
public:
    TProjectNode *Root() const { return FRoot.get(); }
    // Empties the tree.
    void Clear() { FRoot.reset(); }
    // Empties the tree and makes its root.
    TProjectNode *SetRoot(const QString &Caption);

    // Adds a file node named after the file name part of Path: the last child of Node when it
    // is a folder node, else of its parent. Nothing (null) without a node, or when that folder
    // already holds a file of that name (ASCII letters compared without case).
    TProjectNode *DoAddFile(TProjectNode *Node, const QString &Path);
    // Adds a folder node ("?" for an empty name) as the last child of Node when it is a folder
    // node, else of its parent; Expand asks for Node to show its children.
    TProjectNode *AjouterNoeudDossier(TProjectNode *Node, const QString &Name, bool Expand);
    // Imports Folder under Node. The first call makes the chain of folder nodes of Folder's path
    // relative to ProjetRep ("../" parts for a folder beside it) and fills the last one; the
    // project folder itself fills Node directly. Files join when Extensions (an already cleaned
    // filter) is empty or holds their extension; subfolders are imported when Recursive. A
    // folder node left empty is removed (null is returned); the chain above it stays. Links to
    // folders are not followed.
    TProjectNode *AjouterDossierProjet(TProjectNode *Node, const QString &Folder,
        const QString &ProjetRep, bool Recursive, const QString &Extensions, bool FirstCall);
    // Removes Node with its children (the root empties the tree).
    void Remove(TProjectNode *Node);

    // Appends the node lines of Node's children at Depth.
    static void EcrireArbreProjet(QStringList &List, const TProjectNode *Node, int Depth);
    // The whole file's lines: the header, then the tree below the root.
    QStringList Lignes(const TProjectHeader &Header) const;
    // Replaces the tree by the one Lines describe (root captioned with the name). Fewer than
    // three lines raise EProjectFile before anything changes.
    TProjectLoad LireLignes(const QStringList &Lines);

private:
    std::unique_ptr<TProjectNode> FRoot;
    TProjectNode *Append(TProjectNode *Parent, const QString &Caption, int Image);
};

// Reads a project file by the programs' own rule (mark, valid UTF-8, else Windows-1252) into
// Tree, then gives its environment file's variables to the programs Korvex starts (never to
// Korvex itself). Raises EFOpenError or EProjectFile; the tree is untouched then.
TProjectLoad ChargerProjet(TProjectTree &Tree, const QString &Path);
// Writes the project file in UTF-8 with CR LF through the safe writer; false with the reason.
bool EnregistrerProjet(
    const TProjectTree &Tree, const TProjectHeader &Header, const QString &Path, QString &Error);
// The environment file of a new project: Nom + "_DIR=" + Rep; false with the reason.
bool CreerFichierEnvironnement(
    const QString &Path, const QString &Nom, const QString &Rep, QString &Error);
