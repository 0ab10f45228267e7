#pragma once

#include <QString>
#include <QStringList>

class cRegistry;

// A most-recently-used list of texts: newest first, no duplicates, at most MaxCount entries,
// stored as values of the key a cRegistry object points at.
class cMRU
{
public:
    int MaxCount() const { return m_maxCount; }
    void setMaxCount(int maxCount);
    int Count() const { return m_count; }
    // 1-based.
    QString Item(int index) const;
    void Add(const QString& text);
    // Both give 0; Serialise passes on cRegistry's write errors.
    int Serialise(cRegistry& registry) const;
    int DeSerialise(cRegistry& registry);

private:
    int m_maxCount = 16;
    int m_count = 0;
    QStringList m_items; // may hold more than m_count after MaxCount was lowered
};
