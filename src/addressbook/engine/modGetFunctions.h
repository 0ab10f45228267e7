#pragma once

#include "platform/Result.h"

#include <QString>

// Lookups on the shared connection and the rules for new keys. Ids come from the database and are
// written into the statements as numbers; names are always bound values. A name that matches no row
// gives 0; an id that matches none gives an empty name.
namespace modGetFunctions {

inline constexpr int MaxSrNo = 32767;
inline constexpr int MaxGroupId = 255;
inline constexpr int MaxStateId = 255;
inline constexpr int MaxCityId = 32767;

Result<QString> getGroupName(qint64 id);
Result<int> getGroupId(const QString& name);
Result<int> nextGroupId();

Result<QString> getCityName(qint64 id);
Result<int> getCityId(const QString& name);
Result<int> nextCityId();

Result<QString> getStateName(qint64 id);
Result<int> getStateId(const QString& name);
Result<int> nextStateId();

// The lowest contact number not in use, up to 32767.
Result<int> nextSrNo();

// The county/state/province of a city.
Result<QString> getCityState(qint64 cityId);

} // namespace modGetFunctions
