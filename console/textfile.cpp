#include "console/textfile.h"

#include "console/parallele.h"
#include "console/unicode.h"
#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Files are read and written in pieces of this size, so no whole copy of the bytes exists; a
// piece and its text stay in the processor's nearer caches while a command goes over it.
constexpr qsizetype kBloc = qsizetype(1) << 17;
constexpr qsizetype kEtape = qsizetype(1) << 16;           // characters encoded at a time
constexpr qsizetype kUnitesParallele = qsizetype(1) << 20; // a text cut by several threads
constexpr qsizetype kLignesParallele = qsizetype(1) << 15; // lines encoded by several threads

QByteArrayView Bom(TCodageFichier codage)
{
    switch (codage) {
    case TCodageFichier::Utf8:
        return "\xEF\xBB\xBF";
    case TCodageFichier::Utf16LE:
        return "\xFF\xFE";
    case TCodageFichier::Utf16BE:
        return "\xFE\xFF";
    case TCodageFichier::Ansi:
        break;
    }
    return {};
}

TCodageFichier CodageMarque(QByteArrayView debut)
{
    for (const TCodageFichier c :
        {TCodageFichier::Utf8, TCodageFichier::Utf16LE, TCodageFichier::Utf16BE})
        if (debut.startsWith(Bom(c)))
            return c;
    return TCodageFichier::Ansi;
}

enum class TDecodage {
    Texte,
    Invalide, // bytes the coding cannot decode
    Binaire   // NUL bytes outside UTF-16
};

// Reads whole pieces of the file; fewer bytes than asked only at its end.
class TLecteur
{
public:
    TLecteur(QFile &fichier, const QString &chemin) : FFichier(fichier), FChemin(chemin) {}

    qsizetype Lire(char *out, qsizetype n)
    {
        qsizetype total = 0;
        while (total < n) {
            const qint64 r = FFichier.read(out + total, n - total);
            if (r < 0)
                throw EFOpenError(QStringLiteral("Impossible de lire le fichier \"%1\". %2")
                                      .arg(FChemin, FFichier.errorString()));
            if (r == 0)
                break;
            total += qsizetype(r);
        }
        return total;
    }

    void Recommencer(qint64 position)
    {
        if (!FFichier.seek(position))
            throw EFOpenError(QStringLiteral("Impossible de lire le fichier \"%1\". %2")
                                  .arg(FChemin, FFichier.errorString()));
    }

private:
    QFile &FFichier;
    const QString &FChemin;
};

// Where a UTF-8 piece may be cut: before a sequence that the piece does not hold whole.
qsizetype CoupureUtf8(const char *p, qsizetype n, bool fin)
{
    if (fin)
        return n; // an incomplete sequence at the end is an error of the decoder
    qsizetype i = n;
    int suites = 0;
    while (i > 0 && suites < 3 && (uchar(p[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++suites;
    }
    if (i == 0)
        return n;
    const uchar tete = uchar(p[i - 1]);
    const int longueur = tete >= 0xF0 ? 4 : tete >= 0xE0 ? 3 : tete >= 0xC0 ? 2 : 1;
    return n - (i - 1) < longueur ? i - 1 : n;
}

// Where a UTF-16 piece may be cut: an even count (an odd byte left at the end is an error),
// never between the two halves of a pair.
qsizetype CoupureUtf16(const char *p, qsizetype n, bool grosBoutiste, bool fin)
{
    qsizetype coupure = n & ~qsizetype(1);
    if (!fin && coupure >= 2) {
        const uchar haut = uchar(p[coupure - (grosBoutiste ? 2 : 1)]);
        if ((haut & 0xFC) == 0xD8)
            coupure -= 2;
    }
    return coupure;
}

bool ContientNul(QByteArrayView octets)
{
    return std::memchr(octets.data(), 0, size_t(octets.size())) != nullptr;
}

void GrandesPages(QString &texte)
{
    DemanderGrandesPages(texte.data(), size_t(texte.capacity()) * sizeof(QChar));
}

// The room was reserved (and touched) for one character per byte; a text of accented or
// non-Latin characters takes less: the pages past its end go back to the system before the
// lines are cut and sorted beside it.
void RendreReste(QString &texte)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto debut = reinterpret_cast<uintptr_t>(texte.constData());
    const uintptr_t a
        = (debut + uintptr_t(texte.size() + 1) * sizeof(QChar) + page - 1) & ~(page - 1);
    const uintptr_t b = (debut + uintptr_t(texte.capacity()) * sizeof(QChar)) & ~(page - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void *>(a), b - a, MADV_DONTNEED);
}

// Decodes a file piece by piece from its start: each call appends the characters of the next
// piece of the file to a text. What a piece cannot decode whole (a sequence or a pair cut by
// its end) waits for the next one.
class TDecodeurFlux
{
public:
    // `brut`: UTF-8 is checked and kept as bytes, one unit each (see ElargirUtf8).
    TDecodeurFlux(TLecteur &lecteur, TCodageFichier codage, qsizetype marque, bool brut = false)
        : FLecteur(lecteur),
          FCodage(codage),
          FBrut(brut),
          FBloc(kBloc, Qt::Uninitialized),
          FQt(codage == TCodageFichier::Utf16BE ? QStringConverter::Utf16BE
                                                : QStringConverter::Utf16LE,
              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
    {
        if (codage == TCodageFichier::Ansi)
            FAnsi.emplace(SystemAnsiCodePage());
        FLecteur.Recommencer(0);
        Remplir(0);
        FDebut = marque;
    }

    bool Fini() const { return FFini; }

    TDecodage Suivant(QString &texte)
    {
        const QByteArrayView piece(FBloc.constData() + FDebut, FLus - FDebut);
        qsizetype n = piece.size();
        if (FCodage == TCodageFichier::Ansi) {
            if (ContientNul(piece))
                return TDecodage::Binaire;
            FAnsi->Decode(piece, texte);
            if (FFin)
                FAnsi->Finish(texte);
        } else if (FCodage == TCodageFichier::Utf8) {
            if (ContientNul(piece))
                return TDecodage::Binaire;
            n = CoupureUtf8(piece.data(), piece.size(), FFin);
            const qsizetype utilise = texte.size();
            if (texte.capacity() < utilise + n)
                texte.reserve(std::max(utilise + n, texte.capacity() * 2));
            texte.resize(utilise + n);
            auto *sortie = reinterpret_cast<char16_t *>(texte.data()) + utilise;
            const qsizetype ecrits = FBrut ? ElargirUtf8(piece.data(), n, sortie)
                                           : DecoderUtf8(piece.data(), n, sortie);
            if (ecrits < 0)
                return TDecodage::Invalide;
            texte.resize(utilise + ecrits);
        } else {
            n = CoupureUtf16(piece.data(), piece.size(), FCodage == TCodageFichier::Utf16BE, FFin);
            qsizetype utilise = texte.size();
            texte.resize(utilise + FQt.requiredSpace(n));
            const QChar *apres = FQt.appendToBuffer(texte.data() + utilise, piece.first(n));
            utilise = apres - texte.constData();
            texte.resize(utilise);
            if (FQt.hasError())
                return TDecodage::Invalide;
        }
        const qsizetype reste = piece.size() - n;
        if (FFin) {
            FFini = true;
            return reste == 0 ? TDecodage::Texte : TDecodage::Invalide;
        }
        std::memmove(FBloc.data(), piece.data() + n, size_t(reste));
        Remplir(reste);
        return TDecodage::Texte;
    }

private:
    // Fills the block after the `reste` bytes kept from the previous piece.
    void Remplir(qsizetype reste)
    {
        const qsizetype nouveaux = FLecteur.Lire(FBloc.data() + reste, kBloc - reste);
        FFin = nouveaux < kBloc - reste;
        FLus = reste + nouveaux;
        FDebut = 0;
    }

    TLecteur &FLecteur;
    TCodageFichier FCodage;
    bool FBrut;
    QByteArray FBloc;
    QStringDecoder FQt;
    std::optional<TCodePageDecoder> FAnsi;
    qsizetype FLus = 0;
    qsizetype FDebut = 0;
    bool FFin = false;  // the block holds the end of the file
    bool FFini = false; // the end of the file is decoded
};

// Decodes the whole file into `texte`.
TDecodage DecoderTout(TLecteur &lecteur, TCodageFichier codage, qsizetype marque, QString &texte)
{
    TDecodeurFlux decodeur(lecteur, codage, marque);
    while (!decodeur.Fini()) {
        const TDecodage d = decodeur.Suivant(texte);
        if (d != TDecodage::Texte)
            return d;
    }
    return TDecodage::Texte;
}

[[noreturn]] void RefuserDecodage(const QString &chemin, TDecodage decodage)
{
    if (decodage == TDecodage::Invalide)
        throw EInOutError(
            QStringLiteral("Le fichier \"%1\" contient des octets invalides pour son codage.")
                .arg(chemin));
    throw EInOutError(
        QStringLiteral("Le fichier \"%1\" est un fichier binaire (il contient des octets "
                       "nuls) : il n'est pas traité.")
            .arg(chemin));
}

// The line end of the first break, and whether the text ends with one.
void FormeDesFins(QStringView texte, TFormeFichier &forme)
{
    const auto *p = texte.utf16();
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (p[i] == u'\n') {
            forme.FinDeLigne = QStringLiteral("\n");
            break;
        }
        if (p[i] == u'\r') {
            forme.FinDeLigne = i + 1 < texte.size() && p[i + 1] == u'\n' ? QStringLiteral("\r\n")
                                                                         : QStringLiteral("\r");
            break;
        }
    }
    forme.FinaleTerminee = texte.isEmpty() || texte.endsWith(u'\n') || texte.endsWith(u'\r');
}

// Units in UTF-8 or UTF-16 into `o`, which has room for 3 bytes a unit. Returns the end of what
// was written.
char *EncoderUnites(TCodageFichier codage, const char16_t *p, qsizetype k, char *o)
{
    if (codage == TCodageFichier::Utf8)
        return EncoderUtf8(p, k, o);
    if (codage == TCodageFichier::Utf16LE) {
        std::memcpy(o, p, size_t(k) * 2);
        return o + k * 2;
    }
    for (qsizetype i = 0; i < k; ++i) {
        *o++ = char(p[i] >> 8);
        *o++ = char(p[i] & 0xFF);
    }
    return o;
}

// Encodes characters into a buffer and hands it on when full. UTF-8 and UTF-16 are encoded
// straight from the lines; the 8-bit code page goes through a small staging text. A pair of
// surrogates is never cut between two pieces.
class TEncodeur
{
public:
    // `brut`: the units are the bytes of UTF-8 text (see TDecodeurFlux).
    TEncodeur(
        TCodageFichier codage, const std::function<bool(QByteArrayView)> &sortie, bool brut = false)
        : FCodage(codage), FBrut(brut), FSortie(sortie)
    {
        FOctets.resize(kEtape * 4);
        if (codage == TCodageFichier::Ansi)
            FEtape.reserve(kEtape + 1);
    }

    bool Ajouter(QStringView s)
    {
        const auto *p = reinterpret_cast<const char16_t *>(s.utf16());
        qsizetype n = s.size();
        while (FOk && n > 0) {
            qsizetype k = std::min(n, kEtape);
            if (k < n && QChar::isHighSurrogate(p[k - 1]))
                k = k > 1 ? k - 1 : k + 1;
            if (FCodage == TCodageFichier::Ansi) {
                FEtape.append(QStringView(p, k));
                if (FEtape.size() >= kEtape)
                    ViderEtape(false);
            } else {
                if (FOctets.size() - FUtilise < k * 3)
                    Vider();
                char *o = FOctets.data() + FUtilise;
                o = FBrut ? RetrecirOctets(p, k, o) : EncoderUnites(FCodage, p, k, o);
                FUtilise = o - FOctets.data();
            }
            p += k;
            n -= k;
        }
        return FOk;
    }

    bool Terminer()
    {
        ViderEtape(true);
        Vider();
        return FOk;
    }

private:
    void Vider()
    {
        if (FOk && FUtilise > 0)
            FOk = FSortie(QByteArrayView(FOctets.constData(), FUtilise));
        FUtilise = 0;
    }

    void ViderEtape(bool fin)
    {
        if (!FOk || FEtape.isEmpty())
            return;
        qsizetype n = FEtape.size();
        if (!fin && FEtape.back().isHighSurrogate())
            --n;
        FOk = FSortie(UnicodeToCodePage(QStringView(FEtape).first(n), SystemAnsiCodePage()));
        FEtape.remove(0, n);
    }

    TCodageFichier FCodage;
    bool FBrut;
    const std::function<bool(QByteArrayView)> &FSortie;
    QString FEtape;
    QByteArray FOctets;
    qsizetype FUtilise = 0;
    bool FOk = true;
};

// A large text in UTF-8 or UTF-16 is encoded a round of blocks of lines at a time, each block by
// its own thread into its own buffer; the buffers are handed on in order and serve again in the
// next round. Whole lines are encoded as the piecewise encoder encodes them.
bool EncoderEnParallele(const TTexteLignes &texte, const TFormeFichier &forme, qsizetype premier,
    qsizetype fin, bool toutesTerminees, const std::function<bool(QByteArrayView)> &sortie,
    unsigned fils)
{
    constexpr qsizetype kLignesParBloc = qsizetype(1) << 14;
    constexpr qsizetype kAvance = 8;
    const auto *p = reinterpret_cast<const char16_t *>(texte.Tampon.constData());
    const auto *saut = reinterpret_cast<const char16_t *>(forme.FinDeLigne.constData());
    const qsizetype longueurSaut = forme.FinDeLigne.size();
    const bool finale = toutesTerminees || forme.FinaleTerminee;
    std::vector<QByteArray> blocs(fils);
    std::vector<qsizetype> utilises(fils);
    for (qsizetype tour = premier; tour < fin; tour += kLignesParBloc * fils) {
        EnParallele(fils, [&](unsigned k) {
            const qsizetype a = std::min(fin, tour + k * kLignesParBloc);
            const qsizetype b = std::min(fin, a + kLignesParBloc);
            qsizetype unites = 0;
            for (qsizetype i = a; i < b; ++i)
                unites += texte.Lignes[size_t(i)].Longueur + longueurSaut;
            QByteArray &bloc = blocs[k];
            if (bloc.size() < unites * 3)
                bloc.resize(unites * 3);
            char *o = bloc.data();
            for (qsizetype i = a; i < b; ++i) {
                if (b - i > kAvance)
                    __builtin_prefetch(p + texte.Lignes[size_t(i + kAvance)].Debut);
                const TLigne &l = texte.Lignes[size_t(i)];
                o = EncoderUnites(forme.Codage, p + l.Debut, l.Longueur, o);
                if (i + 1 < fin || finale)
                    o = EncoderUnites(forme.Codage, saut, longueurSaut, o);
            }
            utilises[k] = o - bloc.constData();
        });
        for (unsigned k = 0; k < fils; ++k)
            if (utilises[k] > 0 && !sortie(QByteArrayView(blocs[k].constData(), utilises[k])))
                return false;
    }
    return true;
}

// Lines premier, premier + pas, … before fin.
bool Encoder(const TTexteLignes &texte, const TFormeFichier &forme, qsizetype premier,
    qsizetype pas, qsizetype fin, bool toutesTerminees,
    const std::function<bool(QByteArrayView)> &sortie)
{
    if (forme.AvecBom && !sortie(Bom(forme.Codage)))
        return false;
    if (pas == 1 && fin - premier >= kLignesParallele && forme.Codage != TCodageFichier::Ansi)
        return EncoderEnParallele(
            texte, forme, premier, fin, toutesTerminees, sortie, FilsDisponibles());
    TEncodeur encodeur(forme.Codage, sortie);
    // After a sort the lines lie anywhere in the buffer: the next ones are fetched early.
    constexpr qsizetype kAvance = 8;
    const QChar *tampon = texte.Tampon.constData();
    for (qsizetype i = premier; i < fin; i += pas) {
        if (fin - i > kAvance * pas)
            __builtin_prefetch(tampon + texte.Lignes[size_t(i + kAvance * pas)].Debut);
        if (!encodeur.Ajouter(texte.Ligne(i)))
            return false;
        const bool derniere = fin - i <= pas;
        if ((!derniere || toutesTerminees || forme.FinaleTerminee)
            && !encodeur.Ajouter(forme.FinDeLigne))
            return false;
    }
    return encodeur.Terminer();
}

// Writes through `ecrire`, which streams the pieces it is given to the file. A refused write
// is reported with the system's reason, which the device does not always keep.
void Enregistrer(const QString &chemin,
    const std::function<bool(const std::function<bool(QByteArrayView)> &)> &ecrire)
{
    QString raison, erreur;
    errno = 0;
    const bool ecrit = SaveFileSafely(
        chemin,
        [&](QIODevice &fichier) {
            return ecrire([&](QByteArrayView piece) {
                if (fichier.write(piece.data(), piece.size()) == piece.size())
                    return true;
                raison = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            });
        },
        &erreur);
    // A short write at the final flush leaves the device without a reason; the system has one.
    if (!ecrit && raison.isEmpty() && errno != 0 && erreur == QStringLiteral("Unknown error"))
        raison = QString::fromLocal8Bit(std::strerror(errno));
    if (!ecrit)
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                                .arg(chemin, raison.isEmpty() ? erreur : raison));
}

} // namespace

void DemanderGrandesPages(void *debut, size_t octets)
{
    constexpr uintptr_t kPage = uintptr_t(2) << 20;
    const auto a = (reinterpret_cast<uintptr_t>(debut) + kPage - 1) & ~(kPage - 1);
    const auto b = (reinterpret_cast<uintptr_t>(debut) + octets) & ~(kPage - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void *>(a), b - a, MADV_HUGEPAGE);
    // Clearing fresh pages is most of the cost of a first touch: several threads share it.
    constexpr size_t kPetitePage = 4096;
    if (octets < (size_t(16) << 20))
        return;
    auto *octet = static_cast<volatile char *>(debut);
    const unsigned fils = FilsDisponibles();
    const auto pages = int64_t(octets / kPetitePage);
    EnParallele(fils, [&](unsigned k) {
        for (int64_t i = Borne(pages, k, fils); i < Borne(pages, k + 1, fils); ++i)
            octet[size_t(i) * kPetitePage] = 0;
    });
}

namespace {

// Whether a line break ends at i: a LF, or a CR that no LF follows.
bool FinDeSaut(const char16_t *p, qsizetype i, qsizetype n)
{
    return p[i] == u'\n' || (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n'));
}

// Where the line that holds position i starts: after the last break that ends before i.
qsizetype DebutDeLigne(const char16_t *p, qsizetype i, qsizetype n)
{
    while (i > 0 && !FinDeSaut(p, i - 1, n))
        --i;
    return i;
}

} // namespace

// The text is shared out in parts; each break belongs to the part where it ends. The breaks of
// each part are counted first, so the spans take one exact allocation and each part knows the
// number of its first line.
TTexteLignes TTexteLignes::Decouper(QString texte)
{
    TTexteLignes t;
    t.Tampon = std::move(texte);
    const auto *p = reinterpret_cast<const char16_t *>(t.Tampon.constData());
    const qsizetype n = t.Tampon.size();
    const unsigned fils = n >= kUnitesParallele ? FilsDisponibles() : 1;
    std::vector<qsizetype> premieres(fils + 1, 0);
    EnParallele(fils, [&](unsigned k) {
        const qsizetype a = Borne(n, k, fils), b = Borne(n, k + 1, fils);
        qsizetype sauts = 0;
        for (qsizetype i = ChercherSaut(p, a, b); i < b; i = ChercherSaut(p, i + 1, b))
            sauts += FinDeSaut(p, i, n);
        premieres[k + 1] = sauts;
    });
    for (unsigned k = 0; k < fils; ++k)
        premieres[k + 1] += premieres[k];
    const qsizetype sauts = premieres[fils];
    const bool derniere = n > 0 && p[n - 1] != u'\n' && p[n - 1] != u'\r';
    t.Lignes.reserve(size_t(sauts + derniere));
    DemanderGrandesPages(t.Lignes.data(), t.Lignes.capacity() * sizeof(TLigne));
    t.Lignes.resize(size_t(sauts + derniere));
    EnParallele(fils, [&](unsigned k) {
        const qsizetype a = Borne(n, k, fils), b = Borne(n, k + 1, fils);
        qsizetype debut = DebutDeLigne(p, a, n);
        TLigne *ligne = t.Lignes.data() + premieres[k];
        for (qsizetype i = ChercherSaut(p, a, b); i < b; i = ChercherSaut(p, i + 1, b)) {
            if (!FinDeSaut(p, i, n))
                continue; // the CR of a CR LF: its LF ends the break
            const qsizetype fin = p[i] == u'\n' && i > 0 && p[i - 1] == u'\r' ? i - 1 : i;
            *ligne++ = {debut, fin - debut};
            debut = i + 1;
        }
    });
    if (derniere) {
        const qsizetype debut = DebutDeLigne(p, n, n);
        t.Lignes.back() = {debut, n - debut};
    }
    return t;
}

void TTexteLignes::Redecouper(QString texte)
{
    Tampon = std::move(texte);
    Lignes.clear();
    const auto *p = reinterpret_cast<const char16_t *>(Tampon.constData());
    const qsizetype n = Tampon.size();
    qsizetype debut = 0;
    for (qsizetype i = ChercherSaut(p, 0, n); i < n; i = ChercherSaut(p, i + 1, n)) {
        Lignes.push_back({debut, i - debut});
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        debut = i + 1;
    }
    if (debut < n)
        Lignes.push_back({debut, n - debut});
}

TTexteLignes TTexteLignes::DepuisListe(const QStringList &lignes)
{
    TTexteLignes t;
    for (const QString &ligne : lignes) {
        t.Lignes.push_back({t.Tampon.size(), ligne.size()});
        t.Tampon += ligne;
    }
    return t;
}

QStringList TTexteLignes::VersListe() const
{
    QStringList liste;
    liste.reserve(Nombre());
    for (qsizetype i = 0; i < Nombre(); ++i)
        liste.append(Ligne(i).toString());
    return liste;
}

QString TTexteLignes::Joindre(QStringView fin) const
{
    qsizetype taille = 0;
    for (const TLigne &l : Lignes)
        taille += l.Longueur + fin.size();
    QString texte;
    texte.reserve(taille);
    for (qsizetype i = 0; i < Nombre(); ++i) {
        texte.append(Ligne(i));
        texte.append(fin);
    }
    return texte;
}

TFichierTexte LireFichierTexte(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
                              .arg(chemin, fichier.errorString()));
    TLecteur lecteur(fichier, chemin);
    char tete[3];
    const qsizetype lus = lecteur.Lire(tete, 3);

    TFichierTexte result;
    TFormeFichier &forme = result.Forme;
    forme.Codage = CodageMarque(QByteArrayView(tete, lus));
    forme.AvecBom = forme.Codage != TCodageFichier::Ansi;
    const qsizetype marque = Bom(forme.Codage).size();

    QString texte;
    // A character takes at least one byte, or two in UTF-16.
    const qsizetype taille = std::max<qsizetype>(0, qsizetype(fichier.size()) - marque);
    const bool utf16
        = forme.Codage == TCodageFichier::Utf16LE || forme.Codage == TCodageFichier::Utf16BE;
    texte.reserve((utf16 ? taille / 2 : taille) + 1);
    GrandesPages(texte);
    // Plain UTF-8 is the usual coding of text here: keep it as such; anything else is 8-bit.
    if (!forme.AvecBom)
        forme.Codage = TCodageFichier::Utf8;
    TDecodage decodage = DecoderTout(lecteur, forme.Codage, marque, texte);
    if (!forme.AvecBom && decodage == TDecodage::Invalide) {
        forme.Codage = TCodageFichier::Ansi;
        texte.resize(0);
        decodage = DecoderTout(lecteur, forme.Codage, 0, texte);
    }
    if (decodage != TDecodage::Texte)
        RefuserDecodage(chemin, decodage);
    FormeDesFins(texte, forme);
    RendreReste(texte);
    result.Texte = TTexteLignes::Decouper(std::move(texte));
    return result;
}

bool EncoderLignes(const TTexteLignes &texte, const TFormeFichier &forme, bool toutesTerminees,
    const std::function<bool(QByteArrayView)> &sortie)
{
    return Encoder(texte, forme, 0, 1, texte.Nombre(), toutesTerminees, sortie);
}

void ReecrireFichierTexte(const QString &chemin, const TFichierTexte &fichier)
{
    Enregistrer(chemin, [&](const std::function<bool(QByteArrayView)> &sortie) {
        return Encoder(fichier.Texte, fichier.Forme, 0, 1, fichier.Texte.Nombre(), false, sortie);
    });
}

void EcrirePartie(const QString &chemin, const TTexteLignes &texte, const TFormeFichier &forme,
    qsizetype premier, qsizetype pas, qsizetype fin)
{
    Enregistrer(chemin, [&](const std::function<bool(QByteArrayView)> &sortie) {
        return Encoder(texte, forme, premier, pas, fin, true, sortie);
    });
}

namespace {

enum class TFinPasse {
    Fini,    // every piece went through
    Change,  // stopped at the first change, with nothing to write to
    PasUtf8, // a file without a mark is not UTF-8 after all
    Refus    // the output refused a piece
};

// The text of a file cut after its last complete line: characters before `Coupure` are whole
// lines with their breaks. A CR at the end waits for the next piece, which may start with LF.
qsizetype FinDesLignesCompletes(const QString &texte, qsizetype deja, bool fin)
{
    const auto *p = reinterpret_cast<const char16_t *>(texte.constData());
    const qsizetype n = texte.size();
    if (fin)
        return n;
    const qsizetype limite = n > 0 && p[n - 1] == u'\r' ? n - 1 : n;
    for (qsizetype j = limite; j > deja; --j)
        if (p[j - 1] == u'\n' || p[j - 1] == u'\r')
            return j;
    return 0;
}

// One pass over the file from its start, a few lines at a time through `traiter`. Without an
// output, the pass stops at the first change; with one, every line is encoded to it.
TFinPasse Passe(TLecteur &lecteur, TFormeFichier &forme, qsizetype marque,
    const TTraitementMorceau &traiter, bool octets,
    const std::function<bool(QByteArrayView)> *sortie)
{
    const bool brut = octets && forme.Codage == TCodageFichier::Utf8;
    forme.FinDeLigne = QStringLiteral("\r\n");
    bool finConnue = false, ecrite = false, premier = true;
    std::optional<TEncodeur> encodeur;
    if (sortie) {
        if (forme.AvecBom && !(*sortie)(Bom(forme.Codage)))
            return TFinPasse::Refus;
        encodeur.emplace(forme.Codage, *sortie, brut);
    }
    TDecodeurFlux decodeur(lecteur, forme.Codage, marque, brut);
    QString texte;
    TTexteLignes morceau;
    qsizetype examine = 0; // characters of `texte` already searched for a break
    while (!decodeur.Fini()) {
        const TDecodage d = decodeur.Suivant(texte);
        if (d == TDecodage::Invalide && !forme.AvecBom && forme.Codage == TCodageFichier::Utf8)
            return TFinPasse::PasUtf8;
        if (d != TDecodage::Texte)
            throw d;
        const bool fin = decodeur.Fini();
        const qsizetype coupure = FinDesLignesCompletes(texte, examine, fin);
        if (coupure == 0 && !fin) {
            examine = std::max<qsizetype>(0, texte.size() - 1);
            continue;
        }
        if (!finConnue) {
            const auto *p = reinterpret_cast<const char16_t *>(texte.constData());
            const qsizetype i = ChercherSaut(p, 0, coupure);
            if (i < coupure) {
                finConnue = true;
                if (p[i] == u'\n')
                    forme.FinDeLigne = QStringLiteral("\n");
                else if (i + 1 < texte.size() && p[i + 1] == u'\n')
                    forme.FinDeLigne = QStringLiteral("\r\n");
                else
                    forme.FinDeLigne = QStringLiteral("\r");
            }
        }
        if (fin)
            forme.FinaleTerminee
                = texte.isEmpty() || texte.endsWith(u'\n') || texte.endsWith(u'\r');
        const QString reste = texte.sliced(coupure);
        texte.truncate(coupure);
        morceau.Redecouper(std::move(texte));
        const bool change = traiter(morceau, premier);
        premier = false;
        if (change && !sortie)
            return TFinPasse::Change;
        if (sortie) {
            for (qsizetype i = 0; i < morceau.Nombre(); ++i) {
                if ((ecrite && !encodeur->Ajouter(forme.FinDeLigne))
                    || !encodeur->Ajouter(morceau.Ligne(i)))
                    return TFinPasse::Refus;
                ecrite = true;
            }
        }
        // The buffer serves again for the next piece.
        texte = std::move(morceau.Tampon);
        texte.resize(0);
        texte.append(reste);
        examine = std::max<qsizetype>(0, texte.size() - 1);
    }
    if (sortie) {
        if (ecrite && forme.FinaleTerminee && !encodeur->Ajouter(forme.FinDeLigne))
            return TFinPasse::Refus;
        if (!encodeur->Terminer())
            return TFinPasse::Refus;
    }
    return TFinPasse::Fini;
}

} // namespace

bool TraiterParMorceaux(const QString &chemin, const TTraitementMorceau &traiter, bool octets)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
                              .arg(chemin, fichier.errorString()));
    TLecteur lecteur(fichier, chemin);
    char tete[3];
    const qsizetype lus = lecteur.Lire(tete, 3);
    TFormeFichier forme;
    forme.Codage = CodageMarque(QByteArrayView(tete, lus));
    forme.AvecBom = forme.Codage != TCodageFichier::Ansi;
    const qsizetype marque = Bom(forme.Codage).size();
    if (!forme.AvecBom)
        forme.Codage = TCodageFichier::Utf8;
    try {
        for (;;) {
            // First without writing: a file no command changes is never rewritten.
            const TFinPasse essai = Passe(lecteur, forme, marque, traiter, octets, nullptr);
            if (essai == TFinPasse::PasUtf8) {
                forme.Codage = TCodageFichier::Ansi;
                continue;
            }
            if (essai == TFinPasse::Fini)
                return false;
            try {
                Enregistrer(chemin, [&](const std::function<bool(QByteArrayView)> &sortie) {
                    const TFinPasse fin = Passe(lecteur, forme, marque, traiter, octets, &sortie);
                    if (fin == TFinPasse::PasUtf8)
                        throw fin; // the temporary goes, the file stays
                    return fin == TFinPasse::Fini;
                });
                return true;
            } catch (TFinPasse) {
                // Bytes beyond where the trial pass stopped are not UTF-8: over again in 8 bits.
                forme.Codage = TCodageFichier::Ansi;
            }
        }
    } catch (TDecodage d) {
        RefuserDecodage(chemin, d);
    }
}
