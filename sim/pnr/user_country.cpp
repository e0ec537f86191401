/*
 * Asks Windows for the country of the user's location and of the locale; a failed lookup passes an
 * empty string to ChooseCurrentCountry, which decides.
 */
#include "sim/pnr/user_country.h"

#include <windows.h>

#include "sim/pnr/engine.h"

const TolvoPNR::Country* UserCountry() {
    wchar_t location[8] = {};
    const GEOID geo = GetUserGeoID(GEOCLASS_NATION);
    if (geo != GEOID_NOT_AVAILABLE && !GetGeoInfoW(geo, GEO_ISO2, location, 8, 0)) location[0] = 0;
    wchar_t locale[9] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, locale, 9)) locale[0] = 0;
    return TolvoPNR::ChooseCurrentCountry(location, locale);
}
