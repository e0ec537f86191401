// The classes of the e-mail and country lists.
#include "emailcomponent/class_table.h"
#include "emailcomponent/collections/string_collection.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(EmailsCollection, kit::com::ClassFactory<tec::CEmailsCollection, true>)
TEC_CLASS_FACTORY(CountryCollection, kit::com::ClassFactory<tec::CCountryCollection, true>)
