#pragma once

#include "platform/Result.h"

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
    // Stops at the first value cRegistry cannot write and returns that error.
    Status Serialise(cRegistry& registry) const;
    // Gives 0: values that cannot be read take their defaults.
    int DeSerialise(cRegistry& registry);

private:
    int m_maxCount = 16;
    int m_count = 0;
    QStringList m_items; // may hold more than m_count after MaxCount was lowered
};
