/*
 * Holds an ordered set of word lists, answers whether a word is known to the active ones and
 * suggests similar words. Two special lists are made by the constructor and stay for the set's
 * lifetime; others are added, deleted or restored from settings around them. The set owns its
 * lists through stable pointers, while the registered clients are merely referred to.
 * UpdateClients tells the clients about a change, so that they can check their text again.
 */
#include "engine/services/spelling/dictionary.h"

#include "engine/services/spelling/dictionariesdlg.h"
#include "engine/services/spelling/quotedfields.h"
#include "platform/core/inifile.h"
#include "platform/core/paths.h"

#include <algorithm>

namespace {

// Names the settings section for both loading and saving. The spelling is part of the stored
// format: with another one, settings already saved would not be found.
const QString kSection = QStringLiteral("Dectionaries");

} // namespace

TecDictionary::TecDictionary(TComponent *AOwner) : TComponent(AOwner)
{
    // The order matters: the skipped words get index 0 and the user's list index 1, which the two
    // pointers below rely on. The pointers stay valid as the vector grows, since it moves the
    // owners and not the lists.
    for (const char *title : {"Skipped words", "User's dictionary"}) {
        auto list = std::make_unique<TecDictionaryWords>(this);
        list->SetTitle(QString::fromLatin1(title));
        list->SetActive(true);
        FDictionaries.push_back(std::move(list));
    }
    FSkipped = FDictionaries[0].get();
    FUser = FDictionaries[1].get();
}

TecDictionary::~TecDictionary()
{
    // The checkers hear of it through free notification; the lists must not call back.
    FClients.clear();
    FDictionaries.clear();
}

QString TecDictionary::BaseFolder() const
{
    return FBaseFolder.isEmpty() ? ConfigDir() : FBaseFolder;
}

int TecDictionary::IndexOf(const TecDictionaryWords *List) const
{
    for (size_t i = 0; i < FDictionaries.size(); ++i)
        if (FDictionaries[i].get() == List)
            return int(i);
    return -1;
}

TecDictionaryWords *TecDictionary::Add(const QString &Title, const QString &FileName)
{
    FDictionaries.push_back(std::make_unique<TecDictionaryWords>(this));
    TecDictionaryWords *list = FDictionaries.back().get();
    list->SetTitle(Title);
    // The list stays in the set even if its file cannot be read; the caller can ask it through
    // LoadFailed.
    if (!FileName.isEmpty())
        list->Load(FileName);
    return list;
}

bool TecDictionary::Delete(TecDictionaryWords *List)
{
    if (!CanDelete(List))
        return false;
    // CanDelete has made sure the index is not -1, which would be no valid place to erase. The
    // clients are told afterwards, so their new check no longer meets the freed list.
    FDictionaries.erase(FDictionaries.begin() + IndexOf(List));
    UpdateClients();
    return true;
}

bool TecDictionary::IsSpecial(const TecDictionaryWords *List) const
{
    return List && (List == FSkipped || List == FUser);
}

bool TecDictionary::CanDelete(const TecDictionaryWords *List) const
{
    return List && IndexOf(List) >= 0 && !IsSpecial(List);
}

bool TecDictionary::CheckWord(const QString &Word) const
{
    // True unless a list that counts lacks the word. With just the two special lists, both empty,
    // every word passes; once the user's list holds one word, others fail. An active ordinary list
    // counts even when empty.
    bool result = true;
    QString key; // folded once, for the first list that has words
    for (const auto &list : FDictionaries) {
        if (!list->Active())
            continue;
        if (list->Count() > 0) {
            if (key.isNull())
                key = TecDictionaryWords::Key(Word);
            if (list->ContainsKey(key))
                return true;
        }
        if (!(IsSpecial(list.get()) && list->Count() == 0))
            result = false;
    }
    return result;
}

int EditDistance(const QString &A, const QString &B)
{
    const int n = int(A.size());
    const int m = int(B.size());
    if (n == 0)
        return m;
    if (m == 0)
        return n;
    // Two rows of the full table give the same distance.
    std::vector<int> prev(size_t(m + 1)), cur(size_t(m + 1));
    // prev[j] is the distance from the part of A handled so far to the first j characters of B;
    // for an empty part that is j insertions.
    for (int j = 0; j <= m; ++j)
        prev[size_t(j)] = j;
    const QChar *a = A.constData();
    const QChar *b = B.constData();
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        for (int j = 1; j <= m; ++j) {
            // The choices are to replace or keep a character, to drop one of A, or to insert one
            // of B. For ab and b the rows run 0 1, then 1 1, then 2 1, so the distance is 1.
            const int sub = prev[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1, sub});
        }
        // The finished row becomes the previous one, which is why the result is read from prev
        // after the loop.
        std::swap(prev, cur);
    }
    return prev[size_t(m)];
}

int TecDictionary::GetNearestWords(const QString &Word, QStringList &Result, int MaxDistance) const
{
    // Result is added to, not cleared, and a word found in two lists is appended and counted
    // twice.
    int added = 0;
    const int len = int(Word.size());
    for (const auto &list : FDictionaries)
        for (const QString &w : list->Words()) {
            // The distance is at least the difference of the lengths.
            if (std::abs(int(w.size()) - len) > MaxDistance)
                continue;
            if (EditDistance(Word, w) <= MaxDistance) {
                Result << w;
                ++added;
            }
        }
    return added;
}

bool TecDictionary::ReadEntry(const QString &Value, TecDictionaryWords *List)
{
    const QStringList fields = SplitQuotedFields(Value);
    // Checked before anything is set, so a malformed or empty value leaves the list as it was. The
    // fields are the active flag, file, title and language, in the order EntryText writes them.
    if (fields.size() != 4)
        return false;
    List->SetTitle(fields[2]);
    List->SetLanguage(fields[3]);
    List->SetActive(fields[0] == QStringLiteral("1"));
    List->SetFileName(fields[1]);
    return true;
}

QString TecDictionary::EntryText(const TecDictionaryWords *List)
{
    return (List->Active() ? QStringLiteral("1;") : QStringLiteral("0;"))
        + QuoteField(List->FileName()) + u';' + QuoteField(List->Title()) + u';'
        + QuoteField(List->Language());
}

void TecDictionary::LoadCfg(const QString &IniFileName)
{
    TMemIniFile ini(IniFileName);
    const int count = ini.ReadInteger(kSection, QStringLiteral("Count"), 0);
    ReadEntry(ini.ReadString(kSection, QStringLiteral("SkipDict"), QString()), FSkipped);
    ReadEntry(ini.ReadString(kSection, QStringLiteral("UserDict"), QString()), FUser);
    for (int i = 1; i <= count; ++i) {
        const QString value
            = ini.ReadString(kSection, QStringLiteral("Dectionary%1").arg(i), QString());
        // Tested before a list is created, so a bad entry adds no blank list and the entries after
        // it are still read.
        if (SplitQuotedFields(value).size() != 4)
            continue;
        FDictionaries.push_back(std::make_unique<TecDictionaryWords>(this));
        ReadEntry(value, FDictionaries.back().get());
    }
}

void TecDictionary::SaveCfg(const QString &IniFileName) const
{
    TMemIniFile ini(IniFileName);
    // The special lists have entries of their own and are not counted: a set of 5 lists stores 3,
    // numbered 1 to 3, the same range LoadCfg goes through.
    ini.WriteInteger(kSection, QStringLiteral("Count"), Count() - 2);
    ini.WriteString(kSection, QStringLiteral("SkipDict"), EntryText(FSkipped));
    ini.WriteString(kSection, QStringLiteral("UserDict"), EntryText(FUser));
    int n = 0;
    for (const auto &list : FDictionaries)
        if (!IsSpecial(list.get()))
            ini.WriteString(
                kSection, QStringLiteral("Dectionary%1").arg(++n), EntryText(list.get()));
    ini.UpdateFile();
}

void TecDictionary::SaveSpecialLists(const QString &UserFile, const QString &SkipFile)
{
    FUser->SaveIfSafe(UserFile);
    FSkipped->SaveIfSafe(SkipFile);
}

void TecDictionary::UpdateClients()
{
    // Works on a copy because a client may register or remove clients while it is told. The search
    // skips those removed meanwhile, and ones added meanwhile are not told in this round.
    const std::vector<IecDictionaryClient *> clients = FClients;
    for (IecDictionaryClient *client : clients)
        if (std::find(FClients.begin(), FClients.end(), client) != FClients.end())
            client->DictionaryChanged();
}

bool TecDictionary::Customize()
{
    ShowDictionariesDlg(this);
    return true;
}

void TecDictionary::AddClient(IecDictionaryClient *Client)
{
    // Null is ignored and a second registration has no effect, so a client is told once per change
    // and one removal is enough.
    if (Client && std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
        FClients.push_back(Client);
}

void TecDictionary::RemoveClient(IecDictionaryClient *Client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}
