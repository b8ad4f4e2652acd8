// The entity tables and their conversions. Each conversion used to be a chain of replace-all
// passes, one per entity; no replacement can form the searched text of another pair, so after
// the blank-ampersand-blank pass a single scan of the text gives the same result.

#include "common/htmlentities.h"

#include "common/strings.h"

#include <QHash>
#include <vector>

namespace {

// One character and the name of its entity, held without the "&" and ";" that EncodeTable puts
// round it.
struct TEntity
{
    char16_t Code;
    const char *Name;
};

// U+00A0 to U+00FF in order.
const char *const Latin1Names[96] = {
    "nbsp",
    "iexcl",
    "cent",
    "pound",
    "curren",
    "yen",
    "brvbar",
    "sect",
    "uml",
    "copy",
    "ordf",
    "laquo",
    "not",
    "shy",
    "reg",
    "macr",
    "deg",
    "plusmn",
    "sup2",
    "sup3",
    "acute",
    "micro",
    "para",
    "middot",
    "cedil",
    "sup1",
    "ordm",
    "raquo",
    "frac14",
    "frac12",
    "frac34",
    "iquest",
    "Agrave",
    "Aacute",
    "Acirc",
    "Atilde",
    "Auml",
    "Aring",
    "AElig",
    "Ccedil",
    "Egrave",
    "Eacute",
    "Ecirc",
    "Euml",
    "Igrave",
    "Iacute",
    "Icirc",
    "Iuml",
    "ETH",
    "Ntilde",
    "Ograve",
    "Oacute",
    "Ocirc",
    "Otilde",
    "Ouml",
    "times",
    "Oslash",
    "Ugrave",
    "Uacute",
    "Ucirc",
    "Uuml",
    "Yacute",
    "THORN",
    "szlig",
    "agrave",
    "aacute",
    "acirc",
    "atilde",
    "auml",
    "aring",
    "aelig",
    "ccedil",
    "egrave",
    "eacute",
    "ecirc",
    "euml",
    "igrave",
    "iacute",
    "icirc",
    "iuml",
    "eth",
    "ntilde",
    "ograve",
    "oacute",
    "ocirc",
    "otilde",
    "ouml",
    "divide",
    "oslash",
    "ugrave",
    "uacute",
    "ucirc",
    "uuml",
    "yacute",
    "thorn",
    "yuml",
};

// The other HTML 4.01 entities converted, U+0152 to U+2666.
const TEntity OtherEntities[] = {
    {0x0152, "OElig"},
    {0x0153, "oelig"},
    {0x0160, "Scaron"},
    {0x0161, "scaron"},
    {0x0178, "Yuml"},
    {0x0192, "fnof"},
    {0x02C6, "circ"},
    {0x02DC, "tilde"},
    {0x0391, "Alpha"},
    {0x0392, "Beta"},
    {0x0393, "Gamma"},
    {0x0394, "Delta"},
    {0x0395, "Epsilon"},
    {0x0396, "Zeta"},
    {0x0397, "Eta"},
    {0x0398, "Theta"},
    {0x0399, "Iota"},
    {0x039A, "Kappa"},
    {0x039B, "Lambda"},
    {0x039C, "Mu"},
    {0x039D, "Nu"},
    {0x039E, "Xi"},
    {0x039F, "Omicron"},
    {0x03A0, "Pi"},
    {0x03A1, "Rho"},
    {0x03A3, "Sigma"},
    {0x03A4, "Tau"},
    {0x03A5, "Upsilon"},
    {0x03A6, "Phi"},
    {0x03A7, "Chi"},
    {0x03A8, "Psi"},
    {0x03A9, "Omega"},
    {0x03B1, "alpha"},
    {0x03B2, "beta"},
    {0x03B3, "gamma"},
    {0x03B4, "delta"},
    {0x03B5, "epsilon"},
    {0x03B6, "zeta"},
    {0x03B7, "eta"},
    {0x03B8, "theta"},
    {0x03B9, "iota"},
    {0x03BA, "kappa"},
    {0x03BB, "lambda"},
    {0x03BC, "mu"},
    {0x03BD, "nu"},
    {0x03BE, "xi"},
    {0x03BF, "omicron"},
    {0x03C0, "pi"},
    {0x03C1, "rho"},
    {0x03C2, "sigmaf"},
    {0x03C3, "sigma"},
    {0x03C4, "tau"},
    {0x03C5, "upsilon"},
    {0x03C6, "phi"},
    {0x03C7, "chi"},
    {0x03C8, "psi"},
    {0x03C9, "omega"},
    {0x03D1, "thetasym"},
    {0x03D2, "upsih"},
    {0x03D6, "piv"},
    {0x2002, "ensp"},
    {0x2003, "emsp"},
    {0x2009, "thinsp"},
    {0x2013, "ndash"},
    {0x2014, "mdash"},
    {0x2018, "lsquo"},
    {0x2019, "rsquo"},
    {0x201A, "sbquo"},
    {0x201C, "ldquo"},
    {0x201D, "rdquo"},
    {0x201E, "bdquo"},
    {0x2020, "dagger"},
    {0x2021, "Dagger"},
    {0x2022, "bull"},
    {0x2026, "hellip"},
    {0x2030, "permil"},
    {0x2032, "prime"},
    {0x2033, "Prime"},
    {0x2039, "lsaquo"},
    {0x203A, "rsaquo"},
    {0x203E, "oline"},
    {0x20AC, "euro"},
    {0x2122, "trade"},
    {0x2190, "larr"},
    {0x2191, "uarr"},
    {0x2192, "rarr"},
    {0x2193, "darr"},
    {0x2194, "harr"},
    {0x21B5, "crarr"},
    {0x2200, "forall"},
    {0x2202, "part"},
    {0x2203, "exist"},
    {0x2205, "empty"},
    {0x2207, "nabla"},
    {0x2208, "isin"},
    {0x2209, "notin"},
    {0x220B, "ni"},
    {0x220F, "prod"},
    {0x2211, "sum"},
    {0x2212, "minus"},
    {0x2217, "lowast"},
    {0x221A, "radic"},
    {0x221D, "prop"},
    {0x221E, "infin"},
    {0x2220, "ang"},
    {0x2227, "and"},
    {0x2228, "or"},
    {0x2229, "cap"},
    {0x222A, "cup"},
    {0x222B, "int"},
    {0x2234, "there4"},
    {0x223C, "sim"},
    {0x2245, "cong"},
    {0x2248, "asymp"},
    {0x2260, "ne"},
    {0x2261, "equiv"},
    {0x2264, "le"},
    {0x2265, "ge"},
    {0x2282, "sub"},
    {0x2283, "sup"},
    {0x2284, "nsub"},
    {0x2286, "sube"},
    {0x2287, "supe"},
    {0x2295, "oplus"},
    {0x2297, "otimes"},
    {0x22A5, "perp"},
    {0x22C5, "sdot"},
    {0x2308, "lceil"},
    {0x2309, "rceil"},
    {0x230A, "lfloor"},
    {0x230B, "rfloor"},
    {0x25CA, "loz"},
    {0x2660, "spades"},
    {0x2663, "clubs"},
    {0x2665, "hearts"},
    {0x2666, "diams"},
};

// Names the decoder also accepts; the encoders never write them.
const TEntity AlternativeNames[] = {
    {0x00C1, "Acute"},
    {0x00C5, "Arung"},
    {0x00C9, "Ecute"},
    {0x00CD, "Icute"},
    {0x00D3, "Ocute"},
    {0x00DA, "Ucute"},
    {0x00ED, "icute"},
    {0x00F3, "ocute"},
    {0x00FA, "ucute"},
};

// Highest code in OtherEntities and last index of the encode table. Adding an entity with a higher
// code means raising this first, since the table is filled by unchecked indexing.
constexpr char16_t LastEncoded = 0x2666;

// Entity text per character, empty for characters left alone; the markup characters apart.
const std::vector<QString> &EncodeTable()
{
    // Built on the first call and shared by later ones; the language makes the initialisation of a
    // local static thread-safe.
    static const std::vector<QString> table = [] {
        // Indexed directly by UTF-16 code unit: 0x2666 + 1 = 9831 slots, most of them left as
        // empty strings.
        std::vector<QString> t(LastEncoded + 1);
        auto put = [&t](char16_t code, const char *name) {
            t[code] = u'&' + QString::fromLatin1(name) + u';';
        };
        // "&" gets no entry: Encode deals with it only between two blanks. As DecodeTable is
        // derived from this table, the decoding scan does not know "amp" as a name either.
        put(u'"', "quot");
        put(u'\'', "apos");
        put(u'<', "lt");
        put(u'>', "gt");
        // The position in the array gives the code: i = 0 is 0xA0 (nbsp), i = 73 is 0xE9 (eacute).
        // Inserting or removing a name would shift all those after it.
        for (int i = 0; i < 96; ++i)
            put(char16_t(0xA0 + i), Latin1Names[i]);
        for (const TEntity &e : OtherEntities)
            put(e.Code, e.Name);
        return t;
    }();
    return table;
}

// The encode table turned round, from bare name to character, plus the alternative spellings. Keys
// compare by case, which keeps "Dagger" and "dagger" apart.
const QHash<QString, QChar> &DecodeTable()
{
    static const QHash<QString, QChar> table = [] {
        QHash<QString, QChar> t;
        const std::vector<QString> &enc = EncodeTable();
        for (size_t code = 0; code < enc.size(); ++code) {
            // Strips the "&" and the ";": "&eacute;" has 8 characters, so 6 are taken from index
            // 1.
            if (!enc[code].isEmpty())
                t.insert(enc[code].mid(1, enc[code].size() - 2), QChar(char16_t(code)));
        }
        // insert would overwrite an existing key, but none of these names is in the encode table;
        // "Acute" differs from "acute" (0xB4) by its case.
        for (const TEntity &e : AlternativeNames)
            t.insert(QString::fromLatin1(e.Name), QChar(e.Code));
        return t;
    }();
    return table;
}

// Common to both encoders: one replace-all pass for the ampersand, then a scan that writes each
// character's table entry, or the character itself when it has none.
QString Encode(const QString &texte, bool keepMarkup)
{
    // "a & b" becomes "a &amp; b", while "R&D" and a reference already in the text keep their "&".
    // RemplacerTout looks again at the blank two neighbours share, so both ampersands of "a & & b"
    // are replaced.
    const QString step1
        = RemplacerTout(texte, QStringLiteral(" & "), QStringLiteral(" &amp; "), true);
    const std::vector<QString> &table = EncodeTable();
    QString out;
    out.reserve(step1.size() + step1.size() / 8);
    for (const QChar c : step1) {
        const char16_t u = c.unicode();
        // The apostrophe is not in this group, so it becomes "&apos;" even when keepMarkup is set.
        const bool markup = u == u'"' || u == u'<' || u == u'>';
        // The bound comes first because the table has no slot above LastEncoded. Surrogate halves
        // lie up there and are copied one after the other, which keeps their pairs intact.
        if (u <= LastEncoded && !table[u].isEmpty() && !(keepMarkup && markup))
            out += table[u];
        else
            out += c;
    }
    return out;
}

// Digits are needed for names such as "frac14" and "there4". "#" is refused, which is what leaves
// numeric references untouched.
bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

QString TexteVersHTML(const QString &texte)
{
    return Encode(texte, false);
}

QString TexteVersHTMLSaufBalises(const QString &texte)
{
    return Encode(texte, true);
}

QString HTMLVersTexte(const QString &texte)
{
    // Names are letters and digits and hold no "&", so two references never overlap and no
    // decoded character can complete another one: one scan does what the chain of passes did.
    const QString step1
        = RemplacerTout(texte, QStringLiteral(" &amp; "), QStringLiteral(" & "), true);
    const QHash<QString, QChar> &table = DecodeTable();
    // Length of "thetasym", the longest name in the tables. The scan below reads one character
    // more, so a name of ten characters or more would never match.
    constexpr qsizetype LongestName = 8;
    QString out;
    out.reserve(step1.size());
    const qsizetype n = step1.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = step1.at(i);
        if (c == u'&') {
            qsizetype e = i + 1;
            // Stops after nine name characters, so an "&" in front of a long word costs a bounded
            // number of steps.
            while (e < n && e - i - 1 < LongestName + 1 && IsNameChar(step1.at(e)))
                ++e;
            // A reference needs a terminator, so "&eacute" at the very end of the text stays as it
            // is; the second test rules out an empty name, as in "&;".
            if (e < n && e > i + 1) {
                const QString name = step1.mid(i + 1, e - i - 1);
                const QChar end = step1.at(e);
                const auto it = table.constFind(name);
                if (end == u';' && it != table.constEnd()) {
                    out += *it;
                    // Leaves i on the terminator, which the loop's own increment then passes. For
                    // "&lt;b", e is 3 and the next character read is the "b" at 4.
                    i = e;
                    continue;
                }
                // This one name is also accepted with a colon and gives the same character as
                // "&Ucirc;"; other names before a colon are copied unchanged.
                if (end == u':' && name == u"Ucirc") {
                    out += QChar(0x00DB);
                    i = e;
                    continue;
                }
            }
        }
        // An "&" that starts no known reference is copied alone and i has not moved, so what
        // follows is examined afresh: "&&lt;" gives "&<".
        out += c;
    }
    return out;
}
