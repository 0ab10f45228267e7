#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

// Images found by key, each with a tag, in the order they were added: the list of small icons
// the extraction window shows beside each entry.
class ImageList
{
public:
    bool contains(const QString& key) const { return m_images.contains(key); }
    void add(const QString& key, const QIcon& icon)
    {
        if (!m_images.contains(key))
            m_keys.append(key);
        m_images[key].icon = icon;
    }
    QIcon icon(const QString& key) const { return m_images.value(key).icon; }
    QString tag(const QString& key) const { return m_images.value(key).tag; }
    void setTag(const QString& key, const QString& tag)
    {
        if (m_images.contains(key))
            m_images[key].tag = tag;
    }
    const QStringList& keys() const { return m_keys; }
    int count() const { return static_cast<int>(m_keys.size()); }

private:
    struct Image
    {
        QIcon icon;
        QString tag;
    };
    QHash<QString, Image> m_images;
    QStringList m_keys;
};
