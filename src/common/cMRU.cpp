/*
 * Keeps the texts in m_items, with m_count telling how many leading ones are valid, and copies
 * them to and from the registry values MaxCount, Count and Item1 onward. The caller points the
 * cRegistry object at a key first; both transfers overwrite its ValueKey and ValueType.
 */
#include "common/cMRU.h"

#include "common/cRegistry.h"

void cMRU::setMaxCount(int maxCount)
{
    // Lowering 16 to 3 with five entries leaves a count of 3; raising it again does not bring the
    // other two back.
    m_maxCount = maxCount;
    if (m_maxCount < m_count)
        m_count = std::max(m_maxCount, 0);
}

QString cMRU::Item(int index) const
{
    return index >= 1 && index <= m_count ? m_items.at(index - 1) : QString();
}

void cMRU::Add(const QString& text)
{
    if (m_maxCount < 1)
        return;
    // Drops entries beyond m_count first, or a hidden one could be found as a duplicate. With a
    // maximum of 3, adding b to a, b, c gives b, a, c; adding d then gives d, b, a.
    m_items = m_items.mid(0, m_count);
    const qsizetype found = m_items.indexOf(text);
    if (found >= 0) {
        m_items.removeAt(found);
    } else if (m_count >= m_maxCount) {
        m_items.removeLast();
    } else {
        ++m_count;
    }
    m_items.prepend(text);
}

Status cMRU::Serialise(cRegistry& registry) const
{
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("MaxCount");
    if (Status written = registry.setValue(m_maxCount); !written)
        return written;
    registry.ValueKey = QStringLiteral("Count");
    registry.ValueType = cRegistry::REG_SZ;
    if (Status written = registry.setValue(m_count); !written)
        return written;
    for (int i = 1; i <= m_count; ++i) {
        registry.ValueKey = QStringLiteral("Item") + QString::number(i);
        if (Status written = registry.setValue(m_items.at(i - 1)); !written)
            return written;
    }
    return {};
}

int cMRU::DeSerialise(cRegistry& registry)
{
    registry.ValueType = cRegistry::REG_DWORD;
    registry.ValueKey = QStringLiteral("MaxCount");
    m_maxCount = registry.Value().toInt();
    if (m_maxCount <= 0)
        m_maxCount = 16;
    registry.ValueKey = QStringLiteral("Count");
    // Count is stored as text, which toInt() parses.
    m_count = std::min(registry.Value().toInt(), m_maxCount);
    m_items.clear();
    if (m_count <= 0) {
        m_count = 0;
        return 0;
    }
    for (int i = 1; i <= m_count; ++i) {
        registry.ValueKey = QStringLiteral("Item") + QString::number(i);
        m_items.append(registry.Value().toString());
    }
    return 0;
}
