// The user's country as the system settings give it: the user's location (GetUserGeoID),
// else the country of the user's locale, else the United States. Any thread.
#pragma once

#include "sim/pnr/country_codes.h"

const TolvoPNR::Country* UserCountry();
