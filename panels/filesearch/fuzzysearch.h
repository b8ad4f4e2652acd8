#pragma once
// The fuzzy search without widgets: the words of a text and those close to a query by edit
// distance, nearest first.

#include <QList>
#include <QString>

// Edit distance of two texts over UTF-16 code units (insert, delete, substitute: 1 each).
int DistanceLevenshtein(const QString &A, const QString &B);

// The text with every white-space character turned into a line break (CR LF): one word a line,
// punctuation kept inside its word, runs of white space giving empty lines.
QString DecouperEnMots(const QString &Text);

struct TFuzzyWord
{
    QString Word;  // as it stands in the text
    int Distance;  // from the query
    QString Shown; // the word up to its first ":"
    QString Hint;  // the distance on seven digits
};

// The distinct words of Text whose distance from Query is smaller than both their length and
// the query's; without MatchCase both sides are compared with ASCII letters lower-cased. By
// distance, then by word in the locale's order without case.
QList<TFuzzyWord> FuzzyWords(const QString &Text, const QString &Query, bool MatchCase);
