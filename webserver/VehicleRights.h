#pragma once
// The desk's rights on a vehicle as the database enforces them with accounts on, in the same words
// from both back ends (SQLite's triggers, PostgreSQL's error codes), as the desk's own lock says them.
namespace webserver::vehicle_rights {

inline constexpr const char* kOutOfSites = "Enregistrement verrouillé : véhicule hors de vos sites";
inline constexpr const char* kLockedByDate =
    "Enregistrement verrouillé : véhicule livré avant la date de verrouillage de la concession";
inline constexpr const char* kDeleteNeedsSuperAdmin =
    "Suppression refusée : seuls les super-administrateurs suppriment un véhicule";

} // namespace webserver::vehicle_rights
