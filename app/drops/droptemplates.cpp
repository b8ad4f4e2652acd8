/*
 * Picks the templates that suit a file's extension and fills in their placeholders. The expansion
 * copies plain text up to each "$", looks up what follows in a table and appends the matching
 * value. Picture sizes are read late, only when a width or height is met, and through the caller's
 * function if one is set. An unreadable size gives up the whole expansion, so no half-filled text
 * comes out.
 */
#include "app/drops/droptemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

enum class TPlaceholder {
    RelativeName,
    FullName,
    FileName,
    Width,
    Height
};

struct TPlaceholderSpec
{
    QStringView Text;
    TPlaceholder Kind;
};

// Longest first where one begins another.
constexpr TPlaceholderSpec kPlaceholders[] = {
    {u"$relativenomfic", TPlaceholder::RelativeName},
    {u"$nomfic", TPlaceholder::FullName},
    {u"$fichier", TPlaceholder::FileName},
    {u"$imagewidth", TPlaceholder::Width},
    {u"$imageheight", TPlaceholder::Height},
};

// The folder part is removed first, so a dot in a folder name does not count. The dot is kept, as
// in the headers: "a.tar.GZ" gives ".gz", and "README" gives an empty string.
QString Extension(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace

QList<TDropTemplate> MatchingTemplates(
    const QList<TDropTemplate> &Templates, const QString &FileName)
{
    const QString ext = Extension(FileName);
    QList<TDropTemplate> matching;
    if (ext.isEmpty())
        return matching;
    // Words are compared whole, dot included, so a header word "png" does not match "a.png". More
    // than one template can match.
    for (const TDropTemplate &entry : Templates)
        if (entry.Extensions.contains(ext))
            matching << entry;
    return matching;
}

QString RelativeDropPath(const QString &FileName, const QString &Folder)
{
    // QDir reads an empty path as the current directory, which would make the result depend on
    // where the program runs.
    if (Folder.isEmpty())
        return FileName;
    return QDir(Folder).relativeFilePath(FileName);
}

std::optional<QSize> DroppedImageSize(const QString &FileName)
{
    const QString ext = Extension(FileName);
    // Zero and none differ for the caller: a ".gif" puts "0" in the text, while a damaged ".png"
    // cancels the template.
    if (ext != u".bmp" && ext != u".png" && ext != u".jpg")
        return QSize(0, 0);
    QImageReader reader(FileName);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

std::optional<QString> ExpandDropTemplate(const QString &Template, const TDropFacts &Facts)
{
    std::optional<QSize> image;
    bool imageAsked = false;
    QString out;
    out.reserve(Template.size() + Facts.FileName.size());
    qsizetype i = 0;
    while (i < Template.size()) {
        const qsizetype dollar = Template.indexOf(u'$', i);
        if (dollar < 0) {
            out += QStringView(Template).mid(i);
            break;
        }
        out += QStringView(Template).mid(i, dollar - i);
        const QStringView rest = QStringView(Template).mid(dollar);
        const TPlaceholderSpec *found = nullptr;
        for (const TPlaceholderSpec &spec : kPlaceholders)
            if (rest.startsWith(spec.Text, Qt::CaseInsensitive)) {
                found = &spec;
                break;
            }
        // An unknown "$" is copied alone and the search resumes right after it, so "$5" stays as
        // it is and "$$nomfic" gives "$" and the full name.
        if (!found) {
            out += u'$';
            i = dollar + 1;
            continue;
        }
        switch (found->Kind) {
        case TPlaceholder::RelativeName:
            out += RelativeDropPath(Facts.FileName, Facts.ActiveFolder);
            break;
        case TPlaceholder::FullName:
            out += Facts.FileName;
            break;
        case TPlaceholder::FileName:
            out += QFileInfo(Facts.FileName).fileName();
            break;
        case TPlaceholder::Width:
        case TPlaceholder::Height:
            // Width and height share one reading: for a 640 x 480 picture
            // "$imagewidth/$imageheight" asks once and gives "640/480".
            if (!imageAsked) {
                imageAsked = true;
                image = Facts.ImageSize ? Facts.ImageSize() : DroppedImageSize(Facts.FileName);
            }
            if (!image)
                return std::nullopt;
            out += QString::number(
                found->Kind == TPlaceholder::Width ? image->width() : image->height());
            break;
        }
        // Only the placeholder's own length is skipped and no word end is needed. In "a$fichier.b"
        // the "$" is at 1 and the placeholder is 8 long, so reading resumes at 9 with ".b".
        i = dollar + found->Text.size();
    }
    return out;
}
