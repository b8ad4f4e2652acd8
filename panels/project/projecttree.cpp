/*
 * Keeps a project's nodes in memory and turns them into project file lines and back. Additions
 * below the root pass through Append, which sets a node's parent and hands its ownership to that
 * parent, so freeing a node frees everything below it. DoAddFile and Remove share each folder's
 * set of lower-cased file names and must keep it in step with the children. LireLignes makes the
 * root first, then rebuilds the rest with the same adding methods the folder import uses, so one
 * duplicate rule holds for both.
 */
#include "panels/project/projecttree.h"

#include "common/childvariables.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Only A to Z change; accented letters keep their case, so "ÉTÉ.TXT" becomes "ÉtÉ.txt" and stays
// distinct from "été.txt".
QString AsciiLower(const QString &Text)
{
    QString out = Text;
    for (QChar &c : out)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return out;
}

QString FileNamePart(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(u'/') + 1);
}

// The text between the first and the second "=" of a header line.
QString HeaderField(const QString &Line)
{
    const qsizetype first = Line.indexOf(u'=');
    if (first < 0)
        return QString();
    const qsizetype second = Line.indexOf(u'=', first + 1);
    return second < 0 ? Line.mid(first + 1) : Line.mid(first + 1, second - first - 1);
}

// Every entry of Folder but "." and "..", in the order the file system gives them. Links to
// folders are left out: following them could loop.
template <typename F> void ListFolder(const QString &Folder, F &&Entry)
{
    const QByteArray path = QFile::encodeName(Folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        // Some file systems leave the entry type unknown, and a link's type says nothing of its
        // target; both need a look at the entry itself.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            const QByteArray full = path + '/' + name;
            struct stat info
            {
            };
            if (lstat(full.constData(), &info) != 0)
                continue;
            // lstat describes the link, stat what it leads to: a broken link or one to a folder is
            // dropped, one to anything else passes as a file.
            if (S_ISLNK(info.st_mode)) {
                if (stat(full.constData(), &info) != 0 || S_ISDIR(info.st_mode))
                    continue;
                type = DT_REG;
            } else {
                type = S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
            }
        }
        Entry(QFile::decodeName(name), type == DT_DIR);
    }
    closedir(dir);
}

} // namespace

int TProjectNode::IndexOf(const TProjectNode *Child) const
{
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].get() == Child)
            return int(i);
    return -1;
}

bool EstDossierProjet(const TProjectNode *Node)
{
    return Node && (Node->Count() > 0 || Node->Image() == piDossier || Node->Image() == piRacine);
}

bool ExtensionDansListe(const QString &FileName, const QString &List)
{
    const QString name = FileNamePart(FileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    // Framing both sides with commas compares whole items: the list "cpp,h" becomes ",cpp,h,",
    // which holds ",h," but not ",pp,".
    const QString framed = u',' + AsciiLower(extension) + u',';
    return (u',' + AsciiLower(List) + u',').contains(framed);
}

// "*.cpp,*.h" becomes "cpp,h", and "*.*" becomes empty, which the folder import takes as every
// file.
QString NettoyerFiltre(const QString &Filter)
{
    QString out = Filter;
    out.remove(u'*');
    out.remove(u'.');
    return out;
}

QString CheminRelatifNoeud(const TProjectNode *Node)
{
    QStringList parts;
    for (const TProjectNode *node = Node; node && node->Parent(); node = node->Parent())
        parts.prepend(node->Caption());
    return parts.join(u'/');
}

QString CheminNoeud(const TProjectNode *Node, const QString &Folder)
{
    return Folder + u'/' + CheminRelatifNoeud(Node);
}

TProjectNode *TProjectTree::SetRoot(const QString &Caption)
{
    // The new root is built before the old tree is freed, so Caption may even come from the old
    // root. Pointers to old nodes are invalid afterwards.
    FRoot = std::make_unique<TProjectNode>(Caption, piRacine);
    return FRoot.get();
}

TProjectNode *TProjectTree::Append(TProjectNode *Parent, const QString &Caption, int Image)
{
    auto node = std::make_unique<TProjectNode>(Caption, Image);
    node->FParent = Parent;
    // Growing the vector moves the owning pointers, not the nodes, so node addresses held
    // elsewhere stay valid.
    Parent->FChildren.push_back(std::move(node));
    return Parent->FChildren.back().get();
}

TProjectNode *TProjectTree::DoAddFile(TProjectNode *Node, const QString &Path)
{
    if (!Node)
        return nullptr;
    TProjectNode *parent = EstDossierProjet(Node) ? Node : Node->Parent();
    if (!parent)
        return nullptr;
    const QString name = FileNamePart(Path);
    // One set of names per folder: a large folder is not scanned at every file.
    if (parent->FFileKeys.contains(AsciiLower(name)))
        return nullptr;
    parent->FFileKeys.insert(AsciiLower(name));
    return Append(parent, name, piFichier);
}

TProjectNode *TProjectTree::AjouterNoeudDossier(
    TProjectNode *Node, const QString &Name, bool Expand)
{
    if (!Node)
        return nullptr;
    TProjectNode *parent = EstDossierProjet(Node) ? Node : Node->Parent();
    if (!parent)
        return nullptr;
    if (Expand)
        Node->WantExpand = true;
    // Unlike files, folder names are not checked for duplicates: adding the same name twice gives
    // two nodes.
    return Append(parent, Name.isEmpty() ? QStringLiteral("?") : Name, piDossier);
}

TProjectNode *TProjectTree::AjouterDossierProjet(TProjectNode *Node, const QString &Folder,
    const QString &ProjetRep, bool Recursive, const QString &Extensions, bool FirstCall)
{
    if (!Node)
        return nullptr;
    TProjectNode *target = nullptr;
    bool made = true; // the target is a node made here, removed when it stays empty
    if (FirstCall) {
        // With the project in /p, /p/src/gui gives "src" and "gui", /q gives ".." and "q", and /p
        // itself gives ".", which is dropped to leave no part.
        QStringList parts = QDir(ProjetRep)
                                .relativeFilePath(QDir::cleanPath(Folder))
                                .split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (parts.isEmpty()) {
            // The project folder itself: its content goes straight under the node.
            target = EstDossierProjet(Node) ? Node : Node->Parent();
            made = false;
        } else {
            target = AjouterNoeudDossier(Node, parts.first(), true);
            for (qsizetype i = 1; i < parts.size(); ++i)
                target = AjouterNoeudDossier(target, parts[i], false);
        }
    } else {
        target = AjouterNoeudDossier(Node, QFileInfo(Folder).fileName(), false);
    }
    if (!target)
        return nullptr;
    ListFolder(Folder, [&](const QString &Name, bool IsFolder) {
        if (IsFolder) {
            if (Recursive)
                AjouterDossierProjet(
                    target, Folder + u'/' + Name, ProjetRep, true, Extensions, false);
        } else if (Extensions.isEmpty() || ExtensionDansListe(Name, Extensions)) {
            DoAddFile(target, Name);
        }
    });
    // Subfolders have already been filled and pruned here, so a folder holding nothing but empty
    // ones goes too. A target that this call did not make is kept even when empty.
    if (made && target->Count() == 0) {
        Remove(target);
        return nullptr;
    }
    return target;
}

void TProjectTree::Remove(TProjectNode *Node)
{
    if (!Node)
        return;
    TProjectNode *parent = Node->Parent();
    if (!parent) {
        if (Node == FRoot.get())
            FRoot.reset();
        return;
    }
    // The name must leave the set while the node still exists, or a file of that name could not be
    // added to the folder again.
    if (!EstDossierProjet(Node))
        parent->FFileKeys.remove(AsciiLower(Node->Caption()));
    const int index = parent->IndexOf(Node);
    if (index >= 0)
        parent->FChildren.erase(parent->FChildren.begin() + index);
}

// A folder "src" under the root with a file "a.c" in it gives "\:src", then ".\a.c". Each folder's
// line precedes its children's, which the reader relies on to find their parent.
void TProjectTree::EcrireArbreProjet(QStringList &List, const TProjectNode *Node, int Depth)
{
    if (!Node)
        return;
    const QString prefix = QString(Depth, u'.') + u'\\';
    for (int i = 0; i < Node->Count(); ++i) {
        const TProjectNode *child = Node->Child(i);
        if (EstDossierProjet(child)) {
            List << prefix + u':' + child->Caption();
            EcrireArbreProjet(List, child, Depth + 1);
        } else {
            List << prefix + child->Caption();
        }
    }
}

QStringList TProjectTree::Lignes(const TProjectHeader &Header) const
{
    QStringList lines {
        u"Nom="_qs + Header.Nom, u"Repertoire="_qs + Header.Rep, u"VarEnv="_qs + Header.VarEnv};
    EcrireArbreProjet(lines, FRoot.get(), 0);
    return lines;
}

TProjectLoad TProjectTree::LireLignes(const QStringList &Lines)
{
    if (Lines.size() < 3)
        throw EProjectFile(UiText(QStringLiteral("Messages"), QStringLiteral("projetIncomplet"),
            QStringLiteral("Ce fichier de projet est incomplet : il n'a pas ses trois lignes "
                           "d'en-tête.")));
    TProjectLoad load;
    load.Header = {HeaderField(Lines[0]), HeaderField(Lines[1]), HeaderField(Lines[2])};
    TProjectNode *current = SetRoot(load.Header.Nom);
    // Depth of current, the last folder read; -1 stands for the root.
    int depth = -1;
    for (qsizetype i = 3; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        // The position of the first "\" is the depth; what stands before it is not checked.
        const qsizetype slash = line.indexOf(u'\\');
        if (slash < 0)
            continue;
        const int d = int(slash);
        QString name = line.mid(slash + 1);
        if (name.isEmpty())
            continue;
        const bool folder = name.startsWith(u':');
        if (folder)
            name.remove(0, 1);
        TProjectNode *parent = current;
        if (d > depth) {
            // A jump of several levels is reported but still read: the node goes directly under
            // current.
            if (d - depth > 1)
                load.DepthErrors << line;
        } else {
            // With current at depth 1, a line at depth 1 climbs one step to current's parent and a
            // line at depth 0 climbs two, to the root. After a reported jump, depth can exceed the
            // real nesting; the climb may then pass the root, and the line is skipped.
            for (int up = depth - d + 1; up > 0 && parent; --up)
                parent = parent->Parent();
            if (!parent)
                continue;
        }
        if (folder) {
            // Only folders move current and depth; files leave them alone, so the next line is
            // placed from the same folder.
            current = AjouterNoeudDossier(parent, name, false);
            depth = d;
        } else {
            DoAddFile(parent, name);
        }
    }
    FRoot->WantExpand = true;
    return load;
}

TProjectLoad ChargerProjet(TProjectTree &Tree, const QString &Path)
{
    const QStringList lines = SplitLines(LoadOwnTextFile(Path));
    TProjectLoad load = Tree.LireLignes(lines);
    // A missing environment file sets nothing; the variables go to started programs only.
    ChargerVariablesEnfants(load.Header.VarEnv);
    return load;
}

bool EnregistrerProjet(
    const TProjectTree &Tree, const TProjectHeader &Header, const QString &Path, QString &Error)
{
    QString text = Tree.Lignes(Header).join(u"\r\n"_qs);
    text += u"\r\n"_qs;
    return SaveBytesSafely(Path, text.toUtf8(), &Error);
}

bool CreerFichierEnvironnement(
    const QString &Path, const QString &Nom, const QString &Rep, QString &Error)
{
    return SaveBytesSafely(Path, (Nom + u"_DIR="_qs + Rep + u"\r\n"_qs).toUtf8(), &Error);
}
