#pragma once

#include <QHashFunctions>
#include <QString>

/**
 * The programme key: a programme of the listings by its day key (yyyymmdd), its channel name and
 * its 1-based position within that channel's day, each as text, as the listings and the pages
 * carry them.
 */
struct ProgrammeKey
{
    QString data;        ///< yyyymmdd
    QString palinsesto;  ///< channel name
    QString numerazione; ///< position, decimal text

    bool operator==(const ProgrammeKey &) const = default;
};

inline size_t qHash(const ProgrammeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.data, key.palinsesto, key.numerazione);
}
