/*
 * Ties TolvoActionCollection to the COM class factory that makes its objects.
 */
#include "emailcomponent/actions/tolvo_action_collection.h"

#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(TolvoActionCollection, kit::com::ClassFactory<CTolvoActionCollection, true>)
